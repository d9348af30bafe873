#pragma once
// Shared file, folder, printer and path helpers. Paths use "/". None of them
// catches a failure of the file system: it goes to the caller as a FileError.
#include "error/Error.h"

#include <QString>
#include <stdexcept>

namespace quenby {

class FileError : public platform::Error {
public:
    explicit FileError(const QString& description);
    QString description() const { return userText(); }
};

// True when at least one printer is installed.
bool HasPrinter();
bool FolderExists(const QString& path);
// True only for a file (a folder of that name is not a file).
bool FileExists(const QString& path);
// Deletes a folder with everything in it, read-only files included; true
// when it returns. A missing folder or an item that cannot be deleted is a
// FileError; what was deleted before stays deleted.
bool DeleteFolderWithFiles(const QString& path);
// A name is valid when it is not empty and holds none of ? * / \.
bool IsValidFileName(const QString& name);
// Splits a full path at its last "/" into folder and file name, and the file
// name at its last "." for the extension. False without a "/" (nothing is
// stored) or without a dot in the file name (folder and file are stored,
// the extension is left as it was).
// With `atFirstDot` the extension is all after the file name's first dot.
bool SplitFilePath(const QString& fullPath, QString& folder, QString& file, QString& extension,
                   bool atFirstDot = false);
// The user's documents folder, or the empty text.
QString GetMyDocumentsPath();

} // namespace quenby
