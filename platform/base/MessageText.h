#pragma once
// Texts from data quoted in a message: a key, a value, a name. A long one
// would fill the box and push the message's own words out of sight, so it
// keeps its start and its end around "…", which still tell it apart.
#include <QString>

namespace platform {

// The most characters a quoted text keeps; a key of the usual shape (36
// characters) stays whole.
constexpr qsizetype kQuotedTextLength = 60;

// The text whole when it is short enough, else its start, "…" and its end,
// kQuotedTextLength characters in all, never splitting a character.
QString shortForMessage(const QString& text);

} // namespace platform
