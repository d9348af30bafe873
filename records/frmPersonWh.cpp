#include "records/frmPersonWh.h"

#include "records/RecordListSource.h"
#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"
#include "ui/UiServices.h"

#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {
const QString kErrorTitle = QStringLiteral("人员维护");
}

frmPersonWh::frmPersonWh(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonWh"));
    setWindowTitle(QStringLiteral("信息维护"));
    auto* tbRecordSelect = new QToolBar(this);
    tbRecordSelect->setObjectName(QStringLiteral("tbRecordSelect"));
    QAction* close = tbRecordSelect->addAction(QStringLiteral("返回(&C)"));
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("退出信息维护"));
    connect(close, &QAction::triggered, this, [this] { closeWindow(); });

    lstvPerson = new QTreeWidget(this);
    lstvPerson->setObjectName(QStringLiteral("lstvPerson"));
    lstvPerson->setRootIsDecorated(false);
    lstvPerson->setAllColumnsShowFocus(true);
    setListCheckBoxes(lstvPerson, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbRecordSelect);
    layout->addWidget(lstvPerson);
}

void frmPersonWh::setUp()
{
    Occurerror = false;
    try {
        applySkin(this, gSkinPath);
        fillList();
    } catch (const std::exception& error) {
        ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kErrorTitle);
        Occurerror = true;
    }
}

void frmPersonWh::activated()
{
    try {
        fillList();
    } catch (const std::exception& error) {
        ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kErrorTitle);
    }
}

void frmPersonWh::fillList()
{
    if (!gConn)
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    const bool units = RecordListSource::listsUnits(gZZType);
    db::RecordsetPtr rs = RecordListSource(*gConn).open(units);
    m_filler.FillLstvData1(*rs, lstvPerson,
                           units ? RecordListSource::unitColumns() : RecordListSource::personColumns(),
                           QStringLiteral("A00"));
    m_rsPerson = rs;
    if (gMainForm) {
        gMainForm->setPanelText(2, (units ? QStringLiteral("单位数:") : QStringLiteral("人数:"))
                                       + QString::number(lstvPerson->topLevelItemCount()));
    }
}

void frmPersonWh::closingActions()
{
    unsetCursor();
    ReleaseRecordset(m_rsPerson);
    if (gMainForm) {
        gMainForm->setPanelVisible(2, false);
        gMainForm->setItemEnabled(QStringLiteral("MnuDataEdit"), true);
        gMainForm->setItemEnabled(QStringLiteral("MnuBrowseOption"), true);
    }
}

} // namespace quenby
