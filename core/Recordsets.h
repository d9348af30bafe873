#pragma once
// Opening a recordset on a given connection: the one OpenRecordset of
// program and library. Values from users go in as params.
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace corv {

// A new static client-side recordset on the connection, positioned on its
// first row. Throws db::DbError.
db::RecordsetPtr OpenRecordset(db::Connection& conn, const QString& sql, const QVariantList& params = {});

} // namespace corv
