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
#include "core/Domain.h"
#include "db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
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
// key columns compare; and the rows without a key (core/Keys.h IsKeyless),
// by name and by row id where the list knows it (0 where not), since no key
// list can name them. Every chosen row is kept with its key and row id, for
// an operation that goes by row.
class RecordChoice {
public:
    struct Row {
        QVariant key; // as stored; NULL for a row without a key (NULL or empty)
        QString name;
        qint64 row = 0;
    };

    void add(const QVariant& key, const QString& name, qint64 row = 0);
    // Takes the keys that `fits` refuses out of the choice; returns the
    // names of their records, in list order.
    QStringList takeOut(const std::function<bool(const QString& key)>& fits);
    // Takes out what an operation by key cannot reach beside the rows
    // without a key: the keys that several records hold (core/Keys.h
    // RepeatedKeys). Returns the notices that name both, for the operation
    // `action` ("修改其资助状态", "输出" ...), rows without a key first; the
    // operation shows them and goes on with keys().
    QStringList setAside(db::Connection& conn, ListKind kind, const QString& action);

    const QStringList& keys() const { return m_keys; }
    QStringList keylessNames() const;
    QList<qint64> keylessRows() const;
    // Every chosen row in list order, also those of a key chosen twice.
    const QList<Row>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QStringList m_keys;
    QList<QStringList> m_names; // per key, of its chosen rows
    QHash<QString, qsizetype> m_index; // folded key -> place in m_keys
    QList<Row> m_rows;
};

} // namespace corv
