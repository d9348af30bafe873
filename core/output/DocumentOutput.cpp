/*
 * Builds names for output files, writes the finished bytes as new files and keeps the user's
 * working copies of the templates. A name from outputBaseName is meant for writeOutputDocument,
 * which leaves finding a free name to ooxml::writeNewFile and then opens the file on request.
 * Failures travel as exceptions, and messageWithCause puts their text under a fixed message.
 */
#include "core/output/DocumentOutput.h"

#include "base/FileFailure.h"
#include "error/Error.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace corv::output {

QString outputBaseName(const QString& stem, const QString& name, const QDateTime& when)
{
    const QString part = ooxml::fileNamePart(name);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tested after fileNamePart, so a name of which nothing is left also drops its underscore.
    return part.isEmpty() ? QStringLiteral("%1_%2").arg(stem, stamp) : QStringLiteral("%1_%2_%3").arg(stem, part, stamp);
}

QString writeOutputDocument(const OutputTarget& target, const QString& baseName, const QString& suffix,
                            const QByteArray& bytes, bool open)
{
    const QString path = ooxml::writeNewFile(target.folder, baseName, suffix, bytes);
    // A missing hook counts as a failed opening. The file stays on disk when this throws, but the
    // caller gets no path back.
    if (open && !(target.open && target.open(path)))
        throw ooxml::OoxmlError(QStringLiteral("文档已保存为“%1”，但无法打开。").arg(QDir::toNativeSeparators(path)));
    return path;
}

QString messageWithCause(const QString& message, const std::exception& error)
{
    return message + QLatin1Char('\n') + platform::errorText(error);
}

QString templateWorkingCopy(const QString& templatesFolder, const QString& documentsFolder, const QString& templateFile)
{
    const QString workingCopy = QDir(documentsFolder).filePath(templateFile);
    const QFileInfo present(workingCopy);
    if (present.exists() && !present.isDir())
        return workingCopy;
    const QString source = QDir(templatesFolder).filePath(templateFile);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw ooxml::OoxmlError(QStringLiteral("无法读取模板文件“%1”：%2。")
                                    .arg(QDir::toNativeSeparators(source), platform::fileFailureCause(file, errno)));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so only error() tells a short read from
    // a complete one.
    if (file.error() != QFileDevice::NoError)
        throw ooxml::OoxmlError(QStringLiteral("无法读取模板文件“%1”：%2。")
                                    .arg(QDir::toNativeSeparators(source), platform::fileFailureCause(file, errno)));
    // Complete or not there: a copy cut short would be used as it is ever after.
    ooxml::writeFileAs(workingCopy, bytes);
    return workingCopy;
}

} // namespace corv::output
