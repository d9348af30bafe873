#pragma once
// ARJ archives on files and folders: writing stored members into a new
// archive, and checking then extracting an archive flat into a folder.

#include "ArjCore.h"
#include "error/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace arj {

// A failure of writing or extracting. description() is for the user (Chinese,
// naming the archive and, where it applies, the member); detail() is English.
class ArjError : public platform::Error {
public:
    ArjError(Errc code, const QString& description, const QString& detail, const QString& fileCause = {});
    Errc code() const { return m_code; }
    QString description() const { return userText(); }
    QString detail() const { return cause(); }
    // Why a file could not be written, in words ("磁盘已满"); empty for
    // every other fault.
    QString fileCause() const { return m_fileCause; }

private:
    Errc m_code;
    QString m_fileCause;
};

// One file to store: its name in the archive and where it is read from.
struct ArchiveInput {
    QString name;
    QString path;
};

// Writes the files as stored members (MS-DOS host, DOS time of their last
// modification) into an archive at archivePath. The archive is written to a
// temporary file in the same folder and renamed into place once complete, so
// a failure leaves no partial archive and any earlier file at that path as it
// was. Names must pass memberNameFault (printable ASCII without path parts)
// and differ also when letter case is ignored; files may not exceed 4 GiB.
// Throws ArjError.
void writeArchive(const QString& archivePath, const QList<ArchiveInput>& files);

// The members of an archive as its headers describe them (headers, names and
// caps checked, member data not read). Throws ArjError.
std::vector<Member> readArchiveDirectory(const QString& archivePath, const Limits& limits = {});

// Checks the whole archive first (headers, flags, names, caps, every CRC),
// then extracts every member flat into folder, which is created when absent.
// A refused archive writes nothing; a file already present under a member's
// name is an error, never overwritten. Returns the member names in archive
// order. Throws ArjError; after a failure while writing, the files this call
// created are removed again.
QStringList extractArchive(const QString& archivePath, const QString& folder, const Limits& limits = {});

} // namespace arj
