#pragma once
// Record keys (A00): minted by the database, 36 characters in the GUID shape.
// A stored key may have another shape (a record of an older file, a key with
// a trailing blank): statements take any key as a bound value, so only where
// a key becomes a file name (the photo) or arrives in a package is its shape
// checked, and there the file is passed over, never the record.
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
