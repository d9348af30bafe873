#pragma once
// Text on its way into an XML part.
#include <QByteArray>
#include <QString>

namespace ooxml {

// Drops every character XML 1.0 cannot hold: control characters other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF.
QString xmlSafe(const QString& text);

// The XML declaration the office parts carry.
inline QByteArray xmlDeclaration()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
}

} // namespace ooxml
