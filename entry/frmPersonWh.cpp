#include "frmPersonWh.h"

#include "A1ctrlUser.h"
#include "error/Error.h"
#include "LibraryState.h"
#include "SaveRecord.h"
#include "core/Domain.h"
#include "base/Twips.h"
#include "core/entry/PersonRecord.h"
#include "core/entry/StageMenu.h"
#include "core/fields/FieldDictionary.h"
#include "editors/LibraryWindows.h"
#include "modCtrlMain.h"
#include "modPersonWh.h"
#include "ui/UiServices.h"
#include "widgets/AccessKeys.h"
#include "widgets/Skin.h"
#include "widgets/VerticalMenu.h"

#include <QAction>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <stdexcept>

namespace velmora {

namespace {

const QString kCaption = QStringLiteral("信息维护");
const QString kEditorPrefix = QStringLiteral("A1ctrlUser");

// The toolbar, in button order: key, caption, keyboard command.
struct ButtonDef {
    const char* key;
    const char16_t* caption;
    const char* shortcut;
    QStyle::StandardPixmap icon;
};
const ButtonDef kButtons[] = {
    {"Add", u"增加(&N)", "Ctrl+N", QStyle::SP_FileIcon},
    {"Delete", u"删除(&D)", nullptr, QStyle::SP_TrashIcon},
    {"Save", u"保存(&S)", "Ctrl+S", QStyle::SP_DialogSaveButton},
    {"Cancel", u"取消(&C)", nullptr, QStyle::SP_DialogCancelButton},
    {"Exit", u"退出(&X)", nullptr, QStyle::SP_DialogCloseButton},
};

// How each operation opens the window.
struct OperationRow {
    qint32 operation;
    bool looksUpName;
    int visibleGroups; // 0: by funding state (modify)
    int group;         // the group whose first item opens
};
const OperationRow kOperations[] = {
    {corv::OpAdd, false, 2, corv::BasicGroup},
    {corv::OpPlan, true, 3, corv::PlanGroup},
    {corv::OpProgress, true, 4, corv::ProgressGroup},
    {corv::OpCompletion, true, 5, corv::CompletionGroup},
    {corv::OpModify, true, 0, corv::BasicGroup},
};

int visibleGroupsForModify(const QString& fundingState)
{
    if (fundingState == corv::FundingState::Funded)
        return 4;
    if (fundingState == corv::FundingState::Completed)
        return 5;
    return 2;
}

using platform::twipsRect;

ui::Answer ask(const QString& text, const QString& title, QWidget* parent)
{
    return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::None, title, parent);
}

void tell(const QString& text, const QString& title, QWidget* parent)
{
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::None, title, parent);
}

} // namespace

frmPersonWh::frmPersonWh(QWidget* parent)
    : QDialog(parent), m_saveRecord(std::make_unique<SaveRecord>(*this))
{
    setObjectName(QStringLiteral("frmPersonWh"));
    setWindowTitle(kCaption);
    // Its close box asks as "退出(&X)" does (reject).
    giveLibraryWindowKind(this, objectName());
    buildLayout();
}

frmPersonWh::~frmPersonWh() = default;

void frmPersonWh::buildLayout()
{
    // Fixed single border: the designed size and no resizing.
    // Wide enough that the editor's area (left 300, width 13000 inside the
    // editing frame) shows whole: the widest layouts reach to the help frames.
    setFixedSize(twipsRect(0, 0, 15600, 11010).size());

    m_cBar1 = new QWidget(this);
    m_cBar1->setObjectName(QStringLiteral("CBar1"));
    m_cBar1->setGeometry(twipsRect(0, 0, 15240, 510));

    m_p2 = new QFrame(m_cBar1);
    m_p2->setObjectName(QStringLiteral("P2"));
    m_p2->setFrameShape(QFrame::NoFrame);
    m_p2->setGeometry(twipsRect(30, 30, 1995, 450));

    m_labPersonName = new QLabel(m_p2);
    m_labPersonName->setObjectName(QStringLiteral("labPersonName"));
    m_labPersonName->setGeometry(twipsRect(30, 30, 1920, 330));
    m_labPersonName->setAlignment(Qt::AlignCenter);
    QFont nameFont(QStringLiteral("楷体_GB2312"));
    nameFont.setPointSizeF(14.25);
    nameFont.setBold(true);
    m_labPersonName->setFont(nameFont);
    QPalette namePalette = m_labPersonName->palette();
    namePalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_labPersonName->setPalette(namePalette);

    m_tbMain = new QToolBar(m_cBar1);
    m_tbMain->setObjectName(QStringLiteral("TbMain"));
    m_tbMain->setGeometry(twipsRect(2100, 60, 12930, 390));
    m_tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbMain->setIconSize(QSize(16, 16));
    for (const ButtonDef& def : kButtons) {
        const QString key = QString::fromLatin1(def.key);
        auto* button = new QAction(style()->standardIcon(def.icon), QString::fromUtf16(def.caption), this);
        button->setObjectName(key);
        if (def.shortcut) {
            button->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            button->setShortcutContext(Qt::WindowShortcut);
        }
        connect(button, &QAction::triggered, this, [this, key] { guarded([this, key] { TbMain_ButtonClick(key); }); });
        m_tbMain->addAction(button);
        addAction(button); // the keyboard commands work wherever the focus is
        m_buttons.insert(key, button);
    }
    platform::giveAccessKeys(m_tbMain->actions());

    placeNameBand();

    m_frmVMenu = new QFrame(this);
    m_frmVMenu->setObjectName(QStringLiteral("frmVMenu"));
    m_frmVMenu->setFrameShape(QFrame::StyledPanel);
    m_frmVMenu->setGeometry(twipsRect(15, 495, 2115, 10125));

    m_menu = new platform::VerticalMenu(m_frmVMenu);
    m_menu->setObjectName(QStringLiteral("VMenu1"));
    m_menu->setGeometry(twipsRect(30, 105, 2055, 9975));
    for (const QString& caption : corv::StageMenu::GroupCaptions())
        m_menu->addGroup(caption);
    connect(m_menu, &platform::VerticalMenu::itemChosen, this, [this](int group, int item) {
        guarded([this, group, item] { VMenu1_MenuItemClick(group + 1, item + 1); });
    });

    m_frmCtrl = new QFrame(this);
    m_frmCtrl->setObjectName(QStringLiteral("frmCtrl"));
    m_frmCtrl->setFrameShape(QFrame::NoFrame);
    m_frmCtrl->setGeometry(twipsRect(2175, 480, 13365, 10095));
}

// The bar's two bands at their designed places, the name band growing with
// a long name (a unit's full name is often longer than the designed band):
// the toolbar then moves right, keeping room for all its buttons.
void frmPersonWh::placeNameBand()
{
    const QRect bar = m_cBar1->geometry();
    const QRect band = m_p2->geometry();
    const QRect label = m_labPersonName->geometry();
    const QRect tools = m_tbMain->geometry();

    auto* inBand = new QHBoxLayout(m_p2);
    inBand->setContentsMargins(label.left(), label.top(), band.width() - label.right() - 1,
                               band.height() - label.bottom() - 1);
    m_labPersonName->setMinimumWidth(label.width());
    m_labPersonName->setFixedHeight(label.height());
    inBand->addWidget(m_labPersonName);

    // The toolbar is lower than the name band, level with its middle.
    auto* bands = new QHBoxLayout(m_cBar1);
    bands->setContentsMargins(band.left(), band.top(), bar.width() - tools.right() - 1,
                              bar.height() - band.bottom() - 1);
    bands->setSpacing(tools.left() - band.right() - 1);
    m_p2->setFixedHeight(band.height());
    m_tbMain->setFixedHeight(tools.height());
    m_tbMain->setMinimumWidth(m_tbMain->sizeHint().width());
    bands->addWidget(m_p2, 0, Qt::AlignVCenter);
    bands->addWidget(m_tbMain, 1, Qt::AlignVCenter);
}

void frmPersonWh::setSaveRecord(std::unique_ptr<SaveRecord> saveRecord)
{
    m_saveRecord = std::move(saveRecord);
}

// ---------------------------------------------------------------- set-up

void frmPersonWh::Load()
{
    m_closedDuringLoad = false;
    corv::OpenRecord& record = CurrentRecord();
    record.PhotoPath = m_PhotoPath;

    // 1. Category and year of the record.
    if (corv::opensStoredRecord(mDealType)) {
        record.FundingType = m_ZZtype;
        record.FundingYear = QString::number(QDate::currentDate().year());
    } else if (mDealType == corv::OpAdd) {
        corv::LoadFundingType(record, LibraryConnection());
    }

    // 2. Funding state; 3. stage menu.
    const corv::PersonRecord data(LibraryConnection());
    m_fundingState = data.GetFundingState(personID);
    fillMenu(record.FundingType);

    // 4. Nothing saved yet.
    IsChange = false;

    // 5. and 6. By operation: name, groups shown, first set.
    for (const OperationRow& row : kOperations) {
        if (row.operation != mDealType)
            continue;
        m_curDealType = row.operation;
        if (row.looksUpName) {
            const std::optional<QString> name = data.LookUpName(personID);
            if (!name) {
                tell(QStringLiteral("无法维护此条信息。可能不存在此Id号或Id号重复。"), kCaption, this);
                m_closedDuringLoad = true;
                unload();
                return;
            }
            m_labPersonName->setText(*name);
        } else {
            m_labPersonName->clear();
        }
        openOnLoad(row.group, row.visibleGroups ? row.visibleGroups : visibleGroupsForModify(m_fundingState));
        break;
    }

    // 7. Skin; a missing file leaves the window's own look.
    platform::Skin skin;
    skin.load(m_SkinPath);
    skin.apply(this);
}

void frmPersonWh::fillMenu(int fundingType)
{
    const QList<corv::StageMenuGroup> groups = corv::StageMenu(LibraryConnection()).Groups(fundingType);
    m_menu->clear();
    for (const corv::StageMenuGroup& group : groups) {
        const int index = m_menu->addGroup(group.caption);
        for (const corv::StageMenuItem& item : group.items)
            m_menu->addItem(index, item.caption, item.key);
    }
}

void frmPersonWh::openOnLoad(int group, int visibleGroups)
{
    m_menu->setVisibleGroups(visibleGroups);
    VMenu1_MenuItemClick(group, 1);
}

// ---------------------------------------------------------------- choosing a set

corv::MenuChoice frmPersonWh::currentChoice() const
{
    const int group = m_menu->currentGroup();
    const int item = m_menu->currentItem();
    return {m_menu->itemKey(group, item), group + 1, m_menu->itemCaption(group, item)};
}

void frmPersonWh::VMenu1_MenuItemClick(int group, int item)
{
    if (item < 1 || item > m_menu->itemCount(group - 1))
        return;

    // 1. Unsaved changes of the hosted editor (a locked set has none to keep).
    if (!m_setLocked && GetCtrlIsChange(this, kEditorPrefix)) {
        if (ask(QStringLiteral("数据被修改且未保存，是否保存？"), kCaption, this) == ui::Answer::Yes) {
            if (!Save(GetUserCtrl()))
                return;
            m_curDealType = corv::OpModify;
        }
    }

    // 2. The chosen item becomes current.
    m_menu->setCurrentItem(group - 1, item - 1);
    const corv::MenuChoice choice = currentChoice();

    // 3. No other set before the basic set is stored.
    const corv::PersonRecord data(LibraryConnection());
    if (!corv::isBasicSet(choice.key) && !data.HasBasicSet(personID)) {
        tell(QStringLiteral("必须先维护基本信息集，然后再维护其它信息集。"), kCaption, this);
        m_menu->setCurrentItem(0, 0);
        return;
    }

    // 4. The editor of the set.
    const int fundingType = CurrentRecord().FundingType;
    std::optional<QVariant> storedCategory;
    if (choice.key == corv::SetCode::Person && fundingType == corv::CategoryG)
        storedCategory = data.StoredCategory(personID);
    m_setLocked = false;
    setToolbarButtonEnabled(QStringLiteral("Save"), true);
    const QString editorName = kEditorPrefix + corv::EditorCodeFor(choice, fundingType, storedCategory);
    A1ctrlUser* ctrl = m_keepEditor ? KeepOrLoadUCtrl(editorName) : LoadUCtrl(editorName);

    // 5. Its state and fields.
    IniUCtrl(ctrl, choice.key, m_curDealType);
    ctrl->WhInfo.IsChange = false;

    // 6. Add and delete serve the person and the sets of several rows.
    setAddDeleteEnabled(ctrl->WhInfo.TabId == corv::SetCode::Person || ctrl->WhInfo.IsMult);

    // 7. A set without rows starts a new one.
    if (data.CountStoredRows(choice.key, personID, ctrl->WhInfo.IsMult) > 0) {
        m_frmCtrl->setEnabled(true);
        SetLabOpt(ctrl, QStringLiteral("Mod"));
    } else {
        m_frmCtrl->setEnabled(false);
        TbMain_ButtonClick(QStringLiteral("Add"));
    }

    // 8. Locks by funding state. A locked set offers no add, delete or save
    // either: saving its blank row would store an empty row.
    switch (corv::LockFor(m_fundingState, choice)) {
    case corv::SetLock::Lock:
        m_frmCtrl->setEnabled(false);
        m_setLocked = true;
        setAddDeleteEnabled(false);
        setToolbarButtonEnabled(QStringLiteral("Save"), false);
        break;
    case corv::SetLock::Unlock:
        m_frmCtrl->setEnabled(true);
        break;
    case corv::SetLock::Leave:
        break;
    }
}

A1ctrlUser* frmPersonWh::LoadUCtrl(const QString& uctrlName)
{
    RemoveCtrlsByPrefix(this, kEditorPrefix);
    const QString code = uctrlName.mid(kEditorPrefix.size());
    A1ctrlUser* ctrl = CreateEditor(code, m_frmCtrl);
    if (!ctrl)
        throw platform::Error(QStringLiteral("无法创建控件 Velmora.%1").arg(uctrlName));
    ctrl->setObjectName(uctrlName);
    ctrl->setHost(this);
    ctrl->setGeometry(twipsRect(300, 300, 13000, 9800));
    fitToFrame(ctrl);
    ctrl->setVisible(true);
    return ctrl;
}

A1ctrlUser* frmPersonWh::KeepOrLoadUCtrl(const QString& uctrlName)
{
    A1ctrlUser* current = GetUserCtrl();
    if (!current || current->objectName() != uctrlName)
        return LoadUCtrl(uctrlName);
    startOver(current);
    return current;
}

void frmPersonWh::startOver(A1ctrlUser* ctrl)
{
    // Nothing of the record shown before stays: the editor is as a new one
    // before its first fill (state, items, grid, labels, photo), and a new
    // editor shown in a shown window runs its focus rule now.
    ctrl->prepareRefill();
    ctrl->startFocusAsNew();
}

void frmPersonWh::IniUCtrl(A1ctrlUser* ctrl, const QString& TabId, qint32 DealType)
{
    corv::cWhInfo& info = ctrl->WhInfo;
    info.personID = personID;
    info.TabId = TabId;
    info.IsMult = corv::IsMultTable(TabId, LibraryConnection());
    info.id = info.IsMult ? 1 : 0;

    corv::cFieldItemsPtr items;
    if (DealType == corv::OpAdd)
        items = corv::GetFieldItems(TabId, LibraryConnection());
    else if (corv::opensStoredRecord(DealType))
        items = corv::GetFieldItemsWithValue(TabId, personID, info.IsMult ? info.id : qint16(0), LibraryConnection());
    else
        items = std::make_shared<corv::cFieldItems>();

    const QString orderField = corv::PersonRecord(LibraryConnection()).OrderField(TabId);
    if (!orderField.isEmpty())
        info.FldOrder = orderField;
    else
        info.FldOrder = info.IsMult ? TabId + QStringLiteral("99") : QString();

    if (info.IsMult)
        ctrl->setDGItems();
    else
        ctrl->setCtrl(*items);
    info.IsChange = false;
    if (!info.IsMult)
        ctrl->FieldItems = items;
}

A1ctrlUser* frmPersonWh::GetUserCtrl() const
{
    const QList<A1ctrlUser*> editors = findChildren<A1ctrlUser*>();
    for (A1ctrlUser* editor : editors) {
        const QString name = editor->objectName();
        if (name.size() > kEditorPrefix.size() && name.startsWith(kEditorPrefix))
            return editor;
    }
    return nullptr;
}

qint16 frmPersonWh::IsMaxNumber(const corv::cWhInfo& WhInfo) const
{
    return corv::PersonRecord(LibraryConnection()).IsMaxNumber(WhInfo);
}

void frmPersonWh::SetLabOpt(A1ctrlUser* ctrl, const QString& alert)
{
    const QList<QWidget*> controls = ctrl->Controls();
    for (QWidget* control : controls) {
        if (control->objectName().toLower() != QLatin1String("labopt"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (alert == QLatin1String("Add"))
                label->setText(QStringLiteral("当前操作：增加"));
            else if (alert == QLatin1String("Mod"))
                label->setText(QStringLiteral("当前操作：修改"));
        }
        return;
    }
}

bool frmPersonWh::Save(A1ctrlUser* ctrl)
{
    // A locked set is read-only whoever asks: nothing is written.
    return ctrl && !m_setLocked && m_saveRecord->Save(*ctrl);
}

void frmPersonWh::setToolbarButtonEnabled(const QString& key, bool enabled)
{
    QAction* button = m_buttons.value(key);
    if (!button)
        return;
    const bool changesRows =
        key == QLatin1String("Add") || key == QLatin1String("Delete") || key == QLatin1String("Save");
    button->setEnabled(enabled && !(changesRows && m_setLocked));
}

void frmPersonWh::setAddDeleteEnabled(bool enabled)
{
    setToolbarButtonEnabled(QStringLiteral("Add"), enabled);
    setToolbarButtonEnabled(QStringLiteral("Delete"), enabled);
}

void frmPersonWh::showCurrentSetAgain()
{
    VMenu1_MenuItemClick(m_menu->currentGroup() + 1, m_menu->currentItem() + 1);
}

// ---------------------------------------------------------------- toolbar

void frmPersonWh::TbMain_ButtonClick(const QString& key)
{
    A1ctrlUser* ctrl = GetUserCtrl();
    if (!ctrl)
        return;
    if (key == QLatin1String("Add"))
        commandAdd(ctrl);
    else if (key == QLatin1String("Delete"))
        commandDelete(ctrl);
    else if (key == QLatin1String("Save"))
        commandSave(ctrl);
    else if (key == QLatin1String("Cancel"))
        commandCancel(ctrl);
    else if (key == QLatin1String("Exit"))
        commandExit(ctrl);
}

void frmPersonWh::commandAdd(A1ctrlUser* ctrl)
{
    corv::cWhInfo& info = ctrl->WhInfo;
    if (const qint16 limit = IsMaxNumber(info); limit > 0) {
        tell(QStringLiteral("此信息集最多只能录入") + QString::number(limit) + QStringLiteral("条记录。"), kCaption,
             this);
        return;
    }
    if (info.IsChange) {
        // This question carries no title of its own.
        if (ask(QStringLiteral("数据被修改且未保存，是否保存？"), QString(), this) == ui::Answer::Yes) {
            if (!Save(ctrl))
                return;
            m_curDealType = corv::OpModify;
        }
    }
    if (info.TabId == corv::SetCode::Person) {
        NewPerson();
        SetLabOpt(ctrl, QStringLiteral("Add"));
        return;
    }
    info.IsChange = false;
    info.id = info.IsMult ? corv::PersonRecord(LibraryConnection()).NextRowNumber(info.TabId, info.personID) : qint16(0);
    // The row does not exist yet: the items carry no values.
    const corv::cFieldItemsPtr items = corv::GetFieldItemsWithValue(info.TabId, info.personID, info.id, LibraryConnection());
    ctrl->setCtrl(*items);
    ctrl->FieldItems = items;
    info.IsChange = false;
    m_frmCtrl->setEnabled(true);
    setAddDeleteEnabled(false);
    SetLabOpt(ctrl, QStringLiteral("Add"));
    // The grid shows no stored row as current while the new row is edited,
    // so a click on any stored row moves to it.
    if (info.IsMult)
        ctrl->showNewRow();
    // The blank row takes the focus as a new editor's blank fields do, not
    // where the user was in the row before.
    ctrl->startFocusAsNew();
}

void frmPersonWh::NewPerson()
{
    m_frmCtrl->setEnabled(true);
    setAddDeleteEnabled(false);
    A1ctrlUser* ctrl = GetUserCtrl();
    if (!ctrl)
        return;
    personID = GetGuid(LibraryConnection());
    // Another person: the editor that showed one starts over as a new
    // editor shows a new person.
    startOver(ctrl);
    corv::cWhInfo& info = ctrl->WhInfo;
    info.TabId = corv::SetCode::Person;
    info.id = 0;
    info.personID = personID;
    info.IsMult = false;
    const corv::cFieldItemsPtr items = corv::GetFieldItemsWithValue(corv::SetCode::Person, personID, 0, LibraryConnection());
    ctrl->setCtrl(*items);
    ctrl->FieldItems = items;
    m_frmCtrl->setEnabled(true);
    setAddDeleteEnabled(false);
    m_curDealType = corv::OpAdd;
    m_labPersonName->clear();
    info.IsChange = false;
}

void frmPersonWh::commandDelete(A1ctrlUser* ctrl)
{
    corv::cWhInfo& info = ctrl->WhInfo;
    const bool person = info.TabId == corv::SetCode::Person;
    // A person's or unit's basic row takes the whole record with it.
    const bool wholeRecord = person || info.TabId == corv::SetCode::Unit;
    const QString question = person ? QStringLiteral("此操作将删除此人所有信息，是否删除？")
                                    : QStringLiteral("是否删除此条记录？");
    if (ask(question, kCaption, this) != ui::Answer::Yes)
        return;

    const corv::PersonRecord data(LibraryConnection());
    if (wholeRecord) {
        // The rows go first, all in one transaction; the photo only once
        // they are gone, so a failed delete keeps the person whole.
        data.DeleteRecord(info.personID);
        if (IsGuidKey(info.personID))
            DeletePhotoFile(info.personID, m_PhotoPath);
    } else if (info.IsMult) {
        data.DeleteRow(info.TabId, info.personID, info.id, info.FldOrder);
    } else {
        data.DeleteSetRows(info.TabId, info.personID);
    }
    // What was edited belonged to the deleted row: nothing is left to save.
    info.IsChange = false;
    showCurrentSetAgain();
}

void frmPersonWh::commandSave(A1ctrlUser* ctrl)
{
    if (!Save(ctrl))
        return;
    const qint16 limit = IsMaxNumber(ctrl->WhInfo);
    IsChange = true;
    m_curDealType = corv::OpModify;
    ctrl->WhInfo.IsChange = false;
    m_keepEditor = true;
    {
        const auto done = qScopeGuard([this] { m_keepEditor = false; });
        showCurrentSetAgain();
    }

    const QString key = currentChoice().key;
    const QAction* add = m_buttons.value(QStringLiteral("Add"));
    if (key != corv::SetCode::Person && limit == 0 && add->isEnabled())
        TbMain_ButtonClick(QStringLiteral("Add"));
    if (corv::isBasicSet(key))
        tell(QStringLiteral("保存成功!"), QStringLiteral("提示"), this);
}

void frmPersonWh::commandCancel(A1ctrlUser* ctrl)
{
    if (ctrl->WhInfo.IsChange
        && ask(QStringLiteral("数据已被修改并且未被保存，是否取消？"), kCaption, this) != ui::Answer::Yes)
        return;
    ctrl->WhInfo.IsChange = false;
    showCurrentSetAgain();
    if (m_curDealType == corv::OpAdd)
        setToolbarButtonEnabled(QStringLiteral("Add"), true);
}

void frmPersonWh::commandExit(A1ctrlUser* ctrl)
{
    if (confirmLeaving(ctrl))
        unload();
}

bool frmPersonWh::confirmLeaving(A1ctrlUser* ctrl)
{
    if (!ctrl || !ctrl->WhInfo.IsChange || m_setLocked)
        return true;
    if (ask(QStringLiteral("数据被修改但未保存，是否保存？"), kCaption, this) != ui::Answer::Yes)
        return true;
    if (!Save(ctrl))
        return false;
    m_curDealType = corv::OpModify;
    return true;
}

void frmPersonWh::unload()
{
    QDialog::done(QDialog::Rejected);
}

void frmPersonWh::reject()
{
    bool leave = false; // a failed question or save keeps the window open
    guarded([this, &leave] { leave = confirmLeaving(GetUserCtrl()); });
    if (leave)
        unload();
}

// ---------------------------------------------------------------- look

void frmPersonWh::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (A1ctrlUser* ctrl = GetUserCtrl())
        fitToFrame(ctrl);
}

void frmPersonWh::fitToFrame(A1ctrlUser* ctrl)
{
    // The hosted editor reaches to the editing frame's right and bottom
    // edges, never beyond what the frame shows: the first editor and every
    // later one alike.
    const int width = m_frmCtrl->width() - ctrl->x();
    const int height = m_frmCtrl->height() - ctrl->y();
    if (width > 0)
        ctrl->resize(width, ctrl->height());
    if (height > 0)
        ctrl->resize(ctrl->width(), height);
}

void frmPersonWh::keyPressEvent(QKeyEvent* event)
{
    // Esc is no command of this window: it neither cancels nor closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPersonWh::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
}

} // namespace velmora
