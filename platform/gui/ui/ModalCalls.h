#pragma once
// While a message box, a file dialog or a go-on question runs, the windows
// that were open when it came up wait for its answer. Their code is still on
// the stack below the box (the command that showed it), so nothing may close
// or delete them meanwhile, whatever reaches them:
// - a close (the frame's close box, Alt+F4, another command's closing step)
//   is refused;
// - a key (an exit key, a menu's access key, a shortcut, typing) waits and
//   reaches its window once the last box is answered, in the order typed;
//   a key typed while the work before the box ran arrives only now, before
//   the window manager has made the box the active window, and would else be
//   taken by the window's own exit key;
// - a click is dropped, as a box's owner drops it;
// - a step queued for later (whenNoModalCall) runs once the last box is
//   answered.
// Windows that came up with or after the box (the box itself, the go-on
// window, a dialog of the box) are not touched. While a box runs the mouse
// shows the arrow, even during a step that shows the wait cursor.
//
// The program and the library each link this code; the state lives on the
// application object, so both see one.
#include <functional>

class QObject;

namespace ui {

// Marks a running message box, file dialog or go-on question for its
// lifetime (the UI services make one around each); they may nest.
class ModalCall {
public:
    ModalCall();
    ~ModalCall();
    ModalCall(const ModalCall&) = delete;
    ModalCall& operator=(const ModalCall&) = delete;
};

// Whether a message box, file dialog or go-on question is running.
bool modalCallRunning();

// Runs `step` at once when no box runs, else once the last one is answered
// (after the keys that waited for it); dropped when `context` is gone by then.
void whenNoModalCall(QObject* context, std::function<void()> step);

} // namespace ui
