#include "ooxml/XmlSave.h"

#include "ooxml/XmlText.h"

#include <algorithm>

namespace ooxml {

QByteArray saveXml(const pugi::xml_document& xml, qsizetype sizeHint)
{
    // Appending grows the buffer by half each time it is full: the writer
    // hands over small pieces, and growing by the piece would copy the
    // whole text each time.
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override
        {
            const qsizetype needed = out.size() + qsizetype(size);
            if (needed > out.capacity())
                out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
            out.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    writer.out.reserve(sizeHint + sizeHint / 4 + 4096);
    writer.out.append(xmlDeclaration());
    xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.out;
}

} // namespace ooxml
