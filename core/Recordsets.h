#pragma once
// Opening a recordset on a given connection: the one OpenRecordset of
// program and library. Values from users go in as params.
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace corv {

// The lock type a lock kind stands for: 1 pessimistic, 2 optimistic,
// 3 batch optimistic, anything else read-only.
db::LockType lockTypeOf(int lockKind);

// A new static client-side recordset on the connection, positioned on its
// first row. Throws db::DbError.
db::RecordsetPtr OpenRecordset(db::Connection& conn, const QString& sql, int lockKind = 0,
                               const QVariantList& params = {});

} // namespace corv
