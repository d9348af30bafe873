/*
 * Lists the persons whose progress or conclusion report is due, on two tab pages built by the same
 * layout function. A query from a button or from a click in the unit tree ends in
 * QueryAwokePerson, which takes the list and the kind of period from the tab shown. period() turns
 * the combo boxes into a ReminderPeriod for both querying and printing. Unit keys carry a
 * one-letter prefix that FillUnitTree adds and QueryAwokePerson strips. setUp fills the tree and
 * selects the current year and month before it runs the first query.
 */
#include "review/frmAwoke.h"

#include "core/Clock.h"
#include "core/Keys.h"
#include "error/Error.h"
#include "winkit/ProgramDocuments.h"
#include "review/ReviewWidgets.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("提醒管理");
const QString kProgressTemplate = QStringLiteral("WordMod/Corvessa工作项目进展人员提示表.docx");
const QString kConclusionTemplate = QStringLiteral("WordMod/Corvessa工作项目结题人员提示表.docx");
// These indexes must match the order of the addTab calls in the constructor, because
// QueryAwokePerson compares the current tab with them.
constexpr int kProgressTab = 0;
constexpr int kConclusionTab = 1;

// Years from 2006 to the year after the current one, item data the year.
void fillYears(QComboBox* box)
{
    // The item data is what period() reads and setUp searches for; the text is for display. With
    // today in 2024 the entries run from 2006 to 2025. With a clock set before 2005 the box stays
    // empty, and period() then reports that nothing is chosen.
    for (int year = 2006; year <= corv::today().year() + 1; ++year)
        box->addItem(QStringLiteral("%1年").arg(year), year);
}

QWidget* listFrame(QWidget* parent, const QString& title, QTreeWidget* list)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    // The list was created on the page; adding it to this layout makes the frame its parent.
    layout->addWidget(list);
    return frame;
}

// A part of a tab page that the window keeps: the member it goes to, and
// its name.
template <typename T>
struct PagePart {
    // A reference to the pointer, so that layReminderPage can set the window's own member, which
    // needs no value beforehand.
    T*& widget;
    const char* name;
};

// Lays out a tab page: the label and the period boxes (made on the page
// already), the query, print and exit buttons at the right, and below them
// the list of persons in its frame.
void layReminderPage(QWidget* page, const QString& periodLabel, std::initializer_list<QComboBox*> periodBoxes,
                     const QString& listTitle, PagePart<QPushButton> query, PagePart<QPushButton> print,
                     PagePart<QPushButton> exit, PagePart<QTreeWidget> list)
{
    // The window's members get their widgets here, so the constructor can connect them only after
    // the page has been laid out.
    query.widget = makeButton(page, query.name, QStringLiteral("查询"));
    print.widget = makeButton(page, print.name, QStringLiteral("打印"));
    exit.widget = makeButton(page, exit.name, QStringLiteral("结束"));
    list.widget = makeReportList(page, list.name, corv::review::reminderListHeadings());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(periodLabel, page));
    for (QComboBox* box : periodBoxes)
        row->addWidget(box);
    platform::addButtonsAtRight(row, {query.widget, print.widget, exit.widget});
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(listFrame(page, listTitle, list.widget), 1);
}

} // namespace

// Builds both pages first and connects the signals afterwards, since the buttons and lists do not
// exist until layReminderPage has run. The combo boxes are made earlier because they are passed in
// as finished widgets.
frmAwoke::frmAwoke(QWidget* parent) : Form(parent, QStringLiteral("frmAwoke"))
{
    setWindowTitle(kCaption);

    tvDept = new QTreeWidget(this);
    tvDept->setObjectName(QStringLiteral("tvDept"));
    tvDept->setHeaderHidden(true);
    // Long unit names scroll rather than being cut.
    tvDept->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The tree's one column is also its last, and a stretched last section overrides the resize
    // mode set above.
    tvDept->header()->setStretchLastSection(false);
    auto* unitFrame = new QGroupBox(QStringLiteral("单位列表"), this);
    (new QVBoxLayout(unitFrame))->addWidget(tvDept);
    unitFrame->setFixedWidth(260);

    SSTabAwoke = new QTabWidget(this);
    SSTabAwoke->setObjectName(QStringLiteral("SSTabAwoke"));

    auto* progress = new QWidget(SSTabAwoke);
    cboJZYear = new QComboBox(progress);
    cboJZYear->setObjectName(QStringLiteral("cboJZYear"));
    fillYears(cboJZYear);
    layReminderPage(progress, QStringLiteral("提醒时间选择："), {cboJZYear}, QStringLiteral("需上报进展情况人员一览"),
                    {cmdJZQuery, "cmdJZQuery"}, {cmdPrint_tx, "cmdPrint_tx"}, {cmdClose, "cmdClose"},
                    {lvwJZPerson, "lvwJZPerson"});

    auto* conclusion = new QWidget(SSTabAwoke);
    cboJTtime = new QComboBox(conclusion);
    cboJTtime->setObjectName(QStringLiteral("cboJTtime"));
    fillYears(cboJTtime);
    cboJTMonth = new QComboBox(conclusion);
    cboJTMonth->setObjectName(QStringLiteral("cboJTMonth"));
    for (int month = 1; month <= 12; ++month)
        cboJTMonth->addItem(QStringLiteral("%1月").arg(month), month);
    layReminderPage(conclusion, QStringLiteral("结题时间选择："), {cboJTtime, cboJTMonth},
                    QStringLiteral("需上报结题情况人员一览"), {cmdJTQuery, "cmdJTQuery"}, {cmdPrint_jt, "cmdPrint_jt"},
                    {cmdExit, "cmdExit"}, {lvwJTPerson, "lvwJTPerson"});

    SSTabAwoke->addTab(progress, QStringLiteral("进展情况列表"));
    SSTabAwoke->addTab(conclusion, QStringLiteral("结题情况列表"));
    // Decides which list the first query in setUp fills. Changing the tab starts no query, so the
    // progress list stays empty until it is asked for.
    SSTabAwoke->setCurrentIndex(kConclusionTab);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(unitFrame);
    layout->addWidget(SSTabAwoke, 1);
    setFixedSize(960, 560);

    // Both query buttons make the same call without a unit key. That works because each button
    // sits on its own page and the shown page selects the list.
    connect(cmdJZQuery, &QPushButton::clicked, this, [this] { QueryAwokePerson(QString()); });
    connect(cmdJTQuery, &QPushButton::clicked, this, [this] { QueryAwokePerson(QString()); });
    connect(tvDept, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            QueryAwokePerson(item->data(0, Qt::UserRole).toString());
    });
    // Printing gets the kind from the button itself and does not look at the current tab.
    connect(cmdPrint_tx, &QPushButton::clicked, this, [this] { printList(corv::review::ReminderPeriod::Progress); });
    connect(cmdPrint_jt, &QPushButton::clicked, this, [this] { printList(corv::review::ReminderPeriod::Conclusion); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    // One exit button per page: the keys press the shown one.
    addExitButton(cmdClose);
    addExitButton(cmdExit);
}

// The period boxes must be set before the query, which returns without filling a list when a box
// it needs has no selection. findData yields -1 for a year that is not in the list, which clears
// the box.
void frmAwoke::setUp()
{
    FillUnitTree();
    const QDate today = corv::today();
    cboJZYear->setCurrentIndex(cboJZYear->findData(today.year()));
    cboJTtime->setCurrentIndex(cboJTtime->findData(today.year()));
    cboJTMonth->setCurrentIndex(cboJTMonth->findData(today.month()));
    QueryAwokePerson(QString());
    applySkin(this, gSkinPath);
}

// Builds the tree in one pass, with a hash from unit code to node for finding parents. A parent
// must come before its children in the result: a unit whose parent code is empty or not yet known
// becomes a top-level node.
void frmAwoke::FillUnitTree()
{
    tvDept->clear();
    try {
        QHash<QString, QTreeWidgetItem*> nodes;
        for (const corv::review::UnitNode& unit : corv::review::unitTree(sharedConnection())) {
            QTreeWidgetItem* parent = unit.parentCode.isEmpty() ? nullptr : nodes.value(unit.parentCode);
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvDept);
            node->setText(0, unit.caption);
            // The key is "G" plus the code, so unit "12" is stored as "G12". QueryAwokePerson
            // drops the first character again, and the two places must change together.
            node->setData(0, Qt::UserRole, QStringLiteral("G") + unit.code);
            nodes.insert(unit.code, node);
        }
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    }
}

// Reads the period from the boxes of the given kind. False means that a needed box has no
// selection and the result is incomplete, with just its kind set. The progress kind leaves the
// month untouched.
bool frmAwoke::period(corv::review::ReminderPeriod::Kind kind, corv::review::ReminderPeriod* result) const
{
    result->kind = kind;
    if (kind == corv::review::ReminderPeriod::Progress) {
        if (cboJZYear->currentIndex() < 0)
            return false;
        result->year = cboJZYear->currentData().toInt();
        return true;
    }
    if (cboJTtime->currentIndex() < 0 || cboJTMonth->currentIndex() < 0)
        return false;
    // The item data holds the bare number, so "2024年" gives 2024 and "3月" gives 3.
    result->year = cboJTtime->currentData().toInt();
    result->month = cboJTMonth->currentData().toInt();
    return true;
}

// Refills the list on the shown tab for its period. An empty key, as the query buttons pass it,
// stays empty after mid(1) and hands on an empty unit code.
void frmAwoke::QueryAwokePerson(const QString& unitKey)
{
    const bool progress = SSTabAwoke->currentIndex() == kProgressTab;
    QTreeWidget* list = progress ? lvwJZPerson : lvwJTPerson;
    corv::review::ReminderPeriod chosen;
    // Leaves the list as it is, without a message; printList does ask the user for the missing
    // period.
    if (!period(progress ? corv::review::ReminderPeriod::Progress : corv::review::ReminderPeriod::Conclusion, &chosen))
        return;
    try {
        fillReportList(list, corv::review::reminderList(sharedConnection(), chosen, unitKey.mid(1)));
        // Asked with the same period and unit as the list, so the notice matches what is shown.
        // The list is filled first and stays filled if this second query fails.
        const QStringList leftOut = corv::review::reminderLeftOut(sharedConnection(), chosen, unitKey.mid(1));
        if (!leftOut.isEmpty())
            ui::msgBox(corv::RepeatedKeyNotice(corv::ListKind::Persons, leftOut, QStringLiteral("列入提醒名单")),
                       ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    }
}

// Prints from the database for the chosen period. The rows on screen are not read, and a unit
// clicked in the tree is not passed on.
void frmAwoke::printList(corv::review::ReminderPeriod::Kind kind)
{
    const bool progress = kind == corv::review::ReminderPeriod::Progress;
    corv::review::ReminderPeriod chosen;
    if (!period(kind, &chosen)) {
        ui::msgBox(progress ? QStringLiteral("请您输入进展年份！") : QStringLiteral("请您输入结题时间！"), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("注意"), this);
        return;
    }
    QPushButton* button = progress ? cmdPrint_tx : cmdPrint_jt;
    try {
        corv::output::OutputTarget target = documentsTarget();
        const QString templatePath = programFile(progress ? kProgressTemplate : kConclusionTemplate);
        // Disabled during the output so that a second click cannot start another print. The target
        // and the template path are fetched before this.
        button->setEnabled(false);
        corv::review::printReminderList(sharedConnection(), chosen, templatePath, std::move(target));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("表输出"), this);
    }
    // Placed after the try block, so the button comes back after success and after a reported
    // failure alike.
    button->setEnabled(true);
}

void frmAwoke::closingActions()
{
}

} // namespace quenby
