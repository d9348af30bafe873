#include "core/Recordsets.h"

namespace corv {

db::LockType lockTypeOf(int lockKind)
{
    switch (lockKind) {
    case 1: return db::LockType::Pessimistic;
    case 2: return db::LockType::Optimistic;
    case 3: return db::LockType::BatchOptimistic;
    default: return db::LockType::ReadOnly;
    }
}

db::RecordsetPtr OpenRecordset(db::Connection& conn, const QString& sql, int lockKind, const QVariantList& params)
{
    auto recordset = std::make_shared<db::Recordset>();
    recordset->Open(sql, conn, lockTypeOf(lockKind), params);
    return recordset;
}

} // namespace corv
