/*
 * Shows and edits the one stored record of the bureau-level unit, switching between a reading mode
 * and an editing mode. Loading fills the text boxes and three field items, which keep the codes
 * behind the read-only coded boxes; saving takes the codes from the items and the other values
 * from the boxes. chooseMode settles the mode whenever the window is shown or activated, going by
 * the shared gUnitName and by m_IsEditing, so both must be up to date before a message box or the
 * picker gives the activation back. Saving a unit whose code differs from the one already in use
 * ends the program.
 */
#include "records/frmUserUnitSet.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/records/DeptInfoRules.h"
#include "core/records/DeptInfoStore.h"
#include "editors/KeyFilters.h"
#include "editors/PickCode.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("局级单位信息");
const QString kNotice = QStringLiteral("注意");

// 宋体 10.5 pt where it is installed, else the platform's CJK font.
QFont boxFont(bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(10.5);
    font.setBold(bold);
    return font;
}

// Sets the font even when it is not bold: a child without a font of its own would inherit the bold
// one that frame() gives the group box.
QLabel* label(const QString& text, QWidget* parent, bool bold = false)
{
    auto* caption = new QLabel(text, parent);
    caption->setFont(boxFont(bold));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

// A coded box is read-only and tinted because its text is the caption of a code: typing into it
// would separate the text from the code kept in the field item.
QLineEdit* box(QWidget* parent, const char* name, int maxLength, bool coded = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setFont(boxFont());
    if (coded) {
        edit->setReadOnly(true);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(201, 224, 252); }"));
    }
    return edit;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    QFont font = boxFont(true);
    group->setFont(font);
    return group;
}

// Rows of (caption, box) pairs laid out in a frame, two pairs per line where given.
void layOut(QGroupBox* group, const QList<QList<QPair<QLabel*, QLineEdit*>>>& lines)
{
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    // Captions stand in columns 0 and 2, boxes in 1 and 3. The box columns alone stretch, sharing
    // spare width 3 to 2.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    int row = 0;
    for (const auto& line : lines) {
        int column = 0;
        for (const auto& [caption, edit] : line) {
            grid->addWidget(caption, row, column);
            // A single pair lets its box cover columns 1 to 3, so that it ends flush with the
            // second box of a two-pair line.
            const int span = line.size() == 1 ? 3 : 1;
            grid->addWidget(edit, row, column + 1, 1, span);
            column += 2;
        }
        ++row;
    }
}

} // namespace

frmUserUnitSet::frmUserUnitSet(QWidget* parent) : Form(parent, QStringLiteral("frmUserUnitSet"))
{
    setWindowTitle(kCaption);

    auto* frameBasic = frame(this, "frameBasic", QStringLiteral("单位基本信息"));
    txtDeptName = box(frameBasic, "txtDeptName", 50, true);
    txtDeptAddr = box(frameBasic, "txtDeptAddr", 60);
    txtPostNo = box(frameBasic, "txtPostNo", 6);
    txtDeptType = box(frameBasic, "txtDeptType", 20, true);
    txtDeptKind = box(frameBasic, "txtDeptKind", 50, true);
    layOut(frameBasic, {{{label(QStringLiteral("局级单位名称："), frameBasic, true), txtDeptName}},
                        {{label(QStringLiteral("通信地址："), frameBasic, true), txtDeptAddr}},
                        {{label(QStringLiteral("邮政编码："), frameBasic, true), txtPostNo},
                         {label(QStringLiteral("单位类别："), frameBasic), txtDeptType}},
                        {{label(QStringLiteral("单位性质："), frameBasic), txtDeptKind}}});

    auto* frameRenCai = frame(this, "FrameRenCai", QStringLiteral("主管人才工作领导信息"));
    txtsName1 = box(frameRenCai, "txtsName1", 60);
    txtsZhiWu1 = box(frameRenCai, "txtsZhiWu1", 60);
    txtsTelPhone1 = box(frameRenCai, "txtsTelPhone1", 60);
    layOut(frameRenCai, {{{label(QStringLiteral("姓名："), frameRenCai), txtsName1},
                          {label(QStringLiteral("职务："), frameRenCai), txtsZhiWu1}},
                         {{label(QStringLiteral("联系电话："), frameRenCai), txtsTelPhone1}}});

    auto* frameZuZhi = frame(this, "FrameZuZhi", QStringLiteral("组织（人事）部门负责人信息"));
    txtsName2 = box(frameZuZhi, "txtsName2", 60);
    txtsZhiWu2 = box(frameZuZhi, "txtsZhiWu2", 60);
    txtsTelPhone2 = box(frameZuZhi, "txtsTelPhone2", 60);
    layOut(frameZuZhi, {{{label(QStringLiteral("姓名："), frameZuZhi), txtsName2},
                         {label(QStringLiteral("职务："), frameZuZhi), txtsZhiWu2}},
                        {{label(QStringLiteral("联系电话："), frameZuZhi), txtsTelPhone2}}});

    auto* frameZiZhu = frame(this, "frameZiZhu", QStringLiteral("资助工作责任部门"));
    txtZZDept = box(frameZiZhu, "txtZZDept", 50);
    txtZZLinkMan = box(frameZiZhu, "txtZZLinkMan", 60);
    txtZZLinkPhone = box(frameZiZhu, "txtZZLinkPhone", 60);
    layOut(frameZiZhu, {{{label(QStringLiteral("资助工作责任部门："), frameZiZhu), txtZZDept}},
                        {{label(QStringLiteral("联系人："), frameZiZhu), txtZZLinkMan},
                         {label(QStringLiteral("联系电话："), frameZiZhu), txtZZLinkPhone}}});

    for (QLineEdit* coded : {txtDeptName, txtDeptType, txtDeptKind})
        coded->installEventFilter(this);
    velmora::InstallKeyFilter(txtPostNo, velmora::KeyFilter::Digits, velmora::FilterEnter::LeftToWindow);
    for (QLineEdit* phone : {txtsTelPhone1, txtsTelPhone2, txtZZLinkPhone})
        velmora::InstallKeyFilter(phone, velmora::KeyFilter::Phone, velmora::FilterEnter::LeftToWindow);
    // This must come after the key filters: Qt calls the filter installed last first, so the
    // window takes Enter before a key filter sees it and passes the other keys on.
    for (QLineEdit* filtered : {txtPostNo, txtsTelPhone1, txtsTelPhone2, txtZZLinkPhone})
        filtered->installEventFilter(this);

    cmdOK = makeButton(this, "cmdOK", QString());
    cmdExit = makeButton(this, "cmdExit", QString());
    connect(cmdOK, &QPushButton::clicked, this, &frmUserUnitSet::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUserUnitSet::cmdExit_Click);
    // The cancel button in both modes (放弃 while entering, 返回 otherwise).
    addExitButton(cmdExit);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* group : {frameBasic, frameRenCai, frameZuZhi, frameZiZhu})
        layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(platform::buttonRow({cmdOK, cmdExit}));
    setFixedSize(624, 559);
    // The buttons were made without text; SetEditMode gives them their captions and disables the
    // boxes until a mode is chosen on showing.
    newFieldItems();
    SetEditMode(false);
}

// The one list behind loading, clearing, enabling and saving the plain boxes: a column added here
// takes part in all four. The names must match the keys of the loaded values. The coded boxes are
// left out because what is saved for them is the code in the field item, not the text shown.
QList<QPair<QString, QLineEdit*>> frmUserUnitSet::columnBoxes() const
{
    return {{QStringLiteral("DeptAddr"), txtDeptAddr},       {QStringLiteral("PostNo"), txtPostNo},
            {QStringLiteral("sName1"), txtsName1},           {QStringLiteral("sZhiWu1"), txtsZhiWu1},
            {QStringLiteral("sTelPhone1"), txtsTelPhone1},   {QStringLiteral("sName2"), txtsName2},
            {QStringLiteral("sZhiWu2"), txtsZhiWu2},         {QStringLiteral("sTelPhone2"), txtsTelPhone2},
            {QStringLiteral("ZZDept"), txtZZDept},           {QStringLiteral("ZZLinkMan"), txtZZLinkMan},
            {QStringLiteral("ZZLinkPhone"), txtZZLinkPhone}};
}

void frmUserUnitSet::setUp()
{
    Occurerror = false;
    LoadDeptInfo();
    applySkin(this, gSkinPathNoFrame);
}

QString frmUserUnitSet::GetGuid()
{
    return corv::GetGuid(sharedConnection());
}

// Replaces the three items with fresh ones, which drops earlier codes, and names the code table of
// each. Loading afterwards fills in just code and caption, so the table has to be set here.
void frmUserUnitSet::newFieldItems()
{
    m_DeptNameItem = corv::cFieldItem();
    m_DeptNameItem.CodeTable = QStringLiteral("RZQ94");
    m_DeptTypeItem = corv::cFieldItem();
    m_DeptTypeItem.CodeTable = QStringLiteral("ZB04");
    m_DeptKindItem = corv::cFieldItem();
    m_DeptKindItem.CodeTable = QStringLiteral("RZQ88");
}

// Empties the boxes alone. The codes live in the field items, so these must be reset as well, as
// LoadDeptInfo does before calling this.
void frmUserUnitSet::ClearDeptFields()
{
    for (QLineEdit* coded : {txtDeptName, txtDeptType, txtDeptKind})
        coded->clear();
    for (const auto& [column, edit] : columnBoxes())
        edit->clear();
}

// Fills boxes, field items and gUnitName from the stored row, which also serves to abandon an
// edit. The row is read before anything is changed: if that throws, boxes and items keep what they
// had.
void frmUserUnitSet::LoadDeptInfo()
{
    const corv::DeptInfoStore::Loaded loaded = corv::DeptInfoStore(sharedConnection()).load();
    newFieldItems();
    if (loaded.rows > 1) {
        ui::msgBox(QStringLiteral("局级单位信息过多，请与系统管理员联系！"), ui::Buttons::OK, ui::Icon::Exclamation,
                   kNotice, this);
        return;
    }
    if (loaded.rows == 0) {
        ClearDeptFields();
        return;
    }
    const auto value = [&loaded](const QString& column) { return loaded.values.value(column); };
    // A coded column has a partner for its caption: for DeptType the box shows DeptTypeCpt, while
    // the code in DeptType goes into the item, where SaveDeptInfo finds it.
    const auto fill = [&value](QLineEdit* edit, corv::cFieldItem& item, const QString& column) {
        const QString caption = FieldToText(value(column + QStringLiteral("Cpt")), TextKind::Trimmed);
        edit->setText(caption);
        // An empty code stays empty rather than becoming one blank.
        item.Dmcod = trimBlanks(FieldToText(value(column), TextKind::Trimmed));
        item.Dmcpt = trimBlanks(caption);
    };
    fill(txtDeptName, m_DeptNameItem, QStringLiteral("DeptName"));
    fill(txtDeptType, m_DeptTypeItem, QStringLiteral("DeptType"));
    fill(txtDeptKind, m_DeptKindItem, QStringLiteral("DeptKind"));
    for (const auto& [column, edit] : columnBoxes())
        edit->setText(FieldToText(value(column), TextKind::Trimmed));
    gUnitName = trimBlanks(txtDeptName->text());
}

// Changes just the look of the window. The callers keep m_IsEditing in step, otherwise the buttons
// would act differently from what their captions say.
void frmUserUnitSet::SetEditMode(bool on)
{
    for (QLineEdit* coded : {txtDeptName, txtDeptType, txtDeptKind})
        coded->setEnabled(on);
    for (const auto& [column, edit] : columnBoxes())
        edit->setEnabled(on);
    cmdOK->setText(on ? QStringLiteral("保存(&S)") : QStringLiteral("编辑(&E)"));
    cmdExit->setText(on ? QStringLiteral("放弃(&C)") : QStringLiteral("返回(&X)"));
}

// May run repeatedly: on showing, on activation and after the picker. A known unit with no edit
// under way gives the reading mode. An edit under way goes on, and an empty unit name starts one
// at once, since there is nothing to read yet.
void frmUserUnitSet::chooseMode()
{
    if (!gUnitName.isEmpty() && !m_IsEditing) {
        SetEditMode(false);
        cmdExit->setFocus();
    } else {
        SetEditMode(true);
        m_IsEditing = true;
        txtDeptName->setFocus();
    }
}

void frmUserUnitSet::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    chooseMode();
}

void frmUserUnitSet::activated()
{
    chooseMode();
}

void frmUserUnitSet::pickFor(QLineEdit* edit)
{
    corv::cFieldItem* item = edit == txtDeptName ? &m_DeptNameItem
                                : edit == txtDeptType ? &m_DeptTypeItem
                                : edit == txtDeptKind ? &m_DeptKindItem
                                                      : nullptr;
    // Other boxes have no item. The enabled check is needed because an event filter also sees
    // double clicks on a disabled box, which would open the picker in reading mode.
    if (!item || !edit->isEnabled())
        return;
    try {
        velmora::PickCode(edit, *item, sharedConnection(), gSkinPath);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
    // The picker's closing gives the activation back to this window, which
    // chooses the mode again (and so puts the focus into the unit box).
    if (isVisible())
        activateWindow();
    chooseMode();
}

// True ends the handling of an event; false lets it go on to the next filter and the box. Double
// clicks count in the coded boxes, Enter in the boxes that have a key filter.
bool frmUserUnitSet::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return Form::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (edit == txtDeptName || edit == txtDeptType || edit == txtDeptKind) {
            pickFor(edit);
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || edit == txtDeptName || edit == txtDeptType || edit == txtDeptKind)
        return false;
    // Enter moves on in the filtered boxes; their key filters do the rest.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return false;
}

// The rules are in checkDeptInfo. It gets trimmed texts, so a box holding blanks alone counts as
// empty, and for the unit it gets the caption shown, not the code. On failure the focus goes to
// the box that the check names.
bool frmUserUnitSet::ValidateDeptInfo()
{
    const corv::DeptInfoCheck check = corv::checkDeptInfo(
        trimBlanks(txtDeptName->text()), trimBlanks(txtDeptAddr->text()), trimBlanks(txtPostNo->text()));
    if (check.ok())
        return true;
    ui::msgBox(check.message, ui::Buttons::OK, ui::Icon::Information, kNotice, this);
    QLineEdit* focus = check.field == corv::DeptInfoCheck::DeptName ? txtDeptName
                       : check.field == corv::DeptInfoCheck::DeptAddr ? txtDeptAddr
                                                                      : txtPostNo;
    focus->setFocus();
    return false;
}

// False means that several rows exist, which is reported here; a database error leaves as an
// exception for cmdOK_Click to report. The coded columns receive codes, and their captions are not
// handed over.
bool frmUserUnitSet::SaveDeptInfo()
{
    QHash<QString, QString> values;
    values.insert(QStringLiteral("DeptName"), m_DeptNameItem.DmcodText());
    values.insert(QStringLiteral("DeptType"), m_DeptTypeItem.DmcodText());
    values.insert(QStringLiteral("DeptKind"), m_DeptKindItem.DmcodText());
    for (const auto& [column, edit] : columnBoxes())
        values.insert(column, trimBlanks(edit->text()));
    if (corv::DeptInfoStore(sharedConnection()).save(values) == corv::DeptInfoStore::SaveResult::SeveralRows) {
        ui::msgBox(QStringLiteral("局级单位信息表中有多条单位信息，请和系统管理员联系！"), ui::Buttons::OK,
                   ui::Icon::Exclamation, kNotice, this);
        return false;
    }
    // Set after the save has succeeded, so that a failed one leaves chooseMode with the old name.
    gUnitName = trimBlanks(txtDeptName->text());
    return true;
}

// In reading mode a press starts editing; in editing mode it checks and saves. A failed check or
// save returns with m_IsEditing still true, so the entries stay open for correction.
void frmUserUnitSet::cmdOK_Click()
{
    if (!m_IsEditing) {
        SetEditMode(true);
        m_IsEditing = true;
        return;
    }
    if (!ValidateDeptInfo())
        return;
    try {
        if (!SaveDeptInfo())
            return;
    } catch (const std::exception& error) {
        // Nothing was written: the row is saved in one transaction.
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return;
    }
    // The mode must change before the message box opens: when that closes and this window is
    // activated again, chooseMode would otherwise go on editing.
    SetEditMode(false);
    m_IsEditing = false;
    ui::msgBox(QStringLiteral("局级单位信息保存成功！"), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("信息保存"), this);
    const QString code = m_DeptNameItem.DmcodText();
    // An empty gUnitCode takes the new code in the bureau edition and stays empty in another. An
    // equal code just closes the window. A different one, say 01 in use and 02 picked, ends the
    // program after the notice.
    if (gUnitCode.isEmpty()) {
        // A new installation's first unit: records entered from now on carry it.
        if (gEditionType == corv::Edition::Bureau)
            gUnitCode = code;
    } else if (gUnitCode != code) {
        ui::msgBox(QStringLiteral("您对局级单位信息进行了修改，系统将重新启动，启动后请您更改相应人员的主管单位信息！"),
                   ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
        EndProgram(0);
        return;
    }
    closeWindow();
}

// In reading mode this closes the window. While editing it drops the entries by loading the stored
// row again, and the window stays open.
void frmUserUnitSet::cmdExit_Click()
{
    if (!m_IsEditing) {
        closeWindow();
        return;
    }
    try {
        LoadDeptInfo();
        // In the bureau edition the reading mode needs a unit name. Without one, Yes ends the
        // program and No leaves the window in editing mode, so that a unit can still be entered.
        if (!gUnitName.isEmpty() || gEditionType != corv::Edition::Bureau) {
            SetEditMode(false);
            m_IsEditing = false;
            return;
        }
        if (ui::msgBox(QStringLiteral("Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？"),
                       ui::Buttons::YesNo, ui::Icon::Information, kNotice, this)
            == ui::Answer::Yes)
            EndProgram(0);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
}

} // namespace quenby
