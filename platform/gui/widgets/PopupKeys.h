#pragma once
// Escape with a pop-up open (a drop-down list, a menu, a completer's list, a
// calendar) closes the pop-up only. Qt lets the pop-up close itself while it
// is still being asked whether it wants the key, and then offers the same key
// to the window's shortcuts, so one Escape would also press the window's exit
// button and lose its ticks and choices. The second Escape leaves the window.

namespace platform {

// Installs the behaviour for the whole application; a second call does nothing.
void escapeClosesPopupFirst();

} // namespace platform
