#include "base/Environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString programFolder()
{
    // Asked before the application object exists too (the first read at
    // start): the folder of the running executable, as Qt finds it later.
    if (!QCoreApplication::instance())
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Outputs are written there, so it has to exist.
    QDir().mkpath(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void doEvents()
{
    QCoreApplication::processEvents();
}

} // namespace platform
