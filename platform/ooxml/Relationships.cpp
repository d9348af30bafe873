/*
 * Does the name arithmetic between parts and their relationship parts, and finds a package's main
 * part with it. mainPartName reads the package's own relationship part and passes the target it
 * finds through resolveTarget, with an empty source part because such targets start at the root.
 * The results are plain names; whether such a part exists is left to the caller.
 */
#include "ooxml/Relationships.h"

#include <QStringList>

#include <pugixml.hpp>

namespace ooxml {

// A name without a folder works too: "a.xml" gives "_rels/a.xml.rels".
QString relationshipPartOf(const QString& partName)
{
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : partName.left(slash + 1);
    const QString file = partName.mid(slash + 1);
    return folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

QString resolveTarget(const QString& sourcePart, const QString& target)
{
    QString path;
    if (target.startsWith(QLatin1Char('/'))) {
        path = target.mid(1);
    } else {
        const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
        path = (slash < 0 ? QString() : sourcePart.left(slash + 1)) + target;
    }
    QStringList parts;
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        // A ".." takes back the last folder and is dropped at the root. From
        // "xl/worksheets/sheet1.xml", "../drawings/d.xml" becomes "xl/drawings/d.xml".
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    return parts.join(QLatin1Char('/'));
}

QString mainPartName(const Package& package, const QString& fallback)
{
    const QString rels = QStringLiteral("_rels/.rels");
    if (!package.hasPart(rels))
        return fallback;
    const QByteArray content = package.part(rels);
    pugi::xml_document xml;
    // Unreadable relationships count as missing ones.
    if (!xml.load_buffer(content.constData(), size_t(content.size())))
        return fallback;
    for (pugi::xml_node relation : xml.document_element().children("Relationship")) {
        const QString type = QString::fromUtf8(relation.attribute("Type").value());
        // Only the end of the type is compared, so the namespace in front may differ. The first
        // match wins.
        if (type.endsWith(QLatin1String("/officeDocument")))
            return resolveTarget(QString(), QString::fromUtf8(relation.attribute("Target").value()));
    }
    return fallback;
}

} // namespace ooxml
