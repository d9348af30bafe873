#include "output/clsPrintGoOn.h"

#include "output/dlgPrintGoOn.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QLabel>

namespace quenby {

bool clsPrintGoOn::blnGoOn()
{
    return ui::services().goOn(m_title, [this] {
        QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
        // Kept above the owner's window, and centred on the owner itself
        // (a window inside the main window, too).
        dlgPrintGoOn window(owner ? owner->window() : nullptr);
        window.lblTitle->setText(m_title);
        window.centreOn(owner);
        window.exec();
        return window.blnOkOrCancel;
    });
}

} // namespace quenby
