/*
 * Drives a step-by-step wizard for picking persons and units and naming a package file; derived
 * windows supply the check for each step, the browse action and the finishing work. The
 * constructor builds one frame per step, puts the tick lists into frames 2 and 3, then adds the
 * navigation bar. Next asks leaveStep, takes its target from nextStepFrom and hands it to
 * ShowStep, which swaps the frames and lets UpdateNavButtons store m_CurStep and set the buttons.
 * Both lists share m_Columns, so the matching columns must be set before each fill.
 */
#include "exchange/ExchangeWizard.h"

#include "core/Domain.h"
#include "core/FileChoice.h"
#include "base/MessageText.h"
#include "base/Twips.h"
#include "core/exchange/ExchangePackage.h"
#include "error/Error.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace quenby {

namespace {

using platform::twipsToPixels;

// Sizes named in twips go through twipsToPixels before they reach a widget; the plain numbers in
// the geometry calls below are pixels already.
constexpr int kClientWidthTwips = 9300;
constexpr int kFrameWidthTwips = 9200;
constexpr int kFrameHeightTwips = 6230;
constexpr int kNavHeightTwips = 555;
// A negative x far to the left of the window, where frames are parked while another step is in
// view.
constexpr int kOffStageTwips = -10000;
constexpr int kPictureWidth = 150; // pixels
const QString kPackageFile = QStringLiteral("上报文件");

} // namespace

// The steps list must hold at least five entries: the lists are placed in frames 2 and 3, and
// nextStepFrom can send the user from step 2 to step 4.
ExchangeWizard::ExchangeWizard(QWidget* parent, const QString& className, const QString& designCaption,
                               const QString& wizardTitle, const QList<StepText>& steps,
                               const QString& duplicateTail, int clientHeightTwips)
    : Form(parent, className), m_wizardTitle(wizardTitle), m_duplicateTail(duplicateTail)
{
    setWindowTitle(designCaption);
    // The size comes before the build calls because buildNavigation places the bar and its buttons
    // from width() and height().
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(clientHeightTwips));
    // Frames come first, since buildLists looks up frames 2 and 3 in m_frames.
    buildFrames(steps);
    buildLists();
    buildNavigation();
}

void ExchangeWizard::buildFrames(const QList<StepText>& steps)
{
    for (int i = 0; i < steps.size(); ++i) {
        auto* frame = new QGroupBox(steps.at(i).caption, this);
        frame->setObjectName(QStringLiteral("fraStep%1").arg(i));
        // A little below the top edge, so the frame's caption is not cut.
        frame->setGeometry(twipsToPixels(kOffStageTwips), 6, twipsToPixels(kFrameWidthTwips),
                           twipsToPixels(kFrameHeightTwips) - 4);
        // Each frame starts disabled, which disables its child controls too; ShowStep enables the
        // one it brings into view.
        frame->setEnabled(false);
        frame->hide();
        if (steps.at(i).picture) {
            auto* picture = new QLabel(frame);
            picture->setObjectName(QStringLiteral("picStep%1").arg(i));
            picture->setGeometry(6, 20, kPictureWidth, frame->height() - 28);
            picture->setStyleSheet(QStringLiteral(
                "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db5, stop:1 #a9c8ee);"));
        }
        // The frame must be in m_frames before addHint runs, because addHint finds its parent
        // there by step number.
        m_frames << frame;
        if (!steps.at(i).hint.isEmpty()) {
            // With a picture the hint starts at 150 + 24 = 174 pixels, clear of the picture that
            // ends at 156; without one it starts at 12. The width passed on leaves 12 pixels free
            // at the right either way.
            const int left = steps.at(i).picture ? kPictureWidth + 24 : 12;
            addHint(i, steps.at(i).hint, left, 40, frame->width() - left - 12);
        }
    }
}

QLabel* ExchangeWizard::addHint(int step, const QString& text, int left, int top, int width)
{
    auto* hint = new QLabel(text, m_frames.at(step));
    // The object name carries the step number so that addPathBox can find this label again and
    // move it. A second hint on the same step would share the name.
    hint->setObjectName(QStringLiteral("lblHint%1").arg(step));
    hint->setWordWrap(true);
    hint->setGeometry(left, top, width, 40);
    return hint;
}

void ExchangeWizard::buildNavigation()
{
    auto* picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    const int navHeight = twipsToPixels(kNavHeightTwips);
    picNav->setGeometry(0, height() - navHeight, width(), navHeight);
    auto* line = new QFrame(picNav);
    line->setGeometry(0, 0, width(), 1);
    line->setStyleSheet(QStringLiteral("background: white;"));
    const QString captions[4] = {QStringLiteral("放弃"), QStringLiteral("上一步"), QStringLiteral("下一步"),
                                 QStringLiteral("完成")};
    const int buttonWidth = 80;
    const int gap = 8;
    // Works back from the right edge: four buttons of 80, three gaps of 8 and a margin of 12 make
    // 356 pixels, so the first button starts at width() - 356 and the last one ends 12 pixels
    // before the edge.
    int left = width() - 4 * buttonWidth - 3 * gap - 12;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(captions[i], picNav);
        button->setObjectName(QStringLiteral("cmdNav%1").arg(i + 1));
        button->setGeometry(left, (navHeight - 26) / 2 + 1, buttonWidth, 26);
        left += buttonWidth + gap;
        m_nav[i] = button;
    }
    m_nav[3]->setDefault(true);
    m_nav[3]->setAutoDefault(true);
    connect(m_nav[0], &QPushButton::clicked, this, [this] { cancelClicked(); });
    addExitButton(m_nav[0]);
    connect(m_nav[1], &QPushButton::clicked, this, [this] { backClicked(); });
    connect(m_nav[2], &QPushButton::clicked, this, [this] { nextClicked(); });
    connect(m_nav[3], &QPushButton::clicked, this, [this] {
        // Finish does its work only while ShowStep has allowed it, the same flag that
        // UpdateNavButtons uses to enable the button.
        if (m_CanFinish)
            finishClicked();
    });
}

void ExchangeWizard::buildLists()
{
    // The last three parameters are references to the member pointers, so the call itself sets
    // lvPerson, chkAllPerson and the rest. They must be set before the TickAllList objects below
    // receive them.
    auto makeList = [this](int step, const char* name, const char* allName, const QString& allCaption,
                           const char* counterName, const QString& counterCaption, QTreeWidget*& list,
                           QCheckBox*& all, QLabel*& counter) {
        QGroupBox* frame = m_frames.at(step);
        list = new QTreeWidget(frame);
        list->setObjectName(QLatin1String(name));
        // The list starts at 22 and ends 40 pixels above the frame's bottom, leaving room for the
        // select-all box and counter, which start 32 pixels above it.
        list->setGeometry(10, 22, frame->width() - 20, frame->height() - 62);
        list->setRootIsDecorated(false);
        list->setAllColumnsShowFocus(true);
        list->setUniformRowHeights(true);
        setListCheckBoxes(list, true);
        all = new QCheckBox(allCaption, frame);
        all->setObjectName(QLatin1String(allName));
        // Setting the box here runs no handler, as clicked is not emitted by setChecked. The rows
        // get their ticks later, when fillLists calls the handler after a fill.
        all->setChecked(true);
        all->setGeometry(frame->width() - 110, frame->height() - 32, 100, 22);
        counter = new QLabel(counterCaption, frame);
        counter->setObjectName(QLatin1String(counterName));
        counter->setGeometry(12, frame->height() - 32, 200, 22);
    };
    makeList(2, "lvPerson", "chkAllPerson", QStringLiteral("全部人员"), "lblSta", QStringLiteral("被选中的人数："),
             lvPerson, chkAllPerson, lblSta);
    makeList(3, "lvDept", "chkAllDept", QStringLiteral("全部单位"), "LblDeptNum", QStringLiteral("被选中的单位数："),
             lvDept, chkAllDept, LblDeptNum);

    // A person stays ticked only when no ticked person has the same name,
    // sex and birth date.
    m_personTicks = std::make_unique<TickAllList>(
        lvPerson, chkAllPerson, lblSta,
        [](int ticked, bool) { return QString::number(ticked) + QStringLiteral("个人被选中"); },
        [this](QTreeWidgetItem* row, bool byHand) { return CheckDuplicatePerson(row, byHand); });
    // No row check is passed for units, so the duplicate rule applies to persons alone.
    m_unitTicks = std::make_unique<TickAllList>(
        lvDept, chkAllDept, LblDeptNum,
        [](int ticked, bool) { return QString::number(ticked) + QStringLiteral("个单位被选中"); });
    connect(chkAllPerson, &QCheckBox::clicked, this, [this] { chkAllPerson_Click(); });
    connect(chkAllDept, &QCheckBox::clicked, this, [this] { chkAllDept_Click(); });
    // Connected after m_personTicks is created, because the handler uses it on every change of a
    // row.
    connect(lvPerson, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { m_personTicks->rowChanged(item, column); });
    connect(lvDept, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { m_unitTicks->rowChanged(item, column); });
    lvPerson->header()->setSectionsClickable(true);
    // Qt numbers header sections from 0 while lvPerson_ColumnClick counts from 1, hence the added
    // one.
    connect(lvPerson->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { lvPerson_ColumnClick(section + 1); });
}

// Brings one step into view. A number outside the range is ignored, so Back on step 0, which asks
// for step -1, changes nothing.
void ExchangeWizard::ShowStep(int step)
{
    if (step < 0 || step > lastStep())
        return;
    // Finish is allowed on reaching the last step and withdrawn on the step before it; other steps
    // leave the flag as it was. This must be settled before UpdateNavButtons reads it. With six
    // steps, showing 5 allows Finish and going back to 4 withdraws it.
    if (step == lastStep() - 1)
        m_CanFinish = false;
    if (step == lastStep())
        m_CanFinish = true;
    // m_CurStep still names the step being left here; UpdateNavButtons stores the new number at
    // the end.
    QGroupBox* current = m_frames.at(m_CurStep);
    current->setEnabled(false);
    // When the step is shown again, as setUp does with step 0, the frame is not moved away or
    // hidden, just disabled and enabled again.
    if (step != m_CurStep) {
        current->move(twipsToPixels(kOffStageTwips), current->y());
        current->hide();
    }
    QGroupBox* next = m_frames.at(step);
    next->move(3, next->y());
    next->setEnabled(true);
    next->show();
    SetStepCaption(step);
    UpdateNavButtons(step);
}

QWidget* ExchangeWizard::firstFocus() const
{
    // The base class may pick a control outside the shown frame, such as a navigation button, so
    // its choice counts at first only if it lies within the current step.
    QWidget* first = Form::firstFocus();
    if (first && m_frames.at(m_CurStep)->isAncestorOf(first))
        return first;
    // Next is tried before Finish; on the last step Next is disabled, so the focus falls to
    // Finish.
    for (QPushButton* button : {m_nav[2], m_nav[3]}) {
        if (button->isEnabled())
            return button;
    }
    return first;
}

void ExchangeWizard::SetStepCaption(int step)
{
    // The frame's title becomes part of the window title, so message boxes using captionTitle also
    // name the step they arose in.
    setWindowTitle(m_wizardTitle + QStringLiteral(" - ") + m_frames.at(step)->title());
}

void ExchangeWizard::UpdateNavButtons(int step)
{
    // Stores the step number that Next, Back and firstFocus start from, so a step change has to
    // pass through here.
    m_CurStep = step;
    if (step == 0) {
        m_nav[1]->setEnabled(false);
        m_nav[2]->setEnabled(true);
    } else if (step == lastStep()) {
        m_nav[2]->setEnabled(false);
        m_nav[1]->setEnabled(true);
    } else {
        m_nav[1]->setEnabled(true);
        m_nav[2]->setEnabled(true);
    }
    m_nav[3]->setEnabled(m_CanFinish);
    m_nav[0]->setEnabled(true);
}

void ExchangeWizard::SetPersonColumns()
{
    // Name, sex and birth date must stay the first three columns in this order:
    // CheckDuplicatePerson compares cell texts 0, 1 and 2.
    m_Columns = {{QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed, 1.5},
                 {QStringLiteral("性别"), QStringLiteral("A0104"), TextKind::Trimmed, 0.8},
                 {QStringLiteral("出生日期"), QStringLiteral("A0106"), TextKind::Date, 2},
                 {QStringLiteral("工作单位"), QStringLiteral("A0114"), TextKind::Trimmed, 5},
                 {QStringLiteral("现任行政职务"), QStringLiteral("A0123"), TextKind::Trimmed, 3}};
}

void ExchangeWizard::SetUnitColumns()
{
    m_Columns = {{QStringLiteral("单位名称"), QStringLiteral("B0101"), TextKind::Trimmed, 2},
                 {QStringLiteral("单位类别"), QStringLiteral("B0102"), TextKind::Trimmed, 2},
                 {QStringLiteral("通讯地址"), QStringLiteral("B0105"), TextKind::Trimmed, 2.5},
                 {QStringLiteral("邮编"), QStringLiteral("B0106"), TextKind::Trimmed, 1.5},
                 {QStringLiteral("单位职工总数"), QStringLiteral("B0113"), TextKind::Trimmed, 2}};
}

int ExchangeWizard::nextStepFrom(int step) const
{
    // The bureau edition goes from the persons in step 2 to the units in step 3; any other edition
    // goes straight to step 4.
    if (step == 2)
        return gEditionType == corv::Edition::Bureau ? 3 : 4;
    return step + 1;
}

void ExchangeWizard::setUp()
{
    Occurerror = false;
    // ShowStep does not touch this flag for a first step that is neither the last nor the one
    // before it, so it is cleared here.
    m_CanFinish = false;
    SetPersonColumns();
    for (QGroupBox* frame : std::as_const(m_frames))
        frame->move(twipsToPixels(kOffStageTwips), frame->y());
    // Set before ShowStep so that the call treats step 0 as the current frame rather than taking
    // another one off stage.
    m_CurStep = 0;
    ShowStep(0);
    applySkin(this, gSkinPathNoFrame);
}

void ExchangeWizard::nextClicked()
{
    if (m_CurStep >= lastStep())
        return;
    // A refused check leaves the user on the same step; leaveStep has to say why, as nothing is
    // shown here.
    if (leaveStep(m_CurStep))
        ShowStep(nextStepFrom(m_CurStep));
}

// The wizard keeps one path box and one browse button; a second call would redirect both pointers
// to the new controls.
void ExchangeWizard::addPathBox(int step, int top, const QString& browseCaption, int browseWidth)
{
    QGroupBox* frame = m_frames.at(step);
    txtFileDir = new QLineEdit(frame);
    txtFileDir->setObjectName(QStringLiteral("txtFileDir"));
    txtFileDir->setGeometry(twipsToPixels(3240) - 40, top, twipsToPixels(4680), 25);
    cmdBrowse = new QPushButton(browseCaption, frame);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(txtFileDir->geometry().right() + 8, txtFileDir->y(), browseWidth, 25);
    // The hint goes 44 pixels above the box and is 40 high, leaving a gap of 4, so a top below 44
    // would push it out of the frame. A step without a hint has no label to find.
    if (QLabel* hint = frame->findChild<QLabel*>(QStringLiteral("lblHint%1").arg(step)))
        hint->setGeometry(txtFileDir->x(), txtFileDir->y() - 44, txtFileDir->width() + browseWidth + 8, 40);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
}

// Needs addPathBox to have been called, as the box and button are used without a null check. Each
// refusal returns at once, so the user sees one message at a time.
bool ExchangeWizard::checkPackagePath(const QString& unsplittable, bool fileMustExist)
{
    const QString title = captionTitle();
    const QString path = txtFileDir->text().trimmed();
    QString folder, file, extension;
    // Folders are caught before the split; a folder name without a dot would otherwise be reported
    // as a path that cannot be split.
    if (corv::IsFolder(path)) {
        message(fileMustExist ? corv::FolderNotFileText(path, kPackageFile) : corv::FolderNotTargetText(path, kPackageFile),
                title, int(ui::Icon::Information));
        cmdBrowse->setFocus();
        return false;
    }
    if (!splitPackagePath(path, folder, file, extension)) {
        message(unsplittable, title, int(ui::Icon::Information));
        cmdBrowse->setFocus();
        return false;
    }
    // From here on a refusal also empties the box, whereas the two refusals above leave the typed
    // path for correction.
    auto refuse = [&](const QString& text) {
        message(text, title, int(ui::Icon::Information));
        txtFileDir->clear();
        cmdBrowse->setFocus();
        return false;
    };
    // For an import no separate folder test is needed, since FileExists below checks the whole
    // path.
    if (!fileMustExist && (folder.isEmpty() || !FolderExists(folder)))
        return refuse(QStringLiteral("请指定一个存在的文件夹!"));
    if (!IsValidFileName(file))
        return refuse(QStringLiteral("请输入合法的文件名!"));
    if (fileMustExist && !FileExists(path))
        return refuse(QStringLiteral("请指定一个存在的文件名!"));
    // Letter case does not matter: "data.arj" and "data.ARJ" both compare as ".ARJ", while
    // "data.zip" becomes ".ZIP" and is refused.
    if ((QLatin1Char('.') + extension).toUpper() != QLatin1String(".ARJ"))
        return refuse(QStringLiteral("请输入合法的文件扩展名！"));
    return true;
}

bool ExchangeWizard::fillLists(const std::function<bool()>& persons, const std::function<bool()>& units)
{
    // The columns are set before the callback runs, and replaced before the second one. If the
    // unit fill fails, the person list stays filled and m_Columns holds the unit columns.
    SetPersonColumns();
    if (!persons())
        return false;
    // Applies the select-all box to the rows just added; without this call the new rows would not
    // follow the box.
    chkAllPerson_Click();
    SetUnitColumns();
    if (!units())
        return false;
    chkAllDept_Click();
    return true;
}

void ExchangeWizard::cancelClicked()
{
    closeWindow();
}

void ExchangeWizard::backClicked()
{
    ShowStep(m_CurStep - 1);
}

bool ExchangeWizard::splitPackagePath(const QString& path, QString& folder, QString& file, QString& extension)
{
    return SplitFilePath(path, folder, file, extension, true);
}

void ExchangeWizard::message(const QString& text, const QString& title, int icon)
{
    ui::msgBox(text, ui::Buttons::OK, ui::Icon(icon), title, this);
}

void ExchangeWizard::showNotice(const corv::exchange::Notice& notice)
{
    if (!notice.isEmpty())
        ui::msgBox(notice.text, ui::Buttons::OK, notice.icon, notice.title, this);
}

void ExchangeWizard::showFailure(const std::exception& error)
{
    ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, captionTitle(), this);
}

KeyCollection ExchangeWizard::checkedKeys(QTreeWidget* list) const
{
    KeyCollection keys;
    CollectCheckedKeys(list, keys);
    return keys;
}

// Returns true when the row may stay ticked. Cells are compared after trimming, so " A" equals
// "A", and two blank birth dates count as equal.
bool ExchangeWizard::CheckDuplicatePerson(QTreeWidgetItem* given, bool showMessage)
{
    // The row itself, not its key: rows without a key have none to tell them apart.
    if (!given)
        return true;
    const QString name = given->text(0).trimmed();
    const QString sex = given->text(1).trimmed();
    const QString birth = given->text(2).trimmed();
    for (int i = 0; i < lvPerson->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvPerson->topLevelItem(i);
        // Unticked rows do not conflict, and the given row is passed over because it would always
        // match itself.
        if (row == given || row->checkState(0) != Qt::Checked)
            continue;
        if (row->text(0).trimmed() == name && row->text(1).trimmed() == sex && row->text(2).trimmed() == birth) {
            // The message gives the key of the row already ticked, not of the one being tried. The
            // flag is set for a tick by hand; otherwise the row is turned down silently.
            if (showMessage)
                ui::msgBox(QStringLiteral("当前人员与编号为 ") + platform::shortForMessage(itemKey(row))
                               + QStringLiteral(" 的人同名同性同出生日期，并且该人员已经被选中！\n\r") + m_duplicateTail,
                           ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("人员选择"), this);
            return false;
        }
    }
    return true;
}

void ExchangeWizard::chkAllPerson_Click()
{
    m_personTicks->allClicked();
}

void ExchangeWizard::chkAllDept_Click()
{
    m_unitTicks->allClicked();
}

void ExchangeWizard::lvPerson_ColumnClick(int column)
{
    // Clicking the same column again reverses the order, and another column starts ascending.
    // m_sortColumn begins at -1, so a first click on column 1 stores 0 and sorts ascending; a
    // second click sorts descending.
    if (m_sortColumn == column - 1) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = column - 1;
        m_sortOrder = Qt::AscendingOrder;
    }
    lvPerson->sortItems(m_sortColumn, m_sortOrder);
    lvPerson->header()->setSortIndicatorShown(true);
    lvPerson->header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

} // namespace quenby
