#pragma once
// A grid with one header row and rows of values, whose current row moves up
// and down while one column keeps its place. Rows are counted as the grid
// shows them: row 0 is the header row, data rows follow from row 1; column 0
// of a data row holds its number.
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace quenby {

// One grid column: header caption and width factor (720 × factor twips; a
// column of factor 0 is not shown).
struct GridColumn {
    QString caption;
    double width = 1.0;
};
using GridColumns = QList<GridColumn>;

class FillFlxFromArray {
public:
    // Resets the grid to the header row alone, one column per table row.
    void FillGridtitle(QTableWidget* cntl, const GridColumns& sColumns);
    // Appends a data row: its number, then the values (trimmed; one blank when empty).
    void FillGrid(QTableWidget* cntl, const QStringList& aF);
    // Exchanges the current row with the one above (below) in every column
    // but intCol, cells whole (their item data too); with blnRow_Automatism the numbers in column 0 follow the
    // positions. The moved row stays current. Nothing happens at the edges.
    void FlxCurRowUp(QTableWidget* cntl, bool blnRow_Automatism, int intCol);
    void FlxCurRowDown(QTableWidget* cntl, bool blnRow_Automatism, int intCol);
};

// Grid rows as counted above: the header row included.
int flxRowCount(const QTableWidget* grid);
// The current row as counted above (0 when no data row is current).
int flxCurrentRow(const QTableWidget* grid);
void setFlxCurrentRow(QTableWidget* grid, int row);
QString flxText(const QTableWidget* grid, int row, int column);

} // namespace quenby
