/*
 * Goes through the text once, one UTF-16 unit at a time, copying what may stand in XML and
 * silently skipping the rest, so the result never grows beyond the input.
 */
#include "ooxml/XmlText.h"

namespace ooxml {

QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                out += c;
                // Stepping past the low half here keeps the check below from dropping it as a lone
                // one.
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0a && u != 0x0d)
            continue;
        if (u == 0xfffe || u == 0xffff)
            continue;
        out += c;
    }
    return out;
}

} // namespace ooxml
