#include "core/records/RecordDeletion.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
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
    for (const QString& key : keys) {
        if (!IsGuidKey(key))
            throw db::DbError(QStringLiteral("无效的记录标识：%1").arg(key.left(40)));
    }
    if (keys.isEmpty())
        return 0;
    // The whole key list is one bound parameter: one statement per table,
    // however many records are ticked.
    QJsonArray array;
    for (const QString& key : keys)
        array.append(key);
    const QString list = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));

    const QStringList tables = recordTables();
    int records = 0;
    db::TransactionGuard transaction(m_conn);
    for (const QString& table : tables) {
        const int rows = m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN (SELECT value FROM json_each(?))")
                                            .arg(db::Connection::quoteIdentifier(table)),
                                        {list});
        if (table.compare(SetCode::Person, Qt::CaseInsensitive) == 0
            || table.compare(SetCode::Unit, Qt::CaseInsensitive) == 0)
            records += rows;
    }
    transaction.commit();
    return records;
}

QString deletePhotos(const QString& photoFolder, const QStringList& keys)
{
    const QDir folder(photoFolder);
    for (const QString& key : keys) {
        // A record key is a plain file name: the path stays in the photo folder.
        if (!IsGuidKey(key))
            continue;
        const QString path = folder.filePath(key + QStringLiteral(".jpg"));
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!info.isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        QFile file(path);
        if (!file.remove())
            return QStringLiteral("照片 %1 不能删除：%2").arg(key + QStringLiteral(".jpg"), file.errorString());
    }
    return QString();
}

} // namespace corv
