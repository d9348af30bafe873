#pragma once
// A spreadsheet workbook (.xlsx) in memory, for filling cells of the sheets
// of a template: texts go in as inline strings, numbers as numbers, and the
// template's cell, row and column styles stay. Writing drops the calculation
// chain and asks for a full recalculation when the workbook is opened, so
// formulas of the template count the new values.
#include "ooxml/Package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace ooxml {

class Workbook;

// One sheet; rows and columns are counted from 1.
class Worksheet {
public:
    ~Worksheet();

    // Writes a text into the cell; an empty text leaves the cell without a
    // value. Characters XML cannot hold are dropped. A cell or row that does
    // not exist yet is created in its place, with the style of its row (when
    // the row has one) or of its column.
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);

    // The value of a cell as text (shared and inline strings, numbers as
    // written); empty for an absent or empty cell.
    QString cellText(int row, int column) const;
    // The style index of a cell; -1 when the cell does not exist, 0 for the
    // default style.
    int cellStyle(int row, int column) const;
    bool hasRow(int row) const;

    // Gives row toRow the height and style of row fromRow and, for each
    // styled cell of fromRow that toRow lacks, an empty cell of that style.
    // What toRow already has stays.
    void extendRowFormat(int fromRow, int toRow);
    // Removes the row when none of its cells holds a value.
    void removeBlankRow(int row);

private:
    friend class Workbook;
    struct Impl;
    explicit Worksheet(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

class Workbook {
public:
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // Reads a workbook file; it is only read. Throws OoxmlError when it is
    // missing, unreadable or damaged.
    static Workbook load(const QString& path);
    static Workbook fromPackage(const Package& package, const QString& fileName = QString());

    int sheetCount() const;
    QString sheetName(int number) const;
    // The sheet by its number in the workbook, from 1; throws OoxmlError
    // when there is no such sheet or it is damaged.
    Worksheet& sheet(int number);

    // The complete package with every change. Throws OoxmlError.
    QByteArray toBytes() const;

private:
    struct Impl;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// "A", "B", ..., "Z", "AA", ... for 1, 2, ..., 26, 27, ...
QString columnName(int column);

} // namespace ooxml
