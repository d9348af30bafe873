#pragma once
// The key filters of the single-line boxes that take only some characters:
// digits; telephone numbers (digits, blank, "-", "."); decimals (digits and
// one decimal point); amounts (digits and points). Every filtered box of
// program and library has its filter from here.
// A refused character beeps and types nothing. Keys that type no character
// keep their meaning, the standard editing keys among them (select all,
// copy, cut, undo, redo, Delete); pasted text is taken when the filter would
// take it typed.
#include <QString>

class QLineEdit;

namespace velmora {

// The filter a box takes. The editor layouts name the first four; amounts
// are the child-row dialog's, where the save refuses an unreadable one.
enum class KeyFilter { None, Digits, Phone, Decimal, Amount };

// What Enter does in a filtered box. In the editors a Tab is sent, so the
// focus moves on, and the Enter itself still reaches the box; other windows
// move the focus on themselves.
enum class FilterEnter { SendsTab, LeftToWindow };

// Whether the filter takes one typed character (Backspace always).
bool KeyFilterAccepts(KeyFilter filter, QChar c);
// Whether the filter takes a whole text: every character, and for the
// decimal filter at most one point.
bool KeyFilterAcceptsText(KeyFilter filter, const QString& text);

// Puts the filter on the box, for keys typed and for text pasted or dropped.
void InstallKeyFilter(QLineEdit* box, KeyFilter filter, FilterEnter enter = FilterEnter::SendsTab);

} // namespace velmora
