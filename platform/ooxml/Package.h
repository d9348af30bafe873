#pragma once
// An OOXML package (a zip archive of parts) held in memory: parts are read
// from the original archive on demand, changed or removed parts are kept
// apart, and the whole is written out as a new archive. Unchanged parts are
// copied without being unpacked, so writing a filled document costs little
// more than the parts that changed.
//
// Copies share the original archive (read-only) and carry their own changes.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace ooxml {

class Package {
public:
    // An empty package with no parts.
    Package();
    ~Package();
    Package(const Package&);
    Package& operator=(const Package&);
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;

    // Reads a package file. Throws OoxmlError when the file is missing,
    // cannot be read or is no zip archive.
    static Package load(const QString& path);
    static Package fromBytes(const QByteArray& bytes, const QString& fileName = QString());

    // Part names as stored ("word/document.xml"), in archive order, added
    // parts last. Lookups ignore the letter case, as package part names do.
    QStringList partNames() const;
    bool hasPart(const QString& name) const;
    // The content of a part; throws OoxmlError when it is absent or damaged.
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& content);
    void removePart(const QString& name);

    // The package as a new zip archive. Throws OoxmlError.
    QByteArray toBytes() const;

private:
    struct Source;
    QString storedName(const QString& name) const;

    std::shared_ptr<const Source> m_source;
    QStringList m_order;                // every present part, in output order
    QHash<QString, QByteArray> m_changed; // by stored name
};

} // namespace ooxml
