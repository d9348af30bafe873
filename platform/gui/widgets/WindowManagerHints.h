#pragma once
// Tells the window manager what it may do with a window of its own that draws
// its frame itself: under X11 the functions of the Motif hints, which the
// window's flags cannot express for such a window (Qt lets a window without
// the window manager's frame have every function), and no window type that
// would withdraw them all. Elsewhere nothing.
class QWidget;

namespace platform {

struct WindowFunctions;

// Written on the window's native window, which must exist; again at each
// opening, since a window made anew by a change of its flags loses them.
void setWindowManagerFunctions(QWidget* window, const WindowFunctions& functions);

} // namespace platform
