#include "shell/EditionHelp.h"

#include "shell/FileHelpers.h"
#include "shell/Globals.h"
#include "ui/UiServices.h"

namespace quenby {

QString editionHelpPath()
{
    if (gEditionType == 1)
        return programFile(QStringLiteral("Ostrel帮助.chm"));
    if (gEditionType == 2)
        return programFile(QStringLiteral("Pimsey帮助.chm"));
    return QString();
}

void ShowEditionHelp()
{
    const QString path = editionHelpPath();
    if (path.isEmpty() || !FileExists(path))
        return;
    if (!ui::services().showHelp(path))
        throw FileError(QStringLiteral("无法打开帮助文件 %1。").arg(path));
}

} // namespace quenby
