#include "core/records/RecordDeletion.h"

#include "core/Domain.h"
#include "core/KeyLists.h"
#include "core/Keys.h"
#include "core/editors/PhotoStore.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "error/Error.h"

#include <QSet>

namespace corv {

QStringList RecordDeletion::recordTables() const
{
    QStringList tables;
    QSet<QString> seen;
    const auto add = [&](const QString& table) {
        if (!db::Connection::isIdentifier(table) || !m_conn.tableExists(table)
            || !m_conn.columnExists(table, QStringLiteral("A00")))
            return;
        const QString name = m_conn.checkedTable(table);
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            tables.append(name);
        }
    };
    db::Recordset catalogue;
    catalogue.Open(QStringLiteral("SELECT TblName FROM S_InfoTable ORDER BY OtherProp"), m_conn);
    for (; !catalogue.Eof(); catalogue.MoveNext())
        add(catalogue.value(0).toString().trimmed());
    add(SetCode::Person);
    add(SetCode::Unit);
    add(SetCode::Project);
    return tables;
}

int RecordDeletion::deleteRecords(const QStringList& keys) const
{
    return deleteRecords(keys, ListKind::Persons, {});
}

int RecordDeletion::deleteRecords(const QStringList& keys, ListKind kind, const QList<qint64>& keylessRows) const
{
    // An empty key would name every row without one: those go by row only.
    QStringList keyed;
    for (const QString& key : keys) {
        if (!IsKeyless(key))
            keyed << key;
    }
    if (keyed.isEmpty() && keylessRows.isEmpty())
        return 0;

    int records = 0;
    db::TransactionGuard transaction(m_conn);
    if (!keyed.isEmpty()) {
        // The whole key list is one bound parameter: one statement per table,
        // however many records are ticked.
        const QString list = keyListParameter(keyed);
        for (const QString& table : recordTables()) {
            const int rows = m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN %2")
                                                .arg(db::Connection::quoteIdentifier(table), keyListSql()),
                                            {list});
            if (table.compare(SetCode::Person, Qt::CaseInsensitive) == 0
                || table.compare(SetCode::Unit, Qt::CaseInsensitive) == 0)
                records += rows;
        }
    }
    if (!keylessRows.isEmpty()) {
        QStringList rows;
        for (qint64 row : keylessRows)
            rows << QString::number(row);
        const QString table = kind == ListKind::Units ? SetCode::Unit : SetCode::Person;
        records += m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE (A00 IS NULL OR A00 = '') "
                                                 "AND rowid IN (SELECT value FROM json_each(?))")
                                      .arg(db::Connection::quoteIdentifier(m_conn.checkedTable(table))),
                                  {QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']')});
    }
    transaction.commit();
    return records;
}

QString deletePhotos(const QString& photoFolder, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Only a record key names a photo: the path stays in the folder.
        if (!IsGuidKey(key))
            continue;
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
