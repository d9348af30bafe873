#include "records/frmPersonWh.h"

#include "core/Environment.h"
#include "core/Keys.h"
#include "core/records/DeptInfoStore.h"
#include "editors/IUserCtrlClient.h"
#include "records/RecordListSource.h"
#include "records/frmZZStyle.h"
#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/MainModule.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kErrorTitle = QStringLiteral("人员维护");
const QString kCaption = QStringLiteral("信息维护");
const QString kLibraryFile = QStringLiteral("libVelmora.so");
// The list column that names a row's funding category.
constexpr int kCategoryColumn = 2;

struct ToolbarButton {
    const char* key;
    const char* caption;
    const char* toolTip;
};

// The record toolbar, in display order.
const ToolbarButton kRecordButtons[] = {
    {"AddNew", "资助申报(&A)", "增加资助申报信息"},
    {"ModEdit", "修 改(&E)", "修改资助信息"},
    {"Close", "返回(&C)", "退出信息维护"},
};

} // namespace

frmPersonWh::frmPersonWh(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonWh"));
    setWindowTitle(kCaption);
    auto* tbRecordSelect = new QToolBar(this);
    tbRecordSelect->setObjectName(QStringLiteral("tbRecordSelect"));
    for (const ToolbarButton& button : kRecordButtons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = tbRecordSelect->addAction(QString::fromUtf8(button.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(button.toolTip));
        connect(action, &QAction::triggered, this, [this, key] { tbRecordSelect_ButtonClick(key); });
    }

    lstvPerson = new QTreeWidget(this);
    lstvPerson->setObjectName(QStringLiteral("lstvPerson"));
    lstvPerson->setRootIsDecorated(false);
    lstvPerson->setAllColumnsShowFocus(true);
    setListCheckBoxes(lstvPerson, true);
    connect(lstvPerson, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lstvPerson_ItemClick(item); });
    connect(lstvPerson, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        lstvPerson_ItemClick(item);
        lstvPerson_DblClick();
    });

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
    if (!m_refillOnActivation)
        return;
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
    // Columns and rows follow the same category, so the list never shows
    // rows of the other kind than its columns.
    m_refillOnActivation = true; // until this fill has succeeded
    const bool units = RecordListSource::listsUnits(gZZType);
    db::RecordsetPtr rs = RecordListSource(*gConn).open(units);
    m_filler.FillLstvData1(*rs, lstvPerson,
                           units ? RecordListSource::unitColumns() : RecordListSource::personColumns(),
                           QStringLiteral("A00"));
    m_rsPerson = rs;
    m_refillOnActivation = false;
    if (QAction* modify = findChild<QAction*>(QStringLiteral("ModEdit")))
        modify->setEnabled(lstvPerson->topLevelItemCount() > 0);
    if (gMainForm) {
        gMainForm->setPanelText(2, (units ? QStringLiteral("单位数:") : QStringLiteral("人数:"))
                                       + QString::number(lstvPerson->topLevelItemCount()));
    }
}

void frmPersonWh::lstvPerson_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    lstvPerson->clearSelection();
    item->setSelected(true);
    lstvPerson->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_currentKey = itemKey(item).trimmed();
}

void frmPersonWh::tbRecordSelect_ButtonClick(const QString& key)
{
    // A database step outside the library call has no report of its own:
    // it is shown like the window's other failures and the window stays usable.
    try {
        if (key == QLatin1String("AddNew"))
            commandAdd();
        else if (key == QLatin1String("ModEdit"))
            commandModify();
        else if (key == QLatin1String("Close"))
            closeWindow();
    } catch (const std::exception& error) {
        m_operation = OpNone;
        m_refillOnActivation = true;
        showError(error);
    }
}

void frmPersonWh::commandAdd()
{
    const QString previousKey = m_currentKey;
    const qint16 previousPersonType = m_personType;

    LoadZZStyle();
    // The window deletes itself once closed: its answer is read as it closes.
    bool cancelled = true;
    QPointer<frmZZStyle> category = new frmZZStyle;
    const QMetaObject::Connection answer = connect(category, &Form::closed, this, [&cancelled, category] {
        cancelled = category->IsUnload;
    });
    try {
        category->setUp();
    } catch (...) {
        delete category.data();
        throw;
    }
    category->showModal();
    disconnect(answer);
    if (programEnding() || cancelled)
        return;

    m_operation = OpAdd;
    m_currentKey = GetGuid();
    m_personType = 2;
    if (m_currentKey.isEmpty()) {
        ui::msgBox(QStringLiteral("没有获取合适的 ID 号!"), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("ID 管理"), this);
        m_currentKey = previousKey;
        m_personType = previousPersonType;
        m_operation = OpNone;
        return;
    }
    if (!ShowPersonEditor())
        ui::msgBox(QStringLiteral("资助申报信息添加不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    // The new record becomes current only when the user clicks it.
    m_personType = previousPersonType;
    m_currentKey = previousKey;
    endCommand(previousKey);
}

void frmPersonWh::commandModify()
{
    const QString previousKey = m_currentKey;
    if (m_currentKey.isEmpty()) {
        ui::msgBox(QStringLiteral("请选择要维护的人员或单位！"), ui::Buttons::OK, ui::Icon::Information, kCaption,
                   this);
        m_operation = OpNone;
        return;
    }
    if (!currentRecordExists()) {
        m_operation = OpNone;
        return;
    }
    m_operation = OpModify;
    if (!ShowPersonEditor())
        ui::msgBox(QStringLiteral("信息维护不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    endCommand(previousKey);
}

void frmPersonWh::lstvPerson_DblClick()
{
    try {
        if (!m_currentKey.isEmpty() && currentRecordExists()) {
            const QString key = m_currentKey;
            m_operation = OpModify;
            if (!ShowPersonEditor())
                ui::msgBox(QStringLiteral("信息维护不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption,
                           this);
            fillList();
            reselect(key);
        }
    } catch (const std::exception& error) {
        m_refillOnActivation = true;
        showError(error);
    }
    m_operation = OpNone;
}

void frmPersonWh::endCommand(const QString& previousKey)
{
    fillList();
    if (!previousKey.isEmpty() && (m_operation == OpAdd || m_operation == OpModify))
        reselect(previousKey);
    if (m_operation == OpDelete && lstvPerson->topLevelItemCount() == 0)
        m_currentKey.clear();
    m_operation = OpNone;
}

void frmPersonWh::reselect(const QString& key)
{
    m_filler.SetSelectRowInlv(lstvPerson, key);
    const QList<QTreeWidgetItem*> selected = lstvPerson->selectedItems();
    lstvPerson_ItemClick(selected.isEmpty() ? nullptr : selected.first());
}

bool frmPersonWh::currentRecordExists() const
{
    if (!gConn)
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    return RecordListSource(*gConn).RecordExists(m_currentKey);
}

bool frmPersonWh::ShowPersonEditor()
{
    try {
        const QList<QTreeWidgetItem*> selected = lstvPerson->selectedItems();
        const QString caption = selected.isEmpty() ? QString() : selected.first()->text(kCategoryColumn);
        velmora::UserCtrlClient userCtrl(programFile(kLibraryFile));
        userCtrl.setOperationType(m_operation);
        userCtrl.setPersonID(m_currentKey);
        userCtrl.setPersonType(m_personType);
        userCtrl.setPhotoPath(gPhotoPath);
        userCtrl.setZZtype(RecordListSource::categoryOfCaption(caption.trimmed()));
        userCtrl.setUnitCode(gUnitCode);
        userCtrl.setSkinPath(gSkinPathNoFrame);
        userCtrl.setConnection(gConn);
        // Whether anything was saved does not matter: the list is refilled anyway.
        userCtrl.ShowPersonWh();
    } catch (const velmora::UserCtrlError& error) {
        ui::msgBox(error.description(), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return false;
    } catch (const std::exception& error) {
        ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return false;
    }
    // Events queued while the data-entry window was open run before the refill.
    platform::doEvents();
    return true;
}

QString frmPersonWh::GetGuid()
{
    if (!gConn)
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    // The three statements of the key minting belong together.
    db::TransactionGuard transaction(*gConn);
    const QString key = corv::GetGuid(*gConn);
    transaction.commit();
    return key;
}

void frmPersonWh::showError(const std::exception& error)
{
    ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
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
