#pragma once
// The archiving component as the exchange code calls it: a packer that packs
// every file of a folder matching a pattern into one ARJ archive, and an
// extractor that unpacks an archive flat into a folder. Both throw ArjError.

#include "ArjArchive.h"

namespace arj {

class PackageArchiver {
public:
    // "<folder>/<mask>": the files (not folders) of folder whose names match
    // mask, wildcards "*" and "?", letter case ignored; "*.*" takes every
    // file, names without a dot too, as on the platform the packages come
    // from. Returns how many files the pattern took.
    int AddFiles(const QString& filePattern);
    void SetArchivePath(const QString& archivePath);
    // Writes the archive (see writeArchive): the files as stored members
    // under their own names, in name order.
    void Pack();

private:
    QList<ArchiveInput> m_files;
    QString m_archivePath;
};

class PackageExtractor {
public:
    void SetArchivePath(const QString& archivePath);
    // The folder to extract into; a trailing separator is allowed.
    void SetDestination(const QString& folder);
    void SetLimits(const Limits& limits);
    // Checks the whole archive, then extracts every member (see
    // extractArchive). Returns the member names.
    QStringList Extract();

private:
    QString m_archivePath;
    QString m_destination;
    Limits m_limits;
};

} // namespace arj
