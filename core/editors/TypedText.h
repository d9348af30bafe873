#pragma once
// What typed, pasted or stored text may hold: no control characters but tab
// and line breaks (a NUL would hide the rest of the value from the database's
// text functions), and no half of a character (a cut at a length limit must
// not split a surrogate pair).
#include <QString>

namespace corv {

// The text without control characters other than tab, line feed and
// carriage return, and without unpaired surrogates; when limit > 0, cut to
// at most limit UTF-16 units, only ever between whole characters.
QString TypedText(const QString& text, int limit = 0);

// What a one-line box holds: each line break (CR LF, CR, LF or a Unicode
// line or paragraph separator) and each tab as one blank, which is how the
// box shows them, then as TypedText. A pasted
// text of several lines is stored as the box shows it.
QString OneLineText(const QString& text, int limit = 0);

} // namespace corv
