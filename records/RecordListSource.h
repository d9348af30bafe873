#pragma once
// The rows of the record list: persons, or units while the collective
// category is current, in display order.
#include "core/Domain.h"
#include "core/RecordsetModel.h"
#include "db/Recordset.h"

namespace quenby {

class RecordListSource {
public:
    explicit RecordListSource(db::Connection& connection) : m_conn(connection) {}
    // Whether the category's records are units (the collective category).
    static bool listsUnits(int zzType) { return corv::listKindOf(zzType) == corv::ListKind::Units; }

    // The third column is the record's category caption for persons and the
    // application year for units; the data-entry window takes its category
    // from it.
    static corv::ListColumns personColumns();
    static corv::ListColumns unitColumns();
    db::RecordsetPtr open(bool units) const;

    // The funding category a list row's third column names: "A类" to "G类"
    // give 1 to 7, anything else (a unit's year, no row) the collective one.
    static qint16 categoryOfCaption(const QString& caption);

    // True when A01 or B01 holds a row with the key (surrounding blanks removed).
    bool RecordExists(const QString& key) const;

private:
    db::Connection& m_conn;
};

} // namespace quenby
