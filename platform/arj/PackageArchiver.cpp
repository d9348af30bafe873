/*
 * Gathers files by folder and mask and passes them, with the paths and limits set beforehand, to
 * writeArchive and extractArchive. Pack needs the archive path and the files first, Extract the
 * archive path and the destination. AddFiles adds to one list, so a file matched by two calls is
 * listed twice.
 */
#include "PackageArchiver.h"

#include <QDir>
#include <QFileInfo>

namespace arj {

int PackageArchiver::AddFiles(const QString& filePattern)
{
    const qsizetype slash = filePattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : filePattern.left(slash);
    QString mask = slash < 0 ? filePattern : filePattern.mid(slash + 1);
    // To Qt "*.*" means names with a dot, so it becomes "*"; "out/" leaves an empty mask and is
    // treated alike.
    if (mask.isEmpty() || mask == QLatin1String("*.*"))
        mask = QStringLiteral("*");
    const QFileInfoList found = QDir(folder).entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : found)
        m_files.append(ArchiveInput{info.fileName(), info.filePath()});
    return int(found.size());
}

void PackageArchiver::SetArchivePath(const QString& archivePath)
{
    m_archivePath = archivePath;
}

void PackageArchiver::Pack()
{
    writeArchive(m_archivePath, m_files);
}

void PackageExtractor::SetArchivePath(const QString& archivePath)
{
    m_archivePath = archivePath;
}

void PackageExtractor::SetDestination(const QString& folder)
{
    m_destination = folder;
}

void PackageExtractor::SetLimits(const Limits& limits)
{
    m_limits = limits;
}

QStringList PackageExtractor::Extract()
{
    return extractArchive(m_archivePath, m_destination, m_limits);
}

} // namespace arj
