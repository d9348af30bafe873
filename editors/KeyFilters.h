#pragma once
// The key filters of some single-line fields: digits; telephone numbers
// (digits, blank, "-", "."); decimals (digits and one decimal point).
// A refused character beeps and types nothing; Enter moves on to the next
// field. Pasted text is taken when the filter would take it typed.
#include <QString>

class QLineEdit;

namespace velmora {

// The filter a field of an editor layout names.
enum class KeyFilter { None, Digits, Phone, Decimal };

// Whether the filter takes one typed character (Backspace always).
bool KeyFilterAccepts(KeyFilter filter, QChar c);
// Whether the filter takes a whole text: every character, and for the
// decimal filter at most one point.
bool KeyFilterAcceptsText(KeyFilter filter, const QString& text);

// Puts the filter on the box, for keys typed and for text pasted or dropped.
void InstallKeyFilter(QLineEdit* box, KeyFilter filter);

} // namespace velmora
