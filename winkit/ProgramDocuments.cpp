/*
 * Ties document output to the user's documents folder and templates to the current program folder;
 * the UI services are looked up only when a document is opened.
 */
#include "winkit/ProgramDocuments.h"

#include "base/Environment.h"
#include "ui/UiServices.h"
#include "winkit/Globals.h"

namespace quenby {

corv::output::OutputTarget documentsTarget()
{
    return {platform::documentsFolder(), [](const QString& path) { return ui::services().openDocument(path); }};
}

QString templatesFolder()
{
    return programFile(QStringLiteral("WordMod"));
}

QString templateWorkingCopy(const QString& templateFile)
{
    return corv::output::templateWorkingCopy(templatesFolder(), platform::documentsFolder(), templateFile);
}

} // namespace quenby
