#include "output/DocumentHooks.h"

#include "output/clsPrintGoOn.h"
#include "winkit/Globals.h"
#include "ui/UiServices.h"

#include <QPointer>
#include <QWidget>

namespace quenby {

corv::output::RunHooks runHooks(QWidget* owner)
{
    corv::output::RunHooks hooks;
    hooks.templatesFolder = templatesFolder();
    hooks.documents = documentsTarget();
    hooks.goOn = [owner = QPointer<QWidget>(owner)](const QString& question) {
        if (programEnding())
            return false;
        clsPrintGoOn goOn;
        goOn.setClsTitle(question);
        goOn.setOwner(owner);
        return goOn.blnGoOn();
    };
    hooks.tell = [](const QString& text, const QString& title, ui::Icon icon) {
        ui::msgBox(text, ui::Buttons::OK, icon, title);
    };
    return hooks;
}

} // namespace quenby
