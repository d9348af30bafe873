/*
 * Deletes records by key or by listed row, together with their rows in the other tables, and
 * removes photo files in a separate step. Both deletions take their tables from recordTables().
 * deleteRecords clears its keys from all of them; deleteRows first deletes the matching rows of
 * A01 or B01 and then clears the other tables only for keys that neither of the two still holds.
 * deletePhotos works on files, which no transaction covers, so it belongs after a successful
 * deletion.
 */
#include "core/records/RecordDeletion.h"

#include "core/Domain.h"
#include "core/KeyLists.h"
#include "core/Keys.h"
#include "core/editors/PhotoStore.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "error/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <utility>

namespace corv {

QStringList RecordDeletion::recordTables() const
{
    QStringList tables;
    QSet<QString> seen;
    const auto add = [&](const QString& table) {
        // A catalogue entry that is no identifier, has no table or lacks A00 is passed over
        // instead of failing the deletion. The identifier test stands first, so that other text
        // never reaches the schema lookups.
        if (!db::Connection::isIdentifier(table) || !m_conn.tableExists(table)
            || !m_conn.columnExists(table, QStringLiteral("A00")))
            return;
        const QString name = m_conn.checkedTable(table);
        // SQLite ignores letter case in table names, so "a01" and "A01" are one table and must be
        // listed once.
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            tables.append(name);
        }
    };
    db::Recordset catalogue;
    catalogue.Open(QStringLiteral("SELECT TblName FROM S_InfoTable ORDER BY OtherProp"), m_conn);
    for (; !catalogue.Eof(); catalogue.MoveNext())
        add(catalogue.value(0).toString().trimmed());
    // These three are included even when the catalogue does not list them; seen drops them when it
    // does.
    add(SetCode::Person);
    add(SetCode::Unit);
    add(SetCode::Project);
    return tables;
}

int RecordDeletion::deleteRecords(const QStringList& keys) const
{
    // An empty key would name every row without one: those go by row only.
    QStringList keyed;
    for (const QString& key : keys) {
        if (!IsKeyless(key))
            keyed << key;
    }
    if (keyed.isEmpty())
        return 0;

    int records = 0;
    db::TransactionGuard transaction(m_conn);
    // The whole key list is one bound parameter: one statement per table,
    // however many records there are.
    const QString list = keyListParameter(keyed);
    for (const QString& table : recordTables()) {
        const int rows = m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN %2")
                                            .arg(db::Connection::quoteIdentifier(table), keyListSql()),
                                        {list});
        // Rows of the other sets are deleted but not counted: a person with one row in A01 and
        // four elsewhere adds 1.
        if (isBasicSet(table))
            records += rows;
    }
    transaction.commit();
    return records;
}

RecordDeletion::Deleted RecordDeletion::deleteRows(ListKind kind, const QList<RecordChoice::Row>& rows) const
{
    Deleted deleted;
    if (rows.isEmpty())
        return deleted;
    const auto json = [](const QJsonArray& array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); };
    const auto keyValue = [](const QVariant& key) { return key.isNull() ? QJsonValue() : QJsonValue(key.toString()); };
    QJsonArray listed;
    for (const RecordChoice::Row& row : rows)
        listed.append(QJsonArray{keyValue(row.key), double(row.row)});
    // A table name cannot be a bound parameter, so it is checked against the schema and quoted
    // before it goes into the statement text.
    const QString table = db::Connection::quoteIdentifier(
        m_conn.checkedTable(kind == ListKind::Units ? SetCode::Unit : SetCode::Person));

    db::TransactionGuard transaction(m_conn);
    // The listed rows that are still there as listed (a row without a key
    // as one without a key, NULL or empty), and their keys as stored.
    QJsonArray found;
    QJsonArray keys;
    QSet<QString> seen;
    bool keylessSeen = false;
    {
        db::Recordset rs;
        // The row id alone would not do, since SQLite can give a deleted row's id to a new row;
        // the key must match as well. coalesce makes NULL and empty text equal on both sides.
        rs.Open(QStringLiteral("SELECT record.rowid, record.A00 FROM json_each(?) AS listed JOIN %1 AS record "
                               "ON record.rowid = json_extract(listed.value, '$[1]') "
                               "AND coalesce(record.A00, '') = coalesce(json_extract(listed.value, '$[0]'), '')")
                    .arg(table),
                m_conn, {json(listed)});
        for (; !rs.Eof(); rs.MoveNext()) {
            found.append(double(rs.value(0).toLongLong()));
            const QVariant key = rs.value(1);
            // Collects each stored key once. For NULL, exchange returns the old flag and sets it,
            // so the first NULL is kept and later ones are skipped. An empty text counts as a key
            // of its own, apart from NULL.
            if (key.isNull() ? std::exchange(keylessSeen, true) : seen.contains(key.toString()))
                continue;
            if (!key.isNull())
                seen.insert(key.toString());
            keys.append(keyValue(key));
        }
    }
    if (found.isEmpty())
        return deleted;
    deleted.records = m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT value FROM json_each(?))").arg(table),
                                     {json(found)});
    // The keys no record row holds any more: their rows in every other set
    // go with them. NULL stands for the rows without a key as well.
    QJsonArray gone;
    bool nullGone = false;
    {
        db::Recordset left;
        // This must run after the deletion above, so that only surviving rows count. If rows 5 and
        // 9 both hold key K and only row 5 was deleted, row 9 keeps K out of the result and its
        // rows in the other sets stay. IS also matches NULL, which "=" never does.
        left.Open(QStringLiteral("SELECT key.value FROM json_each(?) AS key "
                                 "WHERE NOT EXISTS (SELECT 1 FROM A01 WHERE A01.A00 IS key.value) "
                                 "AND NOT EXISTS (SELECT 1 FROM B01 WHERE B01.A00 IS key.value)"),
                  m_conn, {json(keys)});
        for (; !left.Eof(); left.MoveNext()) {
            const QVariant key = left.value(0);
            // IN cannot find a NULL, so it travels as a flag beside the list and switches on the
            // second half of the delete condition below.
            if (key.isNull()) {
                nullGone = true;
                continue;
            }
            gone.append(key.toString());
            // An empty key is still cleared from the other sets, but it is not reported, as it
            // names no record.
            if (!key.toString().isEmpty())
                deleted.goneKeys << key.toString();
        }
    }
    if (!gone.isEmpty() || nullGone) {
        const QString goneList = json(gone);
        for (const QString& other : recordTables()) {
            // The query has just shown that A01 and B01 hold none of these keys, so there is
            // nothing to delete in them.
            if (isBasicSet(other))
                continue;
            m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN (SELECT value FROM json_each(?)) OR (? AND A00 IS NULL)")
                               .arg(db::Connection::quoteIdentifier(other)),
                           {goneList, nullGone});
        }
    }
    transaction.commit();
    return deleted;
}

QString deletePhotos(const QString& photoFolder, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Only a record key names a photo: the path stays in the folder.
        if (!IsGuidKey(key))
            continue;
        // The first failure ends the loop and comes back as text instead of an exception. Photos
        // removed before it stay removed.
        try {
            corv::RemovePhotoFile(photoFolder, key);
        } catch (const std::exception& error) {
            return QStringLiteral("照片 %1 不能删除：%2")
                .arg(key + QStringLiteral(".jpg"), platform::errorText(error));
        }
    }
    return QString();
}

} // namespace corv
