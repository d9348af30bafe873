#include "core/KeyLists.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corv {

QString keyListSql()
{
    return QStringLiteral("(SELECT value FROM json_each(?))");
}

QString keyListParameter(const QStringList& keys)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

int ExecuteForKeys(db::Connection& conn, const QString& sql, const QStringList& keys, const QVariantList& before,
                   const QVariantList& after)
{
    const QString list = keyListParameter(keys);
    if (keys.isEmpty())
        return 0;
    static const QString kMarker = QStringLiteral("{keys}");
    if (!sql.contains(kMarker))
        throw db::DbError(QStringLiteral("语句中没有编号列表的位置：%1").arg(sql));
    QString statement = sql;
    statement.replace(kMarker, keyListSql());
    return conn.Execute(statement, before + QVariantList{list} + after);
}

} // namespace corv
