/*
 * Binds key lists to SQL as one JSON parameter and keeps track of the records chosen in a list. In
 * RecordChoice, m_keys and m_names run in parallel and m_index maps a folded key to its place in
 * both, while m_rows has one entry per chosen row; add and takeOut keep the four in step. setAside
 * asks the database which chosen keys are shared and takes those out, whereas rows without a key
 * are reported but stay in m_rows.
 */
#include "core/KeyLists.h"

#include "core/Keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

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
    // Every marker is replaced but the list is bound once, so the statement must hold the marker
    // exactly once, and `before` must fill just the placeholders ahead of it.
    statement.replace(kMarker, keyListSql());
    return conn.Execute(statement, before + QVariantList{list} + after);
}

void RecordChoice::add(const QVariant& key, const QString& name, qint64 row)
{
    m_rows.append({IsKeyless(key) ? QVariant() : QVariant(key.toString()), name, row});
    if (IsKeyless(key))
        return;
    const QString text = key.toString();
    const QString folded = KeyFold(text);
    // A key met again, even in other case ("ab" after "AB"), only adds its name to the first
    // entry; the spelling met first stays in m_keys.
    if (const auto at = m_index.constFind(folded); at != m_index.constEnd()) {
        m_names[*at].append(name);
        return;
    }
    m_index.insert(folded, m_keys.size());
    m_keys.append(text);
    m_names.append(QStringList{name});
}

QStringList RecordChoice::takeOut(const std::function<bool(const QString& key)>& fits)
{
    QStringList names;
    QStringList keys;
    QList<QStringList> kept;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (fits(m_keys.at(i))) {
            keys.append(m_keys.at(i));
            kept.append(m_names.at(i));
        } else {
            names << m_names.at(i);
        }
    }
    m_keys = keys;
    m_names = kept;
    // Places shift when keys go: without the first of three, the second moves from 1 to 0. The
    // index is rebuilt before the rows are filtered, because that filter looks the remaining keys
    // up in it.
    m_index.clear();
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_index.insert(KeyFold(m_keys.at(i)), i);
    // The rows of the keys taken out go with them.
    m_rows.removeIf([this](const Row& row) { return !row.key.isNull() && !m_index.contains(KeyFold(row.key.toString())); });
    return names;
}

QStringList RecordChoice::setAside(db::Connection& conn, ListKind kind, const QString& action)
{
    QStringList notices;
    const QStringList keyless = keylessNames();
    if (!keyless.isEmpty())
        notices << KeylessNotice(kind, keyless, action);
    const QStringList repeated = RepeatedKeys(conn, m_keys);
    if (!repeated.isEmpty()) {
        const QSet<QString> shared(repeated.cbegin(), repeated.cend());
        // Exact comparison is enough here, since the repeated keys come back in the spelling
        // m_keys passed in.
        notices << RepeatedKeyNotice(kind, takeOut([&shared](const QString& key) { return !shared.contains(key); }),
                                     action);
    }
    return notices;
}

QStringList RecordChoice::keylessNames() const
{
    QStringList names;
    for (const Row& row : m_rows) {
        if (row.key.isNull())
            names << row.name;
    }
    return names;
}

QList<qint64> RecordChoice::keylessRows() const
{
    QList<qint64> rows;
    for (const Row& row : m_rows) {
        if (row.key.isNull())
            rows << row.row;
    }
    return rows;
}

} // namespace corv
