#include "base/MessageText.h"

namespace platform {

QString shortForMessage(const QString& text)
{
    if (text.size() <= kQuotedTextLength)
        return text;
    const QChar ellipsis(0x2026);
    qsizetype head = (kQuotedTextLength - 1) / 2;
    qsizetype tail = kQuotedTextLength - 1 - head;
    // A surrogate pair stays whole or goes whole.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + ellipsis + text.right(tail);
}

} // namespace platform
