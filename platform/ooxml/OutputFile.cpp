#include "ooxml/OutputFile.h"

#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "ooxml/OoxmlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

namespace ooxml {

namespace {

bool refusedInFileName(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return true;
    switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

bool trimmedAway(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('.') || c.isSpace();
}

// Enough numbers for any clerk's day; a folder full beyond that is a fault.
constexpr int kMaxNumber = 10000;

} // namespace

QString fileNamePart(const QString& text, int maxLength)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && trimmedAway(text.at(end - 1)))
        --end;
    QString out;
    out.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i)
        out += refusedInFileName(text.at(i)) ? QChar(u'_') : text.at(i);
    if (maxLength > 0 && out.size() > maxLength) {
        out.truncate(maxLength);
        // Never leave half of a surrogate pair behind.
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

void makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (QFileInfo(folder).isDir())
        return;
    // A file standing where the folder should be (or above it) is told as such.
    const int code = !error || error.value() == EEXIST ? ENOTDIR : error.value();
    throw OoxmlError(QStringLiteral("无法建立文件夹“%1”：%2。")
                         .arg(QDir::toNativeSeparators(folder), platform::fileFailureCause(code)));
}

namespace {

[[noreturn]] void cannotSave(const QString& shownPath, const QString& cause)
{
    throw OoxmlError(QStringLiteral("无法保存文件“%1”：%2。").arg(QDir::toNativeSeparators(shownPath), cause));
}

// The bytes complete in a hidden file of the folder; failures name
// `shownPath`, the file the user is to get.
std::unique_ptr<platform::HiddenFile> writeHidden(const QString& folder, const QString& shownPath,
                                                  const QByteArray& bytes)
{
    makeFolder(folder);
    try {
        // Made like any other file the user saves, not owner-only.
        auto file = std::make_unique<platform::HiddenFile>(folder, QFileInfo(shownPath).fileName(),
                                                           platform::kUserFileMode, QDir::toNativeSeparators(shownPath));
        file->write(bytes.constData(), bytes.size());
        return file;
    } catch (const platform::FileError& error) {
        cannotSave(shownPath, platform::fileFailureCause(error.number()));
    }
}

// Renames without ever replacing a file: false when the target is taken.
bool renameToNew(platform::HiddenFile& written, const QString& target)
{
    try {
        written.renameTo(target, false, QDir::toNativeSeparators(target), platform::Flush::Cached);
        return true;
    } catch (const platform::FileError& error) {
        if (error.number() == EEXIST)
            return false;
        cannotSave(target, platform::fileFailureCause(error.number()));
    }
}

} // namespace

QString writeNewFile(const QString& folder, const QString& baseName, const QString& suffix, const QByteArray& bytes)
{
    const QString firstName = QDir(folder).filePath(baseName + suffix);
    const std::unique_ptr<platform::HiddenFile> written = writeHidden(folder, firstName, bytes);
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString name = number == 1 ? baseName + suffix
                                         : QStringLiteral("%1_%2%3").arg(baseName).arg(number).arg(suffix);
        // Renaming never replaces an existing file: a name taken meanwhile
        // makes the rename fail and the next number is tried.
        const QString target = QDir(folder).filePath(name);
        if (renameToNew(*written, target))
            return target;
    }
    cannotSave(firstName, QStringLiteral("文件夹中同名的文件太多"));
}

bool writeFileAs(const QString& path, const QByteArray& bytes)
{
    const std::unique_ptr<platform::HiddenFile> written = writeHidden(QFileInfo(path).absolutePath(), path, bytes);
    return renameToNew(*written, path);
}

} // namespace ooxml
