#pragma once
// Record keys (A00): minted by the database, 36 characters in the GUID shape.
// Every key that comes from a list, a package or a file is checked against
// that shape before it names a file or reaches a statement.
#include "db/Connection.h"

#include <QString>

namespace corv {

// Whether a key has the shape of the keys the database mints:
// 8-4-4-4-12 hexadecimal digits.
bool IsGuidKey(const QString& key);

// A new key of 36 characters, minted through the scratch table S_GUID (which
// afterwards holds one row), in one transaction. A minted text that is not
// of the key shape is an error (db::DbError).
QString GetGuid(db::Connection& conn);

} // namespace corv
