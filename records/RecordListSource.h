#pragma once
// The rows of the record list: persons, or units while the collective
// category is current, in display order.
#include "db/Recordset.h"
#include "shell/clsFillDataToListView.h"

namespace quenby {

class RecordListSource {
public:
    explicit RecordListSource(db::Connection& connection) : m_conn(connection) {}
    // The funding category whose records are units.
    static constexpr int kCollectiveCategory = 6;
    static bool listsUnits(int zzType) { return zzType == kCollectiveCategory; }

    static ListColumns personColumns();
    static ListColumns unitColumns();
    db::RecordsetPtr open(bool units) const;

private:
    db::Connection& m_conn;
};

} // namespace quenby
