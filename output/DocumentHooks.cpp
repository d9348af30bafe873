#include "output/DocumentHooks.h"

#include "base/Environment.h"
#include "output/clsPrintGoOn.h"
#include "winkit/Form.h"
#include "winkit/Globals.h"
#include "ui/UiServices.h"

#include <QPointer>

namespace quenby {

corv::output::RunHooks runHooks(Form* owner)
{
    corv::output::RunHooks hooks;
    hooks.templatesFolder = templatesFolder();
    hooks.documents = documentsTarget();
    hooks.goOn = [owner = QPointer<Form>(owner)](const QString& question) {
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
    // A close of the owner during the hand-out goes as any close goes; the
    // run then asks nothing more.
    hooks.yield = [owner = QPointer<Form>(owner)] {
        platform::doEvents();
        return owner && !owner->isClosing() && !programEnding();
    };
    return hooks;
}

} // namespace quenby
