#include "review/frmAwoke.h"

#include "core/Clock.h"
#include "error/Error.h"
#include "winkit/ProgramDocuments.h"
#include "review/ReviewWidgets.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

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
constexpr int kProgressTab = 0;
constexpr int kConclusionTab = 1;

// Years from 2006 to the year after the current one, item data the year.
void fillYears(QComboBox* box)
{
    for (int year = 2006; year <= corv::today().year() + 1; ++year)
        box->addItem(QStringLiteral("%1年").arg(year), year);
}

QWidget* listFrame(QWidget* parent, const QString& title, QTreeWidget* list)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(list);
    return frame;
}

} // namespace

frmAwoke::frmAwoke(QWidget* parent) : Form(parent, QStringLiteral("frmAwoke"))
{
    setWindowTitle(kCaption);

    tvDept = new QTreeWidget(this);
    tvDept->setObjectName(QStringLiteral("tvDept"));
    tvDept->setHeaderHidden(true);
    // Long unit names scroll rather than being cut.
    tvDept->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvDept->header()->setStretchLastSection(false);
    auto* unitFrame = new QGroupBox(QStringLiteral("单位列表"), this);
    (new QVBoxLayout(unitFrame))->addWidget(tvDept);
    unitFrame->setFixedWidth(260);

    const QStringList headings = corv::review::reminderListHeadings();
    SSTabAwoke = new QTabWidget(this);
    SSTabAwoke->setObjectName(QStringLiteral("SSTabAwoke"));

    auto* progress = new QWidget(SSTabAwoke);
    cboJZYear = new QComboBox(progress);
    cboJZYear->setObjectName(QStringLiteral("cboJZYear"));
    fillYears(cboJZYear);
    cmdJZQuery = makeButton(progress, "cmdJZQuery", QStringLiteral("查询"));
    cmdPrint_tx = makeButton(progress, "cmdPrint_tx", QStringLiteral("打印"));
    cmdClose = makeButton(progress, "cmdClose", QStringLiteral("结束"));
    lvwJZPerson = makeReportList(progress, "lvwJZPerson", headings);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("提醒时间选择："), progress));
    progressRow->addWidget(cboJZYear);
    progressRow->addStretch();
    progressRow->addWidget(cmdJZQuery);
    progressRow->addWidget(cmdPrint_tx);
    progressRow->addWidget(cmdClose);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addLayout(progressRow);
    progressLayout->addWidget(listFrame(progress, QStringLiteral("需上报进展情况人员一览"), lvwJZPerson), 1);

    auto* conclusion = new QWidget(SSTabAwoke);
    cboJTtime = new QComboBox(conclusion);
    cboJTtime->setObjectName(QStringLiteral("cboJTtime"));
    fillYears(cboJTtime);
    cboJTMonth = new QComboBox(conclusion);
    cboJTMonth->setObjectName(QStringLiteral("cboJTMonth"));
    for (int month = 1; month <= 12; ++month)
        cboJTMonth->addItem(QStringLiteral("%1月").arg(month), month);
    cmdJTQuery = makeButton(conclusion, "cmdJTQuery", QStringLiteral("查询"));
    cmdPrint_jt = makeButton(conclusion, "cmdPrint_jt", QStringLiteral("打印"));
    cmdExit = makeButton(conclusion, "cmdExit", QStringLiteral("结束"));
    lvwJTPerson = makeReportList(conclusion, "lvwJTPerson", headings);
    auto* conclusionRow = new QHBoxLayout;
    conclusionRow->addWidget(new QLabel(QStringLiteral("结题时间选择："), conclusion));
    conclusionRow->addWidget(cboJTtime);
    conclusionRow->addWidget(cboJTMonth);
    conclusionRow->addStretch();
    conclusionRow->addWidget(cmdJTQuery);
    conclusionRow->addWidget(cmdPrint_jt);
    conclusionRow->addWidget(cmdExit);
    auto* conclusionLayout = new QVBoxLayout(conclusion);
    conclusionLayout->addLayout(conclusionRow);
    conclusionLayout->addWidget(listFrame(conclusion, QStringLiteral("需上报结题情况人员一览"), lvwJTPerson), 1);

    SSTabAwoke->addTab(progress, QStringLiteral("进展情况列表"));
    SSTabAwoke->addTab(conclusion, QStringLiteral("结题情况列表"));
    SSTabAwoke->setCurrentIndex(kConclusionTab);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(unitFrame);
    layout->addWidget(SSTabAwoke, 1);
    setFixedSize(960, 560);

    connect(cmdJZQuery, &QPushButton::clicked, this, [this] { QueryAwokePerson(QString()); });
    connect(cmdJTQuery, &QPushButton::clicked, this, [this] { QueryAwokePerson(QString()); });
    connect(tvDept, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            QueryAwokePerson(item->data(0, Qt::UserRole).toString());
    });
    connect(cmdPrint_tx, &QPushButton::clicked, this, [this] { printList(corv::review::ReminderPeriod::Progress); });
    connect(cmdPrint_jt, &QPushButton::clicked, this, [this] { printList(corv::review::ReminderPeriod::Conclusion); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    // One exit button per page: the keys press the shown one.
    addExitButton(cmdClose);
    addExitButton(cmdExit);
}

void frmAwoke::setUp()
{
    FillUnitTree();
    const QDate today = corv::today();
    cboJZYear->setCurrentIndex(cboJZYear->findData(today.year()));
    cboJTtime->setCurrentIndex(cboJTtime->findData(today.year()));
    cboJTMonth->setCurrentIndex(cboJTMonth->findData(today.month()));
    QueryAwokePerson(QString());
    CenterForm(this, true);
    applySkin(this, gSkinPath);
}

void frmAwoke::FillUnitTree()
{
    tvDept->clear();
    try {
        QHash<QString, QTreeWidgetItem*> nodes;
        for (const corv::review::UnitNode& unit : corv::review::unitTree(sharedConnection())) {
            QTreeWidgetItem* parent = unit.parentCode.isEmpty() ? nullptr : nodes.value(unit.parentCode);
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvDept);
            node->setText(0, unit.caption);
            node->setData(0, Qt::UserRole, QStringLiteral("G") + unit.code);
            nodes.insert(unit.code, node);
        }
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    }
}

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
    result->year = cboJTtime->currentData().toInt();
    result->month = cboJTMonth->currentData().toInt();
    return true;
}

void frmAwoke::QueryAwokePerson(const QString& unitKey)
{
    const bool progress = SSTabAwoke->currentIndex() == kProgressTab;
    QTreeWidget* list = progress ? lvwJZPerson : lvwJTPerson;
    corv::review::ReminderPeriod chosen;
    if (!period(progress ? corv::review::ReminderPeriod::Progress : corv::review::ReminderPeriod::Conclusion, &chosen))
        return;
    try {
        fillReportList(list, corv::review::reminderList(sharedConnection(), chosen, unitKey.mid(1)));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
    }
}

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
        button->setEnabled(false);
        corv::review::printReminderList(sharedConnection(), chosen, templatePath, std::move(target));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("表输出"), this);
    }
    button->setEnabled(true);
}

void frmAwoke::closingActions()
{
}

} // namespace quenby
