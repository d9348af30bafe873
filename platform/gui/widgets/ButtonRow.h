#pragma once
// The command row of a window: its buttons at the right end, after whatever
// the row shows at its left (a label, a box, a button of its own).
#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QWidget;

namespace platform {

// Ends a row with the buttons, in their order, pushed to its right end.
void addButtonsAtRight(QBoxLayout* row, std::initializer_list<QWidget*> buttons);
// A row of the buttons alone, at its right end.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace platform
