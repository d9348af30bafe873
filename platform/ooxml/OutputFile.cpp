#include "ooxml/OutputFile.h"

#include "ooxml/OoxmlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

QString writeNewFile(const QString& folder, const QString& baseName, const QString& suffix, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        throw OoxmlError(QStringLiteral("无法建立文件夹“%1”。").arg(folder));

    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".~quenby-XXXXXX.part")));
    if (!temporary.open())
        throw OoxmlError(QStringLiteral("无法在“%1”中写入文件：%2").arg(folder, temporary.errorString()));
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        throw OoxmlError(QStringLiteral("无法在“%1”中写入文件：%2").arg(folder, temporary.errorString()));
    temporary.close();
    // The temporary file stays ours until it has its final name.
    temporary.setAutoRemove(false);
    const QString written = temporary.fileName();

    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString name = number == 1 ? baseName + suffix
                                         : QStringLiteral("%1_%2%3").arg(baseName).arg(number).arg(suffix);
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Renaming never replaces an existing file: a name taken meanwhile
        // makes the rename fail and the next number is tried.
        if (QFile::rename(written, target))
            return target;
        if (!QFileInfo::exists(target))
            break;
    }
    QFile::remove(written);
    throw OoxmlError(QStringLiteral("无法在“%1”中保存文件“%2%3”。").arg(folder, baseName, suffix));
}

} // namespace ooxml
