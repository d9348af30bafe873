/*
 * Opens a query into a new shared recordset; a failed Open returns nothing.
 */
#include "core/Recordsets.h"

namespace corv {

db::RecordsetPtr OpenRecordset(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    auto recordset = std::make_shared<db::Recordset>();
    recordset->Open(sql, conn, params);
    return recordset;
}

} // namespace corv
