#pragma once
// The XML rowset format in which recordsets are saved to files and opened
// from them: a schema of typed columns followed by one element per row,
// each value an attribute of its row and a null value an absent attribute.
// Packages written by other installations use the same layout, so the
// reader accepts what those write (any attribute order, either quote, a
// byte-order mark, other namespace prefixes) and refuses anything else with
// a DbError, never with a partial result.

#include "db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

// One column of a saved rowset.
struct RowsetColumn {
    ColumnInfo info;    // the real name, kind, declared type, size and scale
    QString baseTable;  // source table and its column name, empty when not known
    QString baseColumn;
};

// A rowset read from a document. The cells are kept row after row in
// blocks of kBlockRows rows, the layout a Recordset keeps them in, so that
// opening a file builds each value once.
struct Rowset {
    static constexpr int kBlockRows = 256;
    std::vector<RowsetColumn> columns;
    std::vector<std::vector<QVariant>> blocks;
    int rowCount = 0;

    const QVariant& cell(int row, int column) const
    {
        return blocks[size_t(row / kBlockRows)][size_t(row % kBlockRows) * columns.size() + size_t(column)];
    }
};

// Largest rowset the reader builds (rows times columns), so that a crafted
// document of many empty rows cannot exhaust memory.
inline constexpr qint64 kRowsetMaxCells = 16 * 1024 * 1024;
inline constexpr int kRowsetMaxColumns = 1024;

// The value of a cell: row (0-based, in the order to write) and column.
using RowsetCellReader = std::function<const QVariant&(int row, int column)>;

// Writes a rowset as a document. Each value is written as its column's kind
// asks; a value that the kind cannot hold (text that is no date in a date
// column, for example) is a DbError naming the column and the value.
QByteArray writeRowsetXml(const std::vector<RowsetColumn>& columns, int rowCount, const RowsetCellReader& cell);

// Reads a document written by writeRowsetXml or by another installation.
// Values come back typed by their declared kinds as a database column of
// that kind gives them. The buffer is parsed in place and changed.
// Throws DbError with a description of the first fault found.
Rowset readRowsetXml(char* data, size_t size);

} // namespace db
