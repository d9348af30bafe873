#include "records/frmPersonWh.h"
#include "error/Error.h"
#include "widgets/AccessKeys.h"
#include "widgets/FitColumns.h"
#include "widgets/FlowLayout.h"

#include "base/Environment.h"
#include "base/Twips.h"
#include "core/records/RecordDeletion.h"
#include "editors/IUserCtrlClient.h"
#include "core/Domain.h"
#include "core/Keys.h"
#include "records/frmZZStyle.h"
#include "winkit/CommandTable.h"
#include "winkit/MainWindowRequests.h"
#include "winkit/Globals.h"
#include "winkit/Session.h"
#include "winkit/MenuBars.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStringListModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace quenby {

namespace {

using corv::ListKind;
using corv::RecordListSource;

const QString kCaption = QStringLiteral("信息维护");
const QString kSetUpTitle = QStringLiteral("人员维护");
const QString kFilterTitle = QStringLiteral("人员选择");
const QString kNotice = QStringLiteral("注意");
const QString kLibraryFile = QStringLiteral("libVelmora.so");
const QString kAllYears = QStringLiteral("所有");

struct Button {
    const char* key;
    const char* caption;
    const char* toolTip;
};

// The record toolbar, in display order.
const Button kRecordButtons[] = {
    {"AddNew", "资助申报(&A)", "增加资助申报信息"}, {"PlanInfo", "计划情况(&P)", "增加资助计划信息"},
    {"DevInfo", "进展情况(&D)", "增加资助进展信息"}, {"JTInfo", "结题情况(&J)", "增加结题信息"},
    {"ModEdit", "修 改(&E)", "修改资助信息"},       {"Delete", "删 除(&D)", "删除资助信息"},
    {"Close", "返回(&C)", "退出信息维护"},
};

// The category toolbar.
const Button kCategoryButtons[] = {
    {"GRProject", "个人项目", "个人资助项目"},
    {"JTProject", "集体项目", "集体资助项目"},
};

// The cool bar's bands: caption and minimum height in twips.
struct Band {
    const char* caption;
    int height;
};
const Band kBands[] = {
    {nullptr, 330}, {nullptr, 330}, {"单位", 375}, {"人员", 375}, {"年度", 315}, {"资助状态", 315}, {nullptr, 360},
};

} // namespace

frmPersonWh::frmPersonWh(QWidget* parent) : Form(parent, QStringLiteral("frmPersonWh"))
{
    setWindowTitle(kCaption);

    tbRecordSelect = new QToolBar(this);
    tbRecordSelect->setObjectName(QStringLiteral("tbRecordSelect"));
    tbRecordSelect->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const Button& button : kRecordButtons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = tbRecordSelect->addAction(QString::fromUtf8(button.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(button.toolTip));
        connect(action, &QAction::triggered, this, [this, key] { tbRecordSelect_ButtonClick(key); });
    }
    platform::giveAccessKeys(tbRecordSelect->actions());
    tbList = new QToolBar(this);
    tbList->setObjectName(QStringLiteral("tbList"));
    tbList->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const Button& button : kCategoryButtons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = tbList->addAction(QString::fromUtf8(button.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(button.toolTip));
        connect(action, &QAction::triggered, this, [this, key] { tbList_ButtonClick(key); });
    }

    const auto nameCombo = [this](const char* name, const QString& designText) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setModel(new QStringListModel(box));
        // The box lists every name of the list: its size comes from its
        // band, never from measuring thousands of entries, and its drop-down
        // measures one entry for all.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* names = qobject_cast<QListView*>(box->view()))
            names->setUniformItemSizes(true);
        box->setEditText(designText);
        // Typing only edits the text; Enter searches.
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { nameBox_Enter(); });
        return box;
    };
    cmbUnit = nameCombo("cmbUnit", QStringLiteral("单位"));
    cmbPerson = nameCombo("cmbPerson", QStringLiteral("人员"));

    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingBoxes)
            cboYear_Click();
    });
    cboPSType = new QComboBox(this);
    cboPSType->setObjectName(QStringLiteral("cboPSType"));
    cboPSType->addItem(QStringLiteral("所有状态"), corv::FundingState::Any);
    for (const corv::FundingStateName& state : corv::fundingStates())
        cboPSType->addItem(state.caption, state.code);
    connect(cboPSType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingBoxes)
            cboPSType_Click();
    });

    m_model = new corv::RecordListModel(this);
    lstvPerson = new QTreeView(this);
    lstvPerson->setObjectName(QStringLiteral("lstvPerson"));
    lstvPerson->setModel(m_model);
    lstvPerson->setRootIsDecorated(false);
    lstvPerson->setItemsExpandable(false);
    lstvPerson->setUniformRowHeights(true);
    lstvPerson->setAllColumnsShowFocus(true);
    lstvPerson->setSelectionMode(QAbstractItemView::SingleSelection);
    lstvPerson->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstvPerson->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstvPerson->header()->setStretchLastSection(false);
    lstvPerson->header()->setSectionsMovable(false);
    lstvPerson->header()->setDefaultAlignment(Qt::AlignCenter);
    connect(lstvPerson, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        lstvPerson_ItemClick(index.row());
    });
    connect(lstvPerson, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        lstvPerson_ItemClick(index.row());
        lstvPerson_DblClick();
    });
    // Ticking or unticking a row is a row click as well.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    lstvPerson_ItemClick(first.row());
            });

    fmList = new QFrame(this);
    fmList->setObjectName(QStringLiteral("fmList"));
    fmList->setFrameShape(QFrame::NoFrame);
    auto* frameLayout = new QVBoxLayout(fmList);
    // The list's place in its frame: 150 twips from the left, 160 from the
    // top, 60 from the right and 80 from the bottom.
    frameLayout->setContentsMargins(platform::twipsToPixels(150), platform::twipsToPixels(160),
                                    platform::twipsToPixels(60), platform::twipsToPixels(80));
    frameLayout->addWidget(lstvPerson);

    buildBands();
    buildMenuBar();
}

void frmPersonWh::buildBands()
{
    auto* cbList = new QFrame(this);
    cbList->setObjectName(QStringLiteral("cbList"));
    cbList->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(cbList);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    auto* first = new QHBoxLayout;
    // The other bands wrap onto further rows in a narrow window instead of
    // squeezing their boxes.
    auto* second = new platform::FlowLayout(nullptr, 0);
    rows->addLayout(first);
    rows->addLayout(second);

    QWidget* children[] = {tbRecordSelect, tbList, cmbUnit, cmbPerson, cboYear, cboPSType, nullptr};
    for (int number = 1; number <= 7; ++number) {
        const Band& design = kBands[number - 1];
        auto* band = new QFrame(cbList);
        band->setObjectName(QStringLiteral("Band%1").arg(number));
        band->setFrameShape(QFrame::NoFrame);
        // The designed band widths are no minimum: a small main window is
        // not widened by the list.
        band->setMinimumHeight(platform::twipsToPixels(design.height));
        auto* layout = new QHBoxLayout(band);
        layout->setContentsMargins(4, 0, 4, 0);
        if (design.caption)
            layout->addWidget(new QLabel(QString::fromUtf8(design.caption), band));
        if (QWidget* child = children[number - 1]) {
            child->setParent(band);
            layout->addWidget(child, 1);
        }
        m_bands.insert(number, band);
        // Band 1 fills the first row; band 2 starts the second.
        if (number == 1)
            first->addWidget(band, 1);
        else
            second->addWidget(band, number == 7);
    }
    cmbUnit->setMinimumContentsLength(8);
    cmbPerson->setMinimumContentsLength(6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window follows the main window's size, however small.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(1, 1);
    layout->addWidget(cbList);
    layout->addWidget(fmList, 1);
}

void frmPersonWh::buildMenuBar()
{
    MenuBarItems bar =
        quenby::buildMenuBar(MenuBarKind::RecordList, this, [this](const QString& name) { menuCommand(name); });
    m_topMenus = std::move(bar.topMenus);
    m_items = std::move(bar.items);
    const QHash<QString, QMenu*> menus = std::move(bar.menus);
    // The help menu lists the main window's child windows below its items.
    QMenu* help = menus.value(QStringLiteral("MnuHelpAbout"));
    connect(help, &QMenu::aboutToShow, this, [this, help] { fillWindowList(help); });
}

void frmPersonWh::fillWindowList(QMenu* help)
{
    for (QAction* action : std::as_const(m_windowListActions))
        delete action;
    m_windowListActions.clear();
    MainWindowRequests* main = mainWindow();
    if (!main)
        return;
    const QList<QMdiSubWindow*> frames = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (frames.isEmpty())
        return;
    m_windowListActions.append(help->addSeparator());
    int number = 0;
    for (QMdiSubWindow* frame : frames) {
        ++number;
        QAction* action = help->addAction(QStringLiteral("&%1 %2").arg(number).arg(frame->windowTitle()));
        action->setObjectName(QStringLiteral("WindowList%1").arg(number));
        action->setCheckable(true);
        action->setChecked(frame == main->mdiArea()->activeSubWindow());
        QPointer<QMdiSubWindow> target(frame);
        // Switching windows swaps the bar's menus: not while this menu's click is handled.
        connect(action, &QAction::triggered, this, [this, target] {
            afterEvent(this, [target] {
                if (MainWindowRequests* main = mainWindow(); target && main)
                    main->mdiArea()->setActiveSubWindow(target);
            });
        });
        m_windowListActions.append(action);
    }
}

QWidget* frmPersonWh::band(int number) const
{
    return m_bands.value(number);
}

QComboBox* frmPersonWh::nameBox() const
{
    return m_kind == ListKind::Units ? cmbUnit : cmbPerson;
}

int frmPersonWh::selectedRow() const
{
    const QModelIndexList rows = lstvPerson->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmPersonWh::setUp()
{
    Occurerror = false;
    try {
        sharedConnection();
        m_settingBoxes = true;
        cmbUnit->setEditText(QString());
        cmbPerson->setEditText(QString());
        m_settingBoxes = false;
        // One list kind decides columns, bands, refills and deletes together;
        // only the category toolbar changes it.
        showKind(corv::listKindOf(gZZType));
        menuItem(QStringLiteral("MnuDataEdit"))->setEnabled(false);
        hideEditionItems(MenuBarKind::RecordList, m_items, gEditionType);
        if (gEditionType == corv::Edition::Grassroots)
            tbList->findChild<QAction*>(QStringLiteral("JTProject"))->setEnabled(false);
        FillYearList();
        applySkin(this, gSkinPath);
    } catch (const std::exception& error) {
        m_settingBoxes = false;
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kSetUpTitle);
        Occurerror = true;
    }
}

void frmPersonWh::showKind(ListKind kind)
{
    m_kind = kind;
    const bool units = kind == ListKind::Units;
    band(3)->setVisible(units);
    band(4)->setVisible(!units);
    m_model->setRows(RecordListSource::columns(kind), {});
}

void frmPersonWh::activated()
{
    // The list is filled once per reason: set-up, a command, or a change
    // of the data since the last fill (another window's save, an import, a
    // review run, another program on the same file). Merely coming back to
    // the window changes nothing.
    try {
        if (sharedConnection().changeStamp() == m_filledAt)
            return;
        refill();
    } catch (const std::exception& error) {
        showError(error, kCaption);
    }
}

corv::RecordListFilter frmPersonWh::boxFilter() const
{
    return corv::RecordListFilter::fromBoxes(cboPSType->currentData().toString(), cboYear->currentText());
}

void frmPersonWh::fill(const corv::RecordListFilter& filter, NameText nameText)
{
    db::Connection& connection = sharedConnection();
    QComboBox* names = nameBox();
    const QString keptText = names->currentText();
    std::optional<corv::RecordListRows> prefetched;
    if (!filter.byYear && !filter.byState && !filter.byName)
        prefetched = takePrefetchedRecordList(m_kind);
    corv::RecordListRows rows =
        prefetched ? std::move(*prefetched) : RecordListSource(connection).read(m_kind, filter);
    try {
        m_filledAt = connection.changeStamp();
    } catch (const db::DbError&) {
        // Unknown: the next activation reads again.
        m_filledAt = {};
    }
    QStringList nameList;
    nameList.reserve(rows.count());
    for (int row = 0; row < rows.count(); ++row)
        nameList.append(rows.cell(row, 1));
    m_model->setRows(RecordListSource::columns(m_kind), std::move(rows));
    const int count = m_model->rowCount();
    if (MainWindowRequests* main = mainWindow()) {
        main->setPanelText(2, (m_kind == ListKind::Units ? QStringLiteral("单位数:") : QStringLiteral("人数:"))
                                  + QString::number(count));
    }
    // The name box lists the names in list order; choosing one does nothing.
    m_settingBoxes = true;
    static_cast<QStringListModel*>(names->model())->setStringList(nameList);
    if (nameText == NameText::Keep)
        names->setEditText(keptText);
    else
        names->setCurrentIndex(count > 0 ? 0 : -1);
    m_settingBoxes = false;
    SetControlsEnabled(tbRecordSelect->findChild<QAction*>(QStringLiteral("AddNew")), true,
                       tbRecordSelect->findChild<QAction*>(QStringLiteral("ModEdit")), count > 0,
                       tbRecordSelect->findChild<QAction*>(QStringLiteral("Delete")), count > 0);
    sizeColumns();
    // An empty list has nothing to scroll to: its headers alone bring no bar.
    lstvPerson->setHorizontalScrollBarPolicy(count > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (lstvPerson->isEnabled() && lstvPerson->isVisible())
        lstvPerson->setFocus();
}

void frmPersonWh::sizeColumns()
{
    // Each column as wide as its caption and the rows in view need, within
    // bounds; the last one does not stretch. The rule keeps them so when the
    // list shows, takes its skin or its final size.
    platform::fitColumnsToContents(lstvPerson);
}

void frmPersonWh::refill()
{
    fill({}, NameText::Keep);
}

void frmPersonWh::FillYearList()
{
    m_settingBoxes = true;
    cboPSType->setCurrentIndex(0);
    m_settingBoxes = false;
    // Setting the state box to all and the year box to all (when there are
    // records) would run their filter steps one after the other and end with
    // every record listed: the list is filled once, and its rows give the years.
    fill({}, NameText::Choose);
    m_settingBoxes = true;
    cboYear->clear();
    cboYear->addItem(kAllYears);
    cboYear->addItems(RecordListSource::yearsOf(m_kind, m_model->rows()));
    // A record without a year still counts: "所有" is chosen whenever there
    // are records; an empty table leaves the year box unchosen.
    cboYear->setCurrentIndex(m_model->rowCount() > 0 ? 0 : -1);
    m_settingBoxes = false;
}

void frmPersonWh::cboPSType_Click()
{
    try {
        fill(boxFilter(), NameText::Choose);
    } catch (const std::exception& error) {
        showError(error, kFilterTitle);
    }
}

void frmPersonWh::cboYear_Click()
{
    try {
        fill(boxFilter(), NameText::Choose);
    } catch (const std::exception& error) {
        showError(error, kFilterTitle);
    }
}

void frmPersonWh::nameBox_Enter()
{
    try {
        // The search replaces the year and state conditions, which the boxes keep showing.
        fill(corv::RecordListFilter::fromName(nameBox()->currentText()), NameText::Keep);
    } catch (const std::exception& error) {
        showError(error, kFilterTitle);
    }
}

void frmPersonWh::tbList_ButtonClick(const QString& key)
{
    try {
        const bool units = key == QLatin1String("JTProject");
        if (!units && key != QLatin1String("GRProject"))
            return;
        showKind(units ? ListKind::Units : ListKind::Persons);
        const QString year = QString::number(QDate::currentDate().year());
        if (SaveZZStyle(units ? QStringLiteral("6") : QStringLiteral("1"),
                        units ? QStringLiteral("F类") : QStringLiteral("A类"), year))
            gZZType = units ? corv::kCollectiveCategory : 1;
        else
            ui::msgBox(QStringLiteral("资助类型设置错误！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
        // The persons or units are listed once, without filter, with the year list rebuilt.
        FillYearList();
        // The current key follows the list: its selected row, or none. A key
        // of the other kind would open that record with this kind's category.
        const int row = selectedRow();
        if (row < 0)
            clearCurrent();
        lstvPerson_ItemClick(row);
    } catch (const std::exception& error) {
        showError(error, kCaption);
    }
}

void frmPersonWh::lstvPerson_ItemClick(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    lstvPerson->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The key as stored: a blank at its end is part of it.
    m_currentKey = m_model->key(row);
    m_currentKeyless = m_model->isKeyless(row);
    m_currentName = m_model->name(row);
    m_currentRowid = m_model->rowid(row);
    m_settingBoxes = true;
    nameBox()->setEditText(m_model->text(row, 1));
    m_settingBoxes = false;
}

QString frmPersonWh::GetFundingState(const QString& key) const
{
    return RecordListSource(sharedConnection()).fundingState(key);
}

void frmPersonWh::tbRecordSelect_ButtonClick(const QString& key)
{
    // A database step outside the library call has no report of its own:
    // it is shown like the window's other failures and the window stays usable.
    try {
        if (key == QLatin1String("AddNew"))
            commandAdd();
        else if (key == QLatin1String("PlanInfo"))
            commandStage(OpPlan);
        else if (key == QLatin1String("DevInfo"))
            commandStage(OpProgress);
        else if (key == QLatin1String("JTInfo"))
            commandStage(OpCompletion);
        else if (key == QLatin1String("ModEdit"))
            commandModify();
        else if (key == QLatin1String("Delete"))
            commandDelete();
        else if (key == QLatin1String("Close"))
            closeWindow();
    } catch (const std::exception& error) {
        m_operation = OpNone;
        showError(error, kCaption);
    }
}

void frmPersonWh::clearCurrent()
{
    m_currentKey.clear();
    m_currentKeyless = false;
    m_currentName.clear();
    m_currentRowid = 0;
}

bool frmPersonWh::refuseUnreachableCurrent()
{
    corv::RecordChoice current;
    current.add(m_currentKeyless ? QVariant() : QVariant(m_currentKey), m_currentName, m_currentRowid);
    const QStringList notices = current.setAside(sharedConnection(), m_kind, QStringLiteral("维护"));
    for (const QString& notice : notices)
        ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    return !notices.isEmpty();
}

bool frmPersonWh::currentRecordReady()
{
    if (!m_currentKeyless && m_currentKey.isEmpty()) {
        ui::msgBox(QStringLiteral("请选择要维护的人员或单位！"), ui::Buttons::OK, ui::Icon::Information, kCaption,
                   this);
        m_operation = OpNone;
        return false;
    }
    if ((!m_currentKeyless && !currentRecordExists()) || refuseUnreachableCurrent()) {
        m_operation = OpNone;
        return false;
    }
    return true;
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

void frmPersonWh::commandStage(qint16 operation)
{
    const QString previousKey = m_currentKey;
    if (!currentRecordReady())
        return;
    const QString state = GetFundingState(m_currentKey);
    QString refusal;
    if (operation == OpPlan && state != corv::FundingState::Funded) {
        refusal = QStringLiteral("只有资助状态为正在资助的信息项才能维护计划信息！如果需要维护这个人或者单位的计划信息，"
                                 "请到信息管理中的资助状态管理中更改其资助状态。");
    } else if (operation == OpProgress && state != corv::FundingState::Funded) {
        refusal = QStringLiteral("只有资助状态为正在资助的信息项才能维护进展信息！如果需要维护这个人或者单位的进展信息，"
                                 "请到信息管理中的资助状态管理中更改其资助状态。");
    } else if (operation == OpProgress && gZZType != corv::kCollectiveCategory
               && RecordListSource(sharedConnection()).planRowCount(m_currentKey) <= 0) {
        refusal = QStringLiteral("该人还没有维护计划信息集，需要先维护其计划信息集，才能维护进展信息集！");
    } else if (operation == OpCompletion && state != corv::FundingState::Completed) {
        refusal = QStringLiteral("只有资助状态为已结题的信息项才能维护结题信息！如果需要维护这个人或者单位的结题信息，"
                                 "请到信息管理中的资助状态管理中更改其资助状态。");
    }
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    } else {
        m_operation = operation;
        if (!ShowPersonEditor())
            ui::msgBox(QStringLiteral("信息维护不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    }
    endCommand(previousKey);
}

void frmPersonWh::commandModify()
{
    const QString previousKey = m_currentKey;
    if (!currentRecordReady())
        return;
    m_operation = OpModify;
    if (!ShowPersonEditor())
        ui::msgBox(QStringLiteral("信息维护不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    endCommand(previousKey);
}

void frmPersonWh::commandDelete()
{
    const QString previousKey = m_currentKey;
    m_operation = OpDelete;
    // The ticked rows, each by its row: a key that other records share
    // takes only the ticked ones.
    const corv::RecordChoice ticked = m_model->ticked();
    if (ticked.isEmpty()) {
        ui::msgBox(QStringLiteral("请选择要删除的人员或单位！"), ui::Buttons::OK, ui::Icon::Information, kNotice, this);
        m_operation = OpNone;
        return;
    }
    const bool units = m_kind == ListKind::Units;
    const ui::Answer answer =
        ui::msgBox(units ? QStringLiteral("删除您所选择的单位吗？") : QStringLiteral("删除您所选择的人员吗？"),
                   ui::Buttons::YesNo, ui::Icon::Question,
                   units ? QStringLiteral("删除单位") : QStringLiteral("删除人员"), this);
    if (answer == ui::Answer::Yes) {
        // Every set's rows of the records go together, or none.
        const corv::RecordDeletion::Deleted deleted =
            corv::RecordDeletion(sharedConnection()).deleteRows(m_kind, ticked.rows());
        if (m_currentKeyless && ticked.keylessRows().contains(m_currentRowid))
            clearCurrent();
        if (!units) {
            const QString failure = corv::deletePhotos(gPhotoPath, deleted.goneKeys);
            if (!failure.isEmpty())
                ui::msgBox(failure, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("人员照片删除"), this);
        }
    }
    endCommand(previousKey);
}

void frmPersonWh::lstvPerson_DblClick()
{
    try {
        if ((m_currentKeyless || (!m_currentKey.isEmpty() && currentRecordExists())) && !refuseUnreachableCurrent()) {
            const QString key = m_currentKey;
            m_operation = OpModify;
            if (!ShowPersonEditor())
                ui::msgBox(QStringLiteral("信息维护不成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kCaption,
                           this);
            refill();
            reselect(key);
        }
    } catch (const std::exception& error) {
        showError(error, kCaption);
    }
    m_operation = OpNone;
}

void frmPersonWh::endCommand(const QString& previousKey)
{
    refill();
    if (!previousKey.isEmpty() && (m_operation == OpAdd || m_operation == OpModify))
        reselect(previousKey);
    if (m_operation == OpDelete && m_model->rowCount() == 0)
        clearCurrent();
    m_operation = OpNone;
}

void frmPersonWh::reselect(const QString& key)
{
    const int row = m_model->rowOfKey(key);
    lstvPerson->selectionModel()->clearSelection();
    if (row >= 0) {
        lstvPerson->selectionModel()->setCurrentIndex(
            m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lstvPerson->scrollTo(m_model->index(row, 0));
    }
    lstvPerson_ItemClick(selectedRow());
}

bool frmPersonWh::currentRecordExists() const
{
    return RecordListSource(sharedConnection()).RecordExists(m_currentKey, m_kind, m_currentRowid);
}

bool frmPersonWh::ShowPersonEditor()
{
    try {
        const qint16 category = editorCategory();
        velmora::UserCtrlClient userCtrl(programFile(kLibraryFile));
        userCtrl.setOperationType(m_operation);
        userCtrl.setPersonID(m_currentKey);
        userCtrl.setPersonType(m_personType);
        userCtrl.setPhotoPath(gPhotoPath);
        userCtrl.setZZtype(category);
        userCtrl.setUnitCode(gUnitCode);
        userCtrl.setSkinPath(gSkinPathNoFrame);
        userCtrl.setConnection(sharedConnectionHandle());
        // Whether anything was saved does not matter: the list is refilled anyway.
        userCtrl.ShowPersonWh();
    } catch (const velmora::UserCtrlError& error) {
        ui::msgBox(error.description(), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return false;
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return false;
    }
    // Events queued while the data-entry window was open run before the refill.
    platform::doEvents();
    return true;
}

qint16 frmPersonWh::editorCategory() const
{
    // A new record has no row yet: the data-entry window takes its category from ZZStyle.
    const int row = m_currentKey.isEmpty() ? -1 : m_model->rowOfKey(m_currentKey);
    return row >= 0 ? m_model->category(row) : qint16(corv::kCollectiveCategory);
}

QString frmPersonWh::GetGuid()
{
    // The three statements of the key minting run in one transaction.
    return corv::GetGuid(sharedConnection());
}

void frmPersonWh::menuCommand(const QString& item)
{
    const CommandRow* row = recordListCommandRow(item);
    if (!row || programEnding())
        return;
    if (row->kind == CommandKind::Exit) {
        exitProgram();
        return;
    }
    // The main window runs the command; the close pass may close this
    // window meanwhile, so nothing of it is used afterwards.
    if (MainWindowRequests* main = mainWindow())
        main->runCommandRow(*row);
}

void frmPersonWh::exitProgram()
{
    if (ui::msgBox(QStringLiteral("要退出系统吗？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("请确认"),
                   this)
        == ui::Answer::No)
        return;
    // The list closes with its own closing steps; the main window's do not
    // run, so its position is not saved on this way out.
    closeWindow();
    EndProgram(0);
}

void frmPersonWh::showError(const std::exception& error, const QString& title)
{
    ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, title, this);
}

void frmPersonWh::closingActions()
{
    unsetCursor();
    m_model->clear();
    if (MainWindowRequests* main = mainWindow()) {
        main->useMenus({});
        main->setPanelVisible(2, false);
        main->setItemEnabled(QStringLiteral("MnuDataEdit"), true);
        main->setItemEnabled(QStringLiteral("MnuBrowseOption"), true);
    }
}

} // namespace quenby
