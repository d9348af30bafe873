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

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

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

// The records chosen in a list (the ticked rows, or the one selected): the
// keys of those that have one, as stored and in list order, each once as the
// key columns compare (a record listed twice, for two project rows, is one
// record); and the rows without a key (core/Keys.h IsKeyless), by name and by
// row id where the list knows it (0 where not), since no key list can name them.
class RecordChoice {
public:
    struct Keyless {
        QString name;
        qint64 row = 0;
    };

    void add(const QVariant& key, const QString& name, qint64 row = 0);
    // Takes the keys that `fits` refuses out of the choice; returns the
    // names of their records, in list order.
    QStringList takeOut(const std::function<bool(const QString& key)>& fits);

    const QStringList& keys() const { return m_keys; }
    const QList<Keyless>& keyless() const { return m_keyless; }
    QStringList keylessNames() const;
    QList<qint64> keylessRows() const;
    bool isEmpty() const { return m_keys.isEmpty() && m_keyless.isEmpty(); }

private:
    QStringList m_keys;
    QStringList m_names; // of the keys' records
    QSet<QString> m_folded;
    QList<Keyless> m_keyless;
};

} // namespace corv
