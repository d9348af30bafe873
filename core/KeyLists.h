#pragma once
// Lists of record keys in SQL: bound as parameters of "IN (?,?,...)", never
// written into the statement. Each key must have the minted shape (see
// core/Keys.h); long lists are cut into chunks below SQLite's limit of
// parameters per statement.
//
//   for (const corv::KeyChunk& chunk : corv::KeyChunks(model.checkedKeys()))
//       conn.Execute("DELETE FROM A01 WHERE A00 IN " + chunk.inList, chunk.params);
//
// or, with parameters around the list:
//
//   corv::ExecuteForKeys(conn, "UPDATE P01 SET P0123 = ? WHERE A00 IN {keys}", keys, {state});
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace corv {

// Keys per statement: well below the 999 parameters older SQLite builds allow.
inline constexpr int kKeyChunkSize = 500;

struct KeyChunk {
    QString inList;      // "(?,?,?)", one placeholder per key
    QVariantList params; // the keys, in order
};

// The keys in chunks of at most `chunkSize`, in order; no chunk for no keys.
// A key that is not of the minted shape is an error (db::DbError naming it):
// nothing is returned then, so no statement runs for part of a list.
QList<KeyChunk> KeyChunks(const QStringList& keys, int chunkSize = kKeyChunkSize);

// Throws db::DbError for the first key that is not of the minted shape.
void CheckKeys(const QStringList& keys);

// Runs the statement once per chunk, its "{keys}" replaced by the chunk's
// placeholder list and its parameters `before` + the chunk's keys + `after`.
// Runs in one transaction, so a failure in a later chunk undoes the earlier
// ones. Returns the rows changed in all. No keys: nothing runs, 0.
int ExecuteForKeys(db::Connection& conn, const QString& sql, const QStringList& keys,
                   const QVariantList& before = {}, const QVariantList& after = {},
                   int chunkSize = kKeyChunkSize);

} // namespace corv
