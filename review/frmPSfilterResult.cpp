/*
 * Turns the year box and two combo boxes into a ResultFilter, queries the review results over the
 * shared connection and shows one numbered tree row per record. The constructor builds the widgets
 * and wires the buttons; setUp puts in the starting values, runs the first query and then lets the
 * combo boxes trigger further ones. The sheet output takes nothing from the list on screen but
 * runs a query of its own. Both queries report a std::exception in a message box instead of
 * passing it on to the event loop.
 */
#include "review/frmPSfilterResult.h"

#include "core/Clock.h"
#include "core/Domain.h"
#include "core/output/SheetWriter.h"
#include "core/review/ReviewResults.h"
#include "core/review/ReviewText.h"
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
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("申报资格审查结果");
// Counted with the 序号 column as 0, so it is entry 10 of a row's values(). A column inserted before
// 是否符合申报条件 in the header list moves this number too.
constexpr int kMarkColumn = 11;

} // namespace

frmPSfilterResult::frmPSfilterResult(QWidget* parent) : Form(parent, QStringLiteral("frmPSfilterResult"))
{
    setWindowTitle(kCaption);

    txtSHYear = makeDigitsBox(this, "txtSHYear", 4);
    txtSHYear->setFixedWidth(60);
    cboIsTongGuo = new QComboBox(this);
    cboIsTongGuo->setObjectName(QStringLiteral("cboIsTongGuo"));
    // The number beside an entry goes into the filter as text, "11" or "12". The 0 of the first
    // entry is not read, because index 0 leaves the mark unset.
    cboIsTongGuo->addItem(QStringLiteral("全部"), 0);
    cboIsTongGuo->addItem(QStringLiteral(" 是"), 11);
    cboIsTongGuo->addItem(QStringLiteral(" 否"), 12);
    cboA0136 = new QComboBox(this);
    cboA0136->setObjectName(QStringLiteral("cboA0136"));
    const QStringList categories{QStringLiteral("全部"), QStringLiteral("A类"), QStringLiteral("B类"),
                                 QStringLiteral("C类"), QStringLiteral("D类"), QStringLiteral("E类")};
    // Each entry carries its own index as data, from which the query builds the category code, so
    // the order of this list matters.
    for (int i = 0; i < categories.size(); ++i)
        cboA0136->addItem(categories.at(i), i);
    cmdQuery = makeButton(this, "cmdQuery", QStringLiteral("查询"));
    cmdResultList = makeButton(this, "cmdResultList", QStringLiteral("审查结果一览表"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));

    auto* frame = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* conditions = new QHBoxLayout(frame);
    conditions->addWidget(new QLabel(QStringLiteral("申报年份："), frame));
    conditions->addWidget(txtSHYear);
    conditions->addSpacing(12);
    conditions->addWidget(new QLabel(QStringLiteral("符合申报条件："), frame));
    conditions->addWidget(cboIsTongGuo);
    conditions->addSpacing(12);
    conditions->addWidget(new QLabel(QStringLiteral("资助类别："), frame));
    conditions->addWidget(cboA0136);
    platform::addButtonsAtRight(conditions, {cmdQuery, cmdResultList, cmdExit});

    lsvPSfilterResult = makeReportList(
        this, "lsvPSfilterResult",
        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("年龄"), QStringLiteral("主管单位"),
         QStringLiteral("工作单位"), QStringLiteral("学位"), QStringLiteral("职称级别"), QStringLiteral("职务级别"),
         QStringLiteral("资助类别"), QStringLiteral("项目名称"), QStringLiteral("申报金额"),
         QStringLiteral("是否符合申报条件"), QStringLiteral("不符合申报条件的原因")});
    // The same columns are centred again for each row in QueryFilterResult; the two lists have to
    // agree.
    for (int c : {1, 2, 5})
        lsvPSfilterResult->headerItem()->setTextAlignment(c, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(lsvPSfilterResult, 1);
    setFixedSize(900, 560);

    connect(cmdQuery, &QPushButton::clicked, this, &frmPSfilterResult::QueryFilterResult);
    connect(cmdResultList, &QPushButton::clicked, this, &frmPSfilterResult::cmdResultList_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

void frmPSfilterResult::setUp()
{
    txtSHYear->setText(QString::number(corv::today().year()));
    cboIsTongGuo->setCurrentIndex(0);
    cboA0136->setCurrentIndex(0);
    // Setting an index from code does not emit activated, so the first query needs this explicit
    // call.
    QueryFilterResult();
    // A choice in either list queries at once; typing a year does not.
    connect(cboIsTongGuo, &QComboBox::activated, this, &frmPSfilterResult::QueryFilterResult, Qt::UniqueConnection);
    // UniqueConnection keeps a repeated setUp from connecting twice, which would run two queries
    // for one choice.
    connect(cboA0136, &QComboBox::activated, this, &frmPSfilterResult::QueryFilterResult, Qt::UniqueConnection);
    applySkin(this, gSkinPath);
}

void frmPSfilterResult::QueryFilterResult()
{
    corv::review::ResultFilter filter;
    filter.year = txtSHYear->text().trimmed();
    if (cboIsTongGuo->currentIndex() > 0)
        filter.mark = cboIsTongGuo->currentData().toString();
    // The code is the index with a zero in front: C类 at index 3 gives "03". With 全部 chosen the
    // category stays unset.
    if (cboA0136->currentIndex() > 0)
        filter.category = QStringLiteral("0") + cboA0136->currentData().toString();

    // Cleared before the query, so a failed one leaves an empty list rather than rows of the
    // former filter. The headers survive clear().
    lsvPSfilterResult->clear();
    try {
        const auto rows = corv::review::reviewResults(sharedConnection(), filter, corv::today());
        // Rows are gathered first and handed over in one call, which spares the tree an update per
        // row.
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < rows.size(); ++i) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::number(i + 1));
            // The key counts from 0 while the visible number counts from 1: the row shown as 1
            // holds "A0".
            item->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(i));
            const QVariantList values = rows.at(i).values();
            for (int c = 0; c < values.size(); ++c) {
                // Column 0 is taken by the running number, so value 0 goes into column 1 and value
                // 10 into the mark column.
                const int column = c + 1;
                const QVariant& value = values.at(c);
                // A missing value, a missing mark too, is an empty cell.
                if (column == kMarkColumn && !value.isNull()) {
                    item->setText(column, corv::review::markText(value, QStringLiteral("未审查")));
                    // Failed is red and any mark other than failed or passed is blue; a passed one
                    // keeps the list's default colour.
                    const QString mark = value.toString();
                    if (mark == corv::ReviewMark::Failed)
                        item->setForeground(column, Qt::red);
                    else if (mark != corv::ReviewMark::Passed)
                        item->setForeground(column, Qt::blue);
                } else {
                    item->setText(column, corv::review::valueText(value));
                }
            }
            for (int c : {1, 2, 5})
                item->setTextAlignment(c, Qt::AlignCenter);
            items.append(item);
        }
        lsvPSfilterResult->addTopLevelItems(items);
        sizeListColumns(lsvPSfilterResult);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
}

void frmPSfilterResult::cmdResultList_Click()
{
    try {
        corv::output::SheetWriter writer(documentsTarget());
        writer.OpenSheet(statisticsWorkbook(), 3);
        // Every application record, whatever the list shows.
        const auto rows = corv::review::reviewResults(sharedConnection(), corv::review::ResultFilter{}, corv::today());
        // Records start in sheet row 3. Record 0 fills row 3 and EndRow receives 4, the row that
        // the next record will use.
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList line = corv::review::sheetLine(rows.at(i));
            for (int c = 0; c < line.size(); ++c)
                writer.SetCell(i + 3, c + 1, line.at(c));
            writer.EndRow(i + 4);
        }
        // The two rows directly after the last record: five records end in row 7, giving 8 and 9.
        // Without records it is 3 and 4.
        writer.EndList(int(rows.size()) + 3, int(rows.size()) + 4);
        writer.Show();
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("审查一览表输出"), this);
    }
}

void frmPSfilterResult::keyPressEvent(QKeyEvent* event)
{
    // Enter moves the focus on as Tab does and is not handed to Form; all other keys are.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    Form::keyPressEvent(event);
}

// Overrides the Form hook with nothing, so closing this window runs no closing steps of its own.
void frmPSfilterResult::closingActions()
{
}

} // namespace quenby
