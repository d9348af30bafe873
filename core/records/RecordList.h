#pragma once
// The rows of the record list: persons (A01) or units (B01) in display
// order, with the captions of their codes, narrowed by application year,
// funding state or the beginning of a name. Read with one statement, the
// captions from the code tables read once per fill; every value from the
// user goes in as a parameter.
#include "core/Domain.h"
#include "core/RecordsetModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <string>

namespace db {
class Connection;
}

namespace corv {

// One list column: header caption, field shown, value kind (trimmed text,
// one blank when empty; or a date "yyyy-MM-dd"), width factor (× 720 twips).
using RecordListColumn = ListColumn;

// What narrows the list. Year and state are set from the boxes; a name
// search replaces both.
struct RecordListFilter {
    bool byYear = false;
    QString year;        // application year as stored (may be empty: lists only rows without a year)
    bool byState = false;
    QString state;       // P01.P0123 ("01", "02", "03")
    bool byName = false;
    QString namePrefix;  // names beginning with this text

    // The boxes' values: a funding state's code (FundingState::Any for all)
    // and the year box's text ("所有" all).
    static RecordListFilter fromBoxes(const QString& stateCode, const QString& yearText);
    static RecordListFilter fromName(const QString& prefix);
};

// The rows of one fill: per row its key, its category number (from the third
// column's caption) and every column's value as read. A cell's display text
// is made when it is asked for: a fill of many rows makes no text for the
// cells nobody looks at.
class RecordListRows {
public:
    QStringList keys;          // as stored; a null text for NULL
    QVector<qint64> rowids;    // of the A01 or B01 row
    QVector<qint16> categories;
    int count() const { return int(keys.size()); }

    // The display text of a cell: the running number in the first column,
    // then the trimmed text (one blank when empty), the date part
    // "yyyy-MM-dd" (empty when none), or the caption of the code (one blank
    // when its table lacks it).
    QString cell(int row, int column) const;
    // Every cell of a row.
    QStringList cells(int row) const;

private:
    friend class RecordListSource;
    // Where a value lies in m_bytes; size -1 for NULL.
    struct Span {
        qint32 offset;
        qint32 size;
    };
    // What a column's values are: kind as in RecordListColumn, and for a
    // code column the captions of its codes (by code, letter case folded).
    struct Form {
        TextKind kind = TextKind::Trimmed;
        bool coded = false;
        QHash<QByteArray, QString> captions;
    };
    QByteArrayView bytes(int row, int column) const;
    // Keeps a value (a null view for NULL) at the end of m_bytes.
    Span keep(QByteArrayView value);

    QVector<Form> m_forms;  // per column, the first (running number) included
    std::string m_bytes;    // the values as read: texts trimmed, codes as stored
    QVector<Span> m_spans;  // per row and column after the first
};

class RecordListSource {
public:
    explicit RecordListSource(db::Connection& connection) : m_conn(connection) {}

    // The fourteen columns; the first names the key column (running number).
    static const QList<RecordListColumn>& columns(ListKind kind);
    // The nine columns of the windows that pick records by ticks (the
    // funding states, the output selections): the first nine of the list's,
    // a person's work unit in place of the supervising unit.
    static const QList<RecordListColumn>& pickColumns(ListKind kind);
    // The funding category a list row's third column names: "A类" to "G类"
    // give 1 to 7, anything else (a unit's year, no row) the collective one.
    static qint16 categoryOfCaption(const QString& caption);

    // The statement of a fill and its parameters (the code columns as stored).
    // Without the project rows joined, the funding state's column is NULL.
    static QString selectSql(ListKind kind, const RecordListFilter& filter, QVariantList* params,
                             bool joinFunding = true);
    // Reads the rows of a fill. Throws db::DbError.
    RecordListRows read(ListKind kind, const RecordListFilter& filter) const;

    // The distinct application years of an unfiltered fill's rows that are
    // not blank, ascending (the year box offers them; one query less).
    static QStringList yearsOf(ListKind kind, const RecordListRows& rows);

    // True when A01 or B01 holds a row with the key, as stored (blanks
    // count); never for an empty key.
    bool RecordExists(const QString& key) const;
    // True when the list's table (A01 or B01) still holds the row `row`
    // with the key as listed; with no row id (0), RecordExists(key).
    bool RecordExists(const QString& key, ListKind kind, qint64 row) const;
    // The record's funding state P01.P0123, or an empty text.
    QString fundingState(const QString& key) const;
    // The rows of the plan set Plan1 for the key.
    qlonglong planRowCount(const QString& key) const;

    // The indexes on the display-order columns (A01.A0199, B01.B0199), made
    // when a database lacks them. Returns how many were made.
    static int ensureDisplayOrderIndexes(db::Connection& connection);

private:
    struct Fill;
    db::Connection& m_conn;
};

} // namespace corv
