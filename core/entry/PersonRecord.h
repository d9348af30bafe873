#pragma once
// What the data-entry window asks of the database about the record it has
// open: funding category and state, name, stored rows per set, row limits
// and row numbers; and the deletes of its delete command. Shows nothing.
#include "core/fields/cWhInfo.h"
#include "db/Connection.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace corv {

// The record open in the data-entry window: its funding category and year,
// and where its photo is kept.
struct OpenRecord {
    qint32 FundingType = 0; // funding category 1..7
    QString FundingYear;    // funding year, four digits
    QString PhotoPath;      // folder of the photo files
};

// Whether A01 holds a person with the name A0101 (B01 a unit with the name
// B0101), compared as the database compares texts.
bool PersonNameExists(const QString& name, db::Connection& conn);
bool UnitNameExists(const QString& name, db::Connection& conn);

// Funding category and application year of a record about to be added, from
// the first row of ZZStyle: ZZType "1".."7" gives 1..7, anything else 1.
// When the table is empty or cannot be read the category is 1 and the year
// is cleared, so no year of an earlier record is handed on. Never throws.
void LoadFundingType(OpenRecord& record, db::Connection& conn);

class PersonRecord {
public:
    explicit PersonRecord(db::Connection& conn) : m_conn(conn) {}

    // P0123 of the key's first P01 row as text; empty without a row or value.
    QString GetFundingState(const QString& key) const;

    // The name to show for a key: A0101 when A01 holds exactly one row for
    // it, else B0101 when B01 holds exactly one; std::nullopt when neither.
    std::optional<QString> LookUpName(const QString& key) const;

    // Whether the basic set is stored: exactly one A01 row or exactly one
    // B01 row for the key.
    bool HasBasicSet(const QString& key) const;

    // A0136 of the key's first A01 row; std::nullopt when there is none.
    std::optional<QVariant> StoredCategory(const QString& key) const;

    // The key's rows in a set; in a multi-row set only those numbered above 0.
    int CountStoredRows(const QString& table, const QString& key, bool multiRow) const;

    // The set's sort column from the catalogue, or an empty text.
    QString OrderField(const QString& table) const;

    // The set's row limit when the holder's rows have reached it, else 0;
    // always 0 for a single-row set or a set without a limit.
    qint16 IsMaxNumber(const cWhInfo& info) const;

    // One above the key's highest row number in a multi-row set, 1 when it
    // has none. Throws db::DbError beyond the 16-bit range.
    qint16 NextRowNumber(const QString& table, const QString& key) const;

    // Deletes one numbered row of a multi-row set and numbers the key's
    // remaining rows 1, 2, ... in the order of `sortOrder`, in one transaction.
    void DeleteRow(const QString& table, const QString& key, qint16 rowNumber, const QString& sortOrder) const;

    // Deletes the key's rows of a set.
    void DeleteSetRows(const QString& table, const QString& key) const;

    // Numbers the key's rows of a multi-row set 1, 2, ... in the order of
    // `sortOrder` ("column [ASC|DESC], ..."), ties kept in their old order.
    void Renumber(const QString& table, const QString& key, const QString& sortOrder) const;

    // Deletes every row of the key from every information set of the
    // catalogue, in one transaction (corv::RecordDeletion: the key must have
    // the record-key shape). The photo is the caller's.
    void DeleteRecord(const QString& key) const;

private:
    QString rowNumberColumn(const QString& table) const;
    QString checkedOrder(const QString& table, const QString& sortOrder) const;

    db::Connection& m_conn;
};

} // namespace corv
