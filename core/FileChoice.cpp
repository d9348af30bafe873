/*
 * Tells folders from files and words the refusals; DatabaseTarget uses both to settle the name a
 * database is written to.
 */
#include "core/FileChoice.h"

#include <QDir>
#include <QFileInfo>

namespace corv {

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString FolderNotFileText(const QString& path, const QString& what)
{
    return QStringLiteral("您所选择的“%1”是文件夹，不是%2！").arg(QDir::toNativeSeparators(path), what);
}

QString FolderNotTargetText(const QString& path, const QString& what)
{
    return QStringLiteral("您所选择的“%1”是文件夹，不能保存为%2，请另选文件名！").arg(QDir::toNativeSeparators(path), what);
}

QString DatabaseTarget(const QString& chosen, const QString& what, QString* refusal)
{
    const QString path = chosen.endsWith(QLatin1String(".mdb")) ? chosen : chosen + QStringLiteral(".mdb");
    refusal->clear();
    // The path as chosen is tested first, so with folders "a" and "a.mdb" both present the refusal
    // names "a".
    for (const QString& folder : {chosen, path}) {
        if (IsFolder(folder)) {
            *refusal = FolderNotTargetText(folder, what);
            break;
        }
    }
    // The path comes back even when refused, so a caller must look at the refusal before writing.
    return path;
}

} // namespace corv
