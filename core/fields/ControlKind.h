#pragma once
// The kinds of field control an editor builds; also what saving needs to know
// of a field control.

namespace corv {

enum class ControlKind { None, TextBox, MultiLineTextBox, MaskedEdit, CheckBox };

} // namespace corv
