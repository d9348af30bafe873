#pragma once
// The child rows of a project record: the work schedule (P02), the budget and
// fund-use items (P03) and a collective project's fund-use plan (C04). Each
// row belongs to one record through A00 and is addressed by A00 together with
// its row number. This class reads and writes them and checks what the
// child-row dialog was given; it shows nothing.
#include "base/MessageKinds.h"
#include "db/Recordset.h"
#include "error/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace corv {

// The kinds of child row, each with a layout of the child-row dialog.
enum class ChildRowKind { C04, P03Budget, P03Fund, P02 };

// One column of a kind of child row, in grid order.
struct ChildRowColumn {
    QString column;   // "P0201"
    QString caption;  // the grid's caption
    QString field;    // the dialog's field, "txtP0201"
    bool month = false; // a month: typed as "yyyy年MM月", stored and shown as "yyyy-MM"
};

// How the rows of a kind are stored, shown and reported.
struct ChildRowSet {
    ChildRowKind kind;
    QString table;        // P02, P03 or C04
    QString numberColumn; // P0299, P0399 or C0499; shown as "序号"
    QList<ChildRowColumn> columns; // without the row number; what the grid shows and the dialog edits
    bool trimOnAdd = false;    // texts stored trimmed when a row is added
    bool trimOnModify = false; // ... and when a row is modified
    QString caption;      // the dialog's caption
    QString bindError;    // prefix of the message when the grid cannot be bound
    QString deleteError;  // prefix of the message when a row cannot be deleted
};

const ChildRowSet& ChildRowSetOf(ChildRowKind kind);

// The caption of the hidden row-number column of every sub-grid.
inline constexpr const char16_t* kRowNumberCaption = u"序号";

// The greatest amount the dialog accepts: eight integer digits.
inline constexpr double kAmountLimit = 99999999.0;

// An amount that cannot be read as a number (two points, a lone point).
// Its what() is the description, in UTF-8.
class AmountError : public platform::Error {
public:
    explicit AmountError(const QString& text);
};

// Reads an amount as the dialog's currency amounts are read: digits with at
// most one point, blanks around them ignored, rounded to four decimals.
// Throws AmountError.
double ReadAmount(const QString& text);

// What the dialog shows for the first check that fails.
struct ChildRowProblem {
    QString message;
    ui::Icon icon = ui::Icon::Information;
    QString field; // the dialog field that gets the focus
};

// The dialog's field texts, keyed by field name ("txtP0201"); masked fields
// with their literals and prompt characters.
using ChildRowValues = QHash<QString, QString>;

// Runs the checks of a kind's dialog layout in order and returns the first
// that fails, or nullopt. An amount that cannot be read throws AmountError.
std::optional<ChildRowProblem> CheckChildRow(ChildRowKind kind, const ChildRowValues& values);

class ChildRowStore {
public:
    explicit ChildRowStore(db::Connection& conn);

    // The rows of a record for the kind's grid: the row number as "序号" and
    // the columns under their grid captions, by ascending row number. Opened
    // client-side, static, optimistic (lock kind 2).
    db::RecordsetPtr open(ChildRowKind kind, const QString& personId) const;

    // The number a new row of the record gets: one more than the greatest
    // number among the record's own rows of the table, 1 when it has none.
    // Numbers are 16-bit: beyond 32767 is an error (db::DbError).
    qint16 nextRowNumber(ChildRowKind kind, const QString& personId) const;

    // Adds a row from the dialog's texts and returns its number; the number
    // and the row are written in one transaction.
    qint16 add(ChildRowKind kind, const QString& personId, const ChildRowValues& values);
    // Writes the dialog's texts into the record's row of that number.
    void modify(ChildRowKind kind, const QString& personId, qint16 rowNumber, const ChildRowValues& values);
    // Deletes the record's row of that number.
    void remove(ChildRowKind kind, const QString& personId, qint16 rowNumber);

private:
    // The columns a kind writes, with the values converted for them.
    QList<std::pair<QString, QVariant>> storedValues(ChildRowKind kind, const ChildRowValues& values,
                                                     bool trimmed) const;

    db::Connection& m_conn;
};

// A row number given as text (the dialog's iP0299 ...); DbError when it is no
// 16-bit number.
qint16 RowNumberFromText(const QString& text);

} // namespace corv
