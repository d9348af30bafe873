/*
 * Moves a row and column position through the table, writing one row of texts per step and then
 * stepping down or inserting a row. The bookmark is looked up once, before anything changes, and
 * the position is carried on from there.
 */
#include "ooxml/TableFiller.h"

#include "ooxml/OoxmlError.h"
#include "ooxml/WordDocument.h"

namespace ooxml {

bool fillBookmarkedTable(WordDocument& document, const QString& bookmark, int rowCount,
                         const std::function<QStringList(int)>& rowValues, int drawnRows,
                         const TableFillOptions& options)
{
    const std::optional<TableCell> place = document.tableCell(bookmark);
    if (!place)
        return false;
    WordTable table = place->table;
    int row = place->row;
    int column = place->column;
    for (int i = 0; i < rowCount; ++i) {
        QStringList values = rowValues(i);
        if (options.runningNumber)
            values.prepend(QString::number(i + 1));
        // Checked before the row's first cell is written; rows written earlier stay filled.
        if (column + values.size() > table.cellCount(row))
            throw OoxmlError(QStringLiteral("表格“%1”的列数少于要填写的数据列数。").arg(bookmark));
        for (qsizetype j = 0; j < values.size(); ++j)
            table.setCellText(row, column + int(j), values.at(j));
        if (i == rowCount - 1)
            break;
        // A template with fewer rows than it claims gets rows as if its drawn
        // rows were used up: nothing is written outside the table.
        if (i >= drawnRows - 1 || row + 1 >= table.rowCount()) {
            // With drawnRows 3 and rowCount 5, rows 0 and 1 step down, and after rows 2 and 3 a
            // row is inserted.
            table.insertRowBelow(row);
            ++row;
            column = options.insertedRowsFromBookmarkColumn ? place->column : 0;
        } else {
            ++row;
            column = place->column;
        }
    }
    return true;
}

} // namespace ooxml
