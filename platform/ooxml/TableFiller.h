#pragma once
// Fills a table of a document from rows of texts, starting in the cell that
// holds the table's bookmark.
//
// The template draws a number of empty data rows. Row i (from 0) is written
// from the bookmark's cell rightwards; while drawn rows remain, the next row
// goes into the drawn row below, in the bookmark's column; once the drawn
// rows are used up, a copy of the row just written is inserted directly
// below it (rows that follow, such as a total row, move down). No row is
// inserted after the last one, so fewer rows than drawn leave the rest empty.
#include <QString>
#include <QStringList>
#include <functional>

namespace ooxml {

class WordDocument;

struct TableFillOptions {
    // Writes "1", "2", ... in the bookmark's column and the values after it.
    bool runningNumber = false;
    // Where an inserted row is written from: the bookmark's column, or else
    // the table's first column.
    bool insertedRowsFromBookmarkColumn = false;
};

// rowValues(i) gives the texts of row i; it is called once per row, in
// order, just before the row is written. False, with nothing read or written,
// when the document has no such bookmark or the bookmark is in no table.
// Throws OoxmlError when a row has more values than the table has cells.
bool fillBookmarkedTable(WordDocument& document, const QString& bookmark, int rowCount,
                         const std::function<QStringList(int)>& rowValues, int drawnRows,
                         const TableFillOptions& options);

} // namespace ooxml
