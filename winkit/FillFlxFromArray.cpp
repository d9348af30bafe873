/*
 * Fills a QTableWidget row by row and moves its current row up or down. FillGridtitle must come
 * first, because FillGrid refuses values for which there are no columns. Callers count rows with
 * the header as row 0, while the widget counts data rows from 0, so the functions here subtract or
 * add one at the border between the two.
 */
#include "winkit/FillFlxFromArray.h"

#include "base/Twips.h"
#include "winkit/ValueHelpers.h"

#include <QHeaderView>
#include <stdexcept>
#include <QTableWidget>
#include <cmath>

namespace quenby {

namespace {

// Creates the item when the cell has none, so callers always get one to write to; the new item can
// be selected but not edited. The row must be a data row, 1 or higher.
QTableWidgetItem* cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row - 1, column, item);
    }
    return item;
}

void exchangeRows(QTableWidget* grid, int upper, int lower, bool renumber, int keptColumn)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (c == keptColumn)
            continue;
        // Whole cells change places, so what a row carries besides its
        // texts (a person's key) moves with it.
        cell(grid, upper, c);
        // These two calls only make sure both cells hold an item. Taking the items out then
        // releases them from the grid, which does not accept an item it still owns.
        cell(grid, lower, c);
        QTableWidgetItem* a = grid->takeItem(upper - 1, c);
        QTableWidgetItem* b = grid->takeItem(lower - 1, c);
        grid->setItem(upper - 1, c, b);
        grid->setItem(lower - 1, c, a);
    }
    if (renumber) {
        // The numbers were exchanged with their rows, so rows 2 and 3 now read 3 and 2; this
        // writes 2 and 3 back by position.
        cell(grid, upper, 0)->setText(QString::number(upper));
        cell(grid, lower, 0)->setText(QString::number(lower));
    }
}

} // namespace

int flxRowCount(const QTableWidget* grid)
{
    return grid->rowCount() + 1;
}

int flxCurrentRow(const QTableWidget* grid)
{
    return grid->currentRow() < 0 ? 0 : grid->currentRow() + 1;
}

void setFlxCurrentRow(QTableWidget* grid, int row)
{
    // Without a current column, column 0 stands in, since column -1 would name no cell.
    const int column = grid->currentColumn() < 0 ? 0 : grid->currentColumn();
    grid->setCurrentCell(row - 1, column);
}

QString flxText(const QTableWidget* grid, int row, int column)
{
    if (row == 0) {
        const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void FillFlxFromArray::FillGridtitle(QTableWidget* cntl, const GridColumns& sColumns)
{
    cntl->setUpdatesEnabled(false);
    cntl->clear();
    // clear() empties the cells and headers but keeps the grid's size, so the rows are removed
    // separately. The columns must exist before their headers and widths are set below.
    cntl->setRowCount(0);
    cntl->setColumnCount(int(sColumns.size()));
    QFont font = cntl->font();
    font.setPointSize(10);
    cntl->setFont(font);
    cntl->verticalHeader()->hide();
    cntl->setSelectionBehavior(QAbstractItemView::SelectRows);
    cntl->setSelectionMode(QAbstractItemView::SingleSelection);
    cntl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cntl->setShowGrid(true);
    // The widths are the grid's design: the user does not drag them.
    cntl->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < sColumns.size(); ++c) {
        auto* header = new QTableWidgetItem(sColumns.at(c).caption);
        header->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cntl->setHorizontalHeaderItem(c, header);
        const int width = platform::twipsToPixels(int(std::lround(720.0 * sColumns.at(c).width)));
        cntl->setColumnWidth(c, width);
        // Tested on the pixel width, so a factor too small for one pixel hides the column too.
        // Passing false matters as well: it shows a column that an earlier set-up had hidden.
        cntl->setColumnHidden(c, width == 0);
    }
    cntl->setUpdatesEnabled(true);
    cntl->viewport()->update();
}

void FillFlxFromArray::FillGrid(QTableWidget* cntl, const QStringList& aF)
{
    // Column 0 is taken by the number, so 5 columns hold at most 4 values. The check comes before
    // the row is added, which leaves the grid unchanged on a throw.
    if (aF.size() >= cntl->columnCount())
        throw std::out_of_range("more values than grid columns");
    // One value serves as both new row number and new row count: with 2 data rows, r is 3. Cells
    // beyond the given values get no item and read as empty text.
    const int r = flxRowCount(cntl);
    cntl->setRowCount(r);
    QTableWidgetItem* number = cell(cntl, r, 0);
    number->setText(QString::number(r));
    number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 1; k <= aF.size(); ++k) {
        QTableWidgetItem* item = cell(cntl, r, k);
        item->setText(FieldToText(aF.at(k - 1), TextKind::Trimmed));
        item->setTextAlignment(Qt::AlignCenter);
    }
    cntl->setCurrentCell(r - 1, int(aF.size()));
    cntl->viewport()->update();
}

void FillFlxFromArray::FlxCurRowUp(QTableWidget* cntl, bool blnRow_Automatism, int intCol)
{
    const int r = flxCurrentRow(cntl);
    // A count below 3 means fewer than two data rows; r is 0 without a current row and 1 on the
    // first.
    if (flxRowCount(cntl) < 3 || r <= 1)
        return;
    exchangeRows(cntl, r - 1, r, blnRow_Automatism, intCol);
    setFlxCurrentRow(cntl, r - 1);
    cntl->viewport()->update();
}

void FillFlxFromArray::FlxCurRowDown(QTableWidget* cntl, bool blnRow_Automatism, int intCol)
{
    const int r = flxCurrentRow(cntl);
    // The last data row is the count less one: with 3 data rows the count is 4, so row 3 stays and
    // row 2 may still move.
    if (flxRowCount(cntl) < 3 || r >= flxRowCount(cntl) - 1 || r < 1)
        return;
    exchangeRows(cntl, r, r + 1, blnRow_Automatism, intCol);
    // Exchanging items leaves the current position where it was, so it is moved after the row;
    // repeated calls then carry the same row on.
    setFlxCurrentRow(cntl, r + 1);
    cntl->viewport()->update();
}

} // namespace quenby
