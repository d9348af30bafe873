// Stands in for the data-entry window until that window exists: an empty
// modal window with the data-entry window's caption, which stores nothing.
// Delete this file when the real window defines ShowDataEntryWindow.
#include "DataEntryWindow.h"

#include <QDialog>

namespace velmora {

bool ShowDataEntryWindow(const DataEntryValues& values)
{
    Q_UNUSED(values);
    QDialog window;
    window.setObjectName(QStringLiteral("frmPersonWh"));
    window.setWindowTitle(QStringLiteral("信息维护"));
    window.setModal(true);
    window.exec();
    return false;
}

} // namespace velmora
