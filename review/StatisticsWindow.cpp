/*
 * Runs a statistics report whose grid, sheet number and calculation are handed in by the derived
 * window. setUp loads the year list, cmdTongji_Click turns the chosen unit and year into a filter,
 * calls the calculation and shows its figures, and cmdPrint_Click copies the boxes into the
 * workbook. The boxes are the only store of the figures between computing and printing. Selecting
 * a year also rewrites the heading, which later becomes part of the printed title.
 */
#include "review/StatisticsWindow.h"

#include "core/Keys.h"
#include "core/output/SheetWriter.h"
#include "core/review/Statistics.h"
#include "error/Error.h"
#include "winkit/ProgramDocuments.h"
#include "review/ReviewWidgets.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

StatisticsWindow::StatisticsWindow(const QString& className, const QString& caption, const QString& title,
                                   const QList<corv::review::FigureRow>& grid, int sheet, Compute compute)
    // A fixed window: each report sets its size.
    : Form(nullptr, className), m_caption(caption), m_grid(grid), m_sheet(sheet), m_compute(std::move(compute))
{
    setWindowTitle(caption);
    // m_unit holds the code behind txtDept: the box shows the caption, while cmdTongji_Click takes
    // the code from the item.
    m_unit.CodeTable = QStringLiteral("RZQ93");

    // Placeholder that stands until the first year is selected.
    lblYear = new QLabel(QStringLiteral("XXXX"), this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    for (QLabel* label : {lblYear, lblTitle}) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.5);
        label->setFont(font);
    }
    txtDept = makeCodedBox(this, "txtDept", m_unit);
    txtDept->setMinimumWidth(220);
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setMinimumWidth(90);
    cmdTongji = makeButton(this, "cmdTongji", QStringLiteral("统计(&T)"));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("打印(&P)"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("返回(&X)"));

    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(lblYear);
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    // Without a gap the two labels read as one heading: "2008" followed by a title that starts
    // with "年".
    titleRow->setSpacing(0);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("单位："), this));
    filterRow->addWidget(txtDept);
    filterRow->addSpacing(12);
    filterRow->addWidget(new QLabel(QStringLiteral("年份："), this));
    filterRow->addWidget(cboYear);
    platform::addButtonsAtRight(filterRow, {cmdTongji, cmdPrint, cmdExit});

    auto* frame = new QGroupBox(this);
    auto* figures = new QGridLayout(frame);
    // The boxes become children of the frame, not of the window; the later lookups still reach
    // them because findChild searches the whole subtree.
    layoutFigureGrid(figures, frame, grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addLayout(filterRow);
    layout->addWidget(frame, 1);

    connect(cboYear, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the selection is cleared; the heading then keeps its text.
        if (index >= 0)
            lblYear->setText(cboYear->itemText(index));
    });
    connect(cmdTongji, &QPushButton::clicked, this, &StatisticsWindow::cmdTongji_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &StatisticsWindow::cmdPrint_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

// Loads the years and selects the first entry; no figures are computed until the user asks for
// them. A failed query sets Occurerror and returns before the skin is applied.
void StatisticsWindow::setUp()
{
    try {
        // Persons without an application year are left out of the list.
        const QStringList years = corv::review::applicationYears(sharedConnection());
        // Keeps the heading from changing while the list is rebuilt. The first item added to an
        // empty combo box is selected automatically, so the selection is put back to -1; otherwise
        // selecting entry 0 below would be no change and send no signal.
        const QSignalBlocker blocker(cboYear);
        cboYear->clear();
        cboYear->addItem(QStringLiteral("所有"));
        cboYear->addItems(years);
        cboYear->setCurrentIndex(-1);
        if (years.isEmpty())
            return;
    } catch (const std::exception& error) {
        Occurerror = true;
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, m_caption);
        return;
    }
    // The blocker ended with the try block, so this change from -1 to 0 reaches the handler and
    // puts "所有" into the heading.
    cboYear->setCurrentIndex(0);
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

// Computes the figures for the chosen unit and year, shows them, and then tells the user in a
// single box what they leave out.
void StatisticsWindow::cmdTongji_Click()
{
    corv::review::StatisticsFilter filter;
    if (!txtDept->text().isEmpty())
        filter.unit = m_unit.DmcodText();
    // Entry 0 is "所有" and -1 means no selection; both leave the filter's year at its default.
    if (cboYear->currentIndex() > 0)
        filter.year = cboYear->currentText();
    // Declared outside the try block, so that the figures appended before an exception are still
    // there for the catch branch.
    QList<corv::review::Figure> figures;
    QStringList unusable;
    try {
        m_compute(filter, figures, unusable);
    } catch (const std::exception& error) {
        // The figures worked out before the failure show their new values,
        // the others keep theirs.
        showFigures(this, figures);
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, m_caption, this);
        return;
    }
    showFigures(this, figures);
    // Every figure is worked out; what they leave out is named, in one box.
    QStringList notices;
    if (!unusable.isEmpty())
        notices << corv::review::unusableAmountsText(unusable);
    // Has its own try block: if this query fails, the figures stay shown and the notice about
    // unusable amounts still appears.
    try {
        const QStringList leftOut = corv::review::repeatedKeyPersons(sharedConnection(), filter);
        if (!leftOut.isEmpty())
            notices << corv::RepeatedKeyNotice(corv::ListKind::Persons, leftOut, QStringLiteral("统计其项目和调查数据"));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, m_caption, this);
    }
    if (!notices.isEmpty())
        ui::msgBox(notices.join(QStringLiteral("\n\n")), ui::Buttons::OK, ui::Icon::Exclamation, m_caption, this);
}

// Writes what the window shows and computes nothing, so the figures are those of the last
// calculation. Year label and title label are joined into the sheet's title, and the workbook is
// shown once the cells are filled.
void StatisticsWindow::cmdPrint_Click()
{
    try {
        corv::output::SheetWriter writer(documentsTarget());
        writer.OpenSheet(statisticsWorkbook(), m_sheet);
        writeFigureSheet(writer, this, m_grid, lblYear->text() + lblTitle->text(), txtDept->text());
        writer.Show();
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, m_caption, this);
    }
}

void StatisticsWindow::closingActions()
{
}

} // namespace quenby
