#include "core/output/DocumentOutput.h"

#include "ooxml/OoxmlError.h"
#include "ooxml/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace corv::output {

QString outputBaseName(const QString& stem, const QString& name, const QDateTime& when)
{
    const QString part = ooxml::fileNamePart(name);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return part.isEmpty() ? QStringLiteral("%1_%2").arg(stem, stamp) : QStringLiteral("%1_%2_%3").arg(stem, part, stamp);
}

QString writeOutputDocument(const OutputTarget& target, const QString& baseName, const QString& suffix,
                            const QByteArray& bytes, bool open)
{
    const QString path = ooxml::writeNewFile(target.folder, baseName, suffix, bytes);
    if (open && !(target.open && target.open(path)))
        throw ooxml::OoxmlError(QStringLiteral("文档已保存为“%1”，但无法打开。").arg(QDir::toNativeSeparators(path)));
    return path;
}

QString templateWorkingCopy(const QString& templatesFolder, const QString& documentsFolder, const QString& templateFile)
{
    const QString workingCopy = QDir(documentsFolder).filePath(templateFile);
    const QFileInfo present(workingCopy);
    if (present.exists() && !present.isDir())
        return workingCopy;
    if (!QDir().mkpath(documentsFolder))
        throw std::runtime_error(documentsFolder.toStdString());
    const QString source = QDir(templatesFolder).filePath(templateFile);
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(source.toStdU16String()),
                               std::filesystem::path(workingCopy.toStdU16String()),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error(QStringLiteral("无法复制文件 %1 到 %2：%3")
                                     .arg(source, workingCopy, QString::fromLocal8Bit(error.message().c_str()))
                                     .toStdString());
    return workingCopy;
}

} // namespace corv::output
