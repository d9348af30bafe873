/*
 * Picks the help file by the global edition flag and hands it to the UI services.
 */
#include "shell/EditionHelp.h"

#include "core/Domain.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"
#include "ui/UiServices.h"

namespace quenby {

QString editionHelpPath()
{
    if (gEditionType == corv::Edition::Bureau)
        return programFile(QStringLiteral("Ostrel帮助.chm"));
    if (gEditionType == corv::Edition::Grassroots)
        return programFile(QStringLiteral("Pimsey帮助.chm"));
    return QString();
}

void ShowEditionHelp()
{
    const QString path = editionHelpPath();
    // An unknown edition ends here silently, just as an absent file does; only a failed showHelp
    // leads to the exception.
    if (path.isEmpty() || !FileExists(path))
        return;
    if (!ui::services().showHelp(path))
        throw FileError(QStringLiteral("无法打开帮助文件 %1。").arg(path));
}

} // namespace quenby
