/*
 * Answers questions about files, folders and printers, splits paths and deletes whole folder
 * trees. The questions answer with a plain true or false, while DeleteFolderWithFiles reports
 * failure by throwing a FileError whose text names the folder. Only the deletion goes through
 * std::filesystem, with error codes turned into that exception at the end.
 */
#include "winkit/FileHelpers.h"

#include "base/Environment.h"
#include "ui/UiServices.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace quenby {

FileError::FileError(const QString& description)
    : platform::Error(description)
{
}

namespace {

std::filesystem::path fsPath(const QString& path)
{
    // Goes through UTF-16 so that Chinese folder names do not depend on the local 8-bit encoding.
    return std::filesystem::path(path.toStdU16String());
}

QString systemMessage(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

} // namespace

bool HasPrinter()
{
    return !ui::services().printers().isEmpty();
}

bool FolderExists(const QString& path)
{
    // A link counts as what it points to, so a link to a folder is a folder here.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool DeleteFolderWithFiles(const QString& path)
{
    const std::filesystem::path folder = fsPath(path);
    std::error_code error;
    if (path.isEmpty() || !std::filesystem::is_directory(folder, error))
        throw FileError(QStringLiteral("找不到文件夹：%1").arg(path));
    // Read-only items: a folder must be writable for its entries to go.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    // Each folder is made writable when it is visited, before increment steps into it. Links are
    // left out because permissions would change their target, which may lie outside this tree.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A separate code, so that trouble with one entry does not end the loop, whose condition
        // tests the other.
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // Failures of the permission pass are dropped; what counts is whether the removal succeeds.
    error.clear();
    std::filesystem::remove_all(folder, error);
    if (error)
        throw FileError(QStringLiteral("无法删除文件夹 %1：%2").arg(path, systemMessage(error)));
    return true;
}

bool IsValidFileName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('?') || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

// For "D:/a/b.tar.gz" the folder is "D:/a", the file "b.tar.gz" and the extension "gz", or
// "tar.gz" with atFirstDot. A name ending in its dot gives an empty extension and true. The folder
// argument must not be the fullPath variable itself, as it is written before the file name is
// read.
bool SplitFilePath(const QString& fullPath, QString& folder, QString& file, QString& extension, bool atFirstDot)
{
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    folder = fullPath.left(slash);
    file = fullPath.mid(slash + 1);
    const qsizetype dot = atFirstDot ? file.indexOf(QLatin1Char('.')) : file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    extension = file.mid(dot + 1);
    return true;
}

QString GetMyDocumentsPath()
{
    return platform::documentsFolder();
}

} // namespace quenby
