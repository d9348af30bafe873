#pragma once
// Lists of record keys in SQL: the whole list is ONE bound parameter, a JSON
// array the statement reads with json_each, never written into the
// statement. One statement serves a list of any length (no limit of
// parameters, no chunks), so a list is selected, ordered or changed as a
// set. A key goes in as it is stored, whatever its shape: a record of an
// older file may have a key of another shape, or with a trailing blank, and
// binding keeps any text out of the statement. Only where a key names a file
// is its shape checked (core/Keys.h).
//
//   conn.Execute("DELETE FROM A01 WHERE A00 IN " + corv::keyListSql(), {corv::keyListParameter(keys)});
//
// or, with parameters around the list:
//
//   corv::ExecuteForKeys(conn, "UPDATE P01 SET P0123 = ? WHERE A00 IN {keys}", keys, {state});
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace corv {

// The IN list of one bound key list: "(SELECT value FROM json_each(?))".
QString keyListSql();

// The keys as the JSON array text bound to keyListSql's parameter, in
// order, each exactly as given.
QString keyListParameter(const QStringList& keys);

// Runs the statement with its "{keys}" replaced by keyListSql() and its
// parameters `before` + the key list + `after`: one statement, so a failure
// changes nothing. Returns the rows changed. No keys: nothing runs, 0.
int ExecuteForKeys(db::Connection& conn, const QString& sql, const QStringList& keys,
                   const QVariantList& before = {}, const QVariantList& after = {});

} // namespace corv
