/*
 * Cleans text in one pass over its UTF-16 units, copying what may stay and stopping at the first
 * character that would exceed the limit. OneLineText first turns breaks and tabs into blanks and
 * then relies on TypedText for the rest.
 */
#include "TypedText.h"

namespace corv {

namespace {

bool keptControl(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

bool isControl(char32_t c)
{
    // C0 controls, DEL and the C1 range; U+00A0, the no-break space, stays.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

} // namespace

QString TypedText(const QString& text, int limit)
{
    QString clean;
    clean.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                // The limit counts kept units only. With limit 3, "ab" and a surrogate pair give
                // "ab", as 2 + 2 exceeds 3.
                if (limit > 0 && clean.size() + 2 > limit)
                    break;
                clean.append(c);
                clean.append(text.at(++i));
            }
            continue; // an unpaired half is dropped
        }
        if (c.isLowSurrogate())
            continue;
        if (isControl(c.unicode()) && !keptControl(c.unicode()))
            continue;
        if (limit > 0 && clean.size() + 1 > limit)
            break;
        clean.append(c);
    }
    return clean;
}

QString OneLineText(const QString& text, int limit)
{
    QString line = text;
    // CR LF goes first, or it would become two blanks.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return TypedText(line, limit);
}

} // namespace corv
