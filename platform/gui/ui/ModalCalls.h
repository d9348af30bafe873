#pragma once
// While a message box, a file dialog or a go-on question runs, the windows
// that were open when it came up wait for its answer. Their code is still on
// the stack below the box (the command that showed it), so nothing may close
// or delete them meanwhile, whatever reaches them:
// - a close (the frame's close box, Alt+F4, another command's closing step)
//   is refused;
// - a key (an exit key, a menu's access key, a shortcut, typing) waits and
//   reaches its window once the last box is answered and the command that
//   showed it has finished (or hands out events itself), in the order typed;
//   a key typed while the work before the box ran arrives only now, before
//   the window manager has made the box the active window, and would else be
//   taken by the window's own exit key;
// - a click is dropped, as a box's owner drops it;
// - a step queued for later (whenNoModalCall) runs once the last box is
//   answered.
// Windows that came up with or after the box (the box itself, the go-on
// window, a dialog of the box) are not touched.
//
// A step that may take more than a moment shows the wait cursor while it runs
// (WaitCursor; every command a person gives does, ui/CommandApplication.h).
// A box it shows is answered with the arrow, and once answered it leaves
// nothing of itself drawn over the windows while the step works on: the
// windows repaint before the step goes on (settleScreen).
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

// Shows the wait cursor for its lifetime; they may nest.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether a step under the wait cursor is running (outside the boxes it shows).
bool waitCursorShown();

// Lets the windows repaint what a box or dialog that has just closed covered,
// when a step under the wait cursor goes on after it: the events waiting are
// handled for a moment (the window manager takes its time to remove the
// frame), user input aside, while the windows wait as they do for a box.
void settleScreen();

// Runs `step` at once when no box runs, else once the last one is answered
// (after the keys that waited for it); dropped when `context` is gone by then.
void whenNoModalCall(QObject* context, std::function<void()> step);

} // namespace ui
