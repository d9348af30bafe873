#pragma once
// The one-row table ZZStyle: the funding category and application year last
// chosen, which both the record list and the data-entry window start from.
#include "db/Connection.h"

#include <QString>

namespace corv {

// The stored row (the first one counts).
struct ZZStyleRow {
    bool exists = false;
    QString zzType;   // "1".."7" as stored
    QString typeName;
    QString zzYear;
};

// Reads the row; throws db::DbError when it cannot be read.
ZZStyleRow ReadZZStyle(db::Connection& conn);

// The category a stored ZZType names: "1" to "7" give 1 to 7, anything else
// (empty, blanks, "01") category A.
int CategoryOfZZType(const QString& zzType);
// The category the stored row names, as the program starts from it:
// category A when the row cannot be read.
int SavedCategory(db::Connection& conn);

// Stores the row: inserted when the table is empty, else every row updated,
// in one transaction. Throws db::DbError.
void SaveZZStyle(db::Connection& conn, const QString& zzType, const QString& typeName, const QString& zzYear);

} // namespace corv
