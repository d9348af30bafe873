/*
 * Builds time-stamped names for output files, and writes the bytes as a new file that can be
 * opened at once.
 */
#include "output/DocumentOutput.h"

#include "base/Environment.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/OutputFile.h"
#include "ui/UiServices.h"

#include <QDir>

namespace quenby {

QString outputBaseName(const QString& stem, const QString& name, const QDateTime& when)
{
    const QString part = ooxml::fileNamePart(name);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Stem 表, name 李四 and 5 March 2024, 14:07:09 give 表_李四_20240305-140709. The arguments go in
    // together, so a %1 within the name stays as it is.
    return part.isEmpty() ? QStringLiteral("%1_%2").arg(stem, stamp) : QStringLiteral("%1_%2_%3").arg(stem, part, stamp);
}

QString writeOutputDocument(const QString& baseName, const QString& suffix, const QByteArray& bytes, bool open)
{
    const QString path = ooxml::writeNewFile(platform::documentsFolder(), baseName, suffix, bytes);
    if (open && !ui::services().openDocument(path))
        throw ooxml::OoxmlError(QStringLiteral("文档已保存为“%1”，但无法打开。").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace quenby
