#pragma once
// Writes a parsed part back: the office declaration, then the tree as it
// stands, without added whitespace.
#include <QByteArray>

#include <pugixml.hpp>

namespace ooxml {

// sizeHint: the expected size (the part as read), to allocate once.
QByteArray saveXml(const pugi::xml_document& xml, qsizetype sizeHint = 0);

} // namespace ooxml
