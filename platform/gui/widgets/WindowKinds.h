#pragma once
// The frames a window can have, as one table of kinds: a fixed or sizeable
// border, a caption or none, and which of the minimise, maximise and close
// buttons the caption shows. A program keeps the table of its own windows
// (which kind each one is); this says what a kind shows and how a window of
// it answers the window manager:
// - a window of its own whose caption lacks any of the usual buttons draws
//   its frame itself (DrawnFrame.h): window managers differ in what they
//   honour of a program's wishes, and some keep a close box, a minimise or a
//   maximise button the program asks them to leave out;
// - a window without a close box treats a close from the window manager
//   (Alt+F4, a task bar's close) as a press of its cancel button, with that
//   button's questions, and ignores it where it has no such button;
// - a window without a maximise button never stays maximised, on its own or
//   inside an MDI area;
// - the window manager is told the functions of the kind (moving where there
//   is a caption, resizing where the border is sizeable, minimising,
//   maximising and closing where the caption has the button), and a window
//   without a minimise button that is minimised all the same (a window
//   manager that offers it regardless, another program) comes back at once,
//   with the windows it blocks;
// - each time it opens the window takes its place (WindowPlacement.h).
#include "WindowPlacement.h"

#include <QList>
#include <QString>
#include <Qt>

#include <functional>

class QAbstractButton;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace platform {

enum class WindowKind {
    Sizeable,       // sizeable border; minimise, maximise and close box
    FixedMinimise,  // fixed border; minimise button and close box
    FixedClose,     // fixed border; close box only
    FixedNoButtons, // fixed border; a caption without any button
    NoCaption,      // fixed border without a caption
};

// Where a window of its own stands among the desktop's windows.
enum class WindowRole {
    Window, // a window of its own, in the task bar
    Dialog, // over its owner, not in the task bar
    Tool,   // a small window over its owner, not in the task bar
    Splash, // a splash screen, above the others
};

// What a frame shows.
struct WindowFrame {
    bool sizeable = false;
    bool caption = false;
    bool minimise = false;
    bool maximise = false;
    bool closeBox = false;
    bool operator==(const WindowFrame&) const = default;
};

// The frame of a kind, as the table gives it.
WindowFrame frameOfKind(WindowKind kind);
// The frame a window shows: for a window of its own its drawn frame or the
// window manager's frame its flags ask for, for a window inside an MDI area
// its sub-window's. A drawn frame is there once the window was first shown.
WindowFrame shownFrame(const QWidget* window);

// What the window manager may do with a window of a kind.
struct WindowFunctions {
    bool move = false;
    bool resize = false;
    bool minimise = false;
    bool maximise = false;
    bool close = false;
    bool operator==(const WindowFunctions&) const = default;
};
WindowFunctions functionsOfKind(WindowKind kind);

// The flags of a window of its own of that kind.
Qt::WindowFlags windowFlags(WindowKind kind, WindowRole role);
// The flags of the sub-window that holds a window of that kind in an MDI area.
Qt::WindowFlags subWindowFlags(WindowKind kind);

// Gives a window its kind: its flags, its place and the behaviours above.
// `cancel` names, when the window manager closes a window without a close
// box, the button that close presses (none: the close is ignored); it is
// asked at that moment, so a window with several pages can name the one shown.
void giveWindowKind(QWidget* window, WindowKind kind, WindowRole role, WindowPlace place = WindowPlace::OnOwner,
                    std::function<QAbstractButton*()> cancel = {});
// One window class of a binary, its frame and its place: a row of the
// binary's table.
struct WindowKindRow {
    QString windowClass;
    WindowKind kind;
    WindowRole role;
    WindowPlace place;
};
using WindowKindTable = QList<WindowKindRow>;
// The row of a window class; nullptr when the table has none.
const WindowKindRow* findWindowKind(const WindowKindTable& table, const QString& windowClass);
// Gives a window the kind and place its class's row names; a class without a
// row keeps a sizeable frame of a window of its own and its own place.
void giveWindowKind(QWidget* window, const WindowKindTable& table, const QString& windowClass,
                    std::function<QAbstractButton*()> cancel = {});

// The kind given to a window or to its sub-window; Sizeable when none was.
WindowKind windowKindOf(const QWidget* window);
// The place given to a window; Own when none was.
WindowPlace windowPlaceOf(const QWidget* window);

// Shows a window inside an MDI area in a sub-window of its kind, which never
// stays maximised when the kind has no maximise button (the area maximises a
// window it activates while the active one is maximised, unless told not to).
QMdiSubWindow* addSubWindow(QMdiArea* area, QWidget* window, WindowKind kind);

} // namespace platform
