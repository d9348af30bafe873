#include "output/clsPrintGoOn.h"

#include "output/dlgPrintGoOn.h"
#include "ui/UiServices.h"

#include <QLabel>

namespace quenby {

bool clsPrintGoOn::blnGoOn()
{
    return ui::services().goOn(m_title, [this] {
        dlgPrintGoOn window;
        window.lblTitle->setText(m_title);
        window.exec();
        return window.blnOkOrCancel;
    });
}

} // namespace quenby
