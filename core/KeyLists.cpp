#include "core/KeyLists.h"

#include "core/Keys.h"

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

void RecordChoice::add(const QVariant& key, const QString& name, qint64 row)
{
    if (IsKeyless(key)) {
        m_keyless.append({name, row});
        return;
    }
    const QString text = key.toString();
    const QString folded = KeyFold(text);
    if (m_folded.contains(folded))
        return;
    m_folded.insert(folded);
    m_keys.append(text);
    m_names.append(name);
}

QStringList RecordChoice::takeOut(const std::function<bool(const QString& key)>& fits)
{
    QStringList names;
    for (qsizetype i = 0; i < m_keys.size();) {
        if (fits(m_keys.at(i))) {
            ++i;
            continue;
        }
        names << m_names.at(i);
        m_folded.remove(KeyFold(m_keys.at(i)));
        m_keys.removeAt(i);
        m_names.removeAt(i);
    }
    return names;
}

QStringList RecordChoice::keylessNames() const
{
    QStringList names;
    for (const Keyless& row : m_keyless)
        names << row.name;
    return names;
}

QList<qint64> RecordChoice::keylessRows() const
{
    QList<qint64> rows;
    for (const Keyless& row : m_keyless)
        rows << row.row;
    return rows;
}

} // namespace corv
