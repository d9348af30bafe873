#pragma once
// Return and keypad Enter press the focused button in every window, as users
// expect; Qt does so only for buttons of dialogs.

namespace platform {

// Installs the behaviour for the whole application; a second call does nothing.
void enterPressesFocusedButton();

} // namespace platform
