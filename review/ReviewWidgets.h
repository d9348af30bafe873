#pragma once
// Pieces the review, statistics and reminder windows share: the shared
// connection, coded boxes (locked, light blue, code picker on a double
// click), digit boxes, list filling and the figure grids.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace corv::review {
struct FigureRow;
struct Figure;
}

namespace corv {
class cFieldItem;
}

namespace corv::output {
class SheetWriter;
}

namespace quenby {

using corv::output::SheetWriter;

// A locked, light blue box that shows a code's caption; a double click
// picks the code of `item` with the program's code picker.
QLineEdit* makeCodedBox(QWidget* parent, const char* name, corv::cFieldItem& item);

// A box for at most maxLength digits: other keys are dropped with a beep,
// Enter moves the focus on.
QLineEdit* makeDigitsBox(QWidget* parent, const char* name, int maxLength);

// A report-style list with the given headings, no items.
QTreeWidget* makeReportList(QWidget* parent, const char* name, const QStringList& headings);
// Sizes a report list's columns to their contents, 40 to 320 pixels.
void sizeListColumns(QTreeWidget* list);
// Refills a report list: each row gets the key "A<row>", the running
// number as its text and the values as its sub-items.
void fillReportList(QTreeWidget* list, const QList<QStringList>& rows);

// Lays out a figure grid: each row's caption at the left, each figure's
// heading above its locked box (named after the figure).
void layoutFigureGrid(QGridLayout* grid, QWidget* parent, const QList<corv::review::FigureRow>& rows);
// Puts figures into their boxes, found by name below `window`.
void showFigures(QWidget* window, const QList<corv::review::Figure>& figures);
// Writes a figure grid with its title and unit into a sheet: the title into
// row 1, column 1, the unit into row 2, column 2, and box rc into row 2 + 2r,
// column 1 + c.
void writeFigureSheet(SheetWriter& writer, QWidget* window, const QList<corv::review::FigureRow>& rows,
                      const QString& title, const QString& unit);

// The statistics workbook of the program folder.
QString statisticsWorkbook();

} // namespace quenby
