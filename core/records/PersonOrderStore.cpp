/*
 * Lists the persons in display order and stores new order numbers for them. save splits its
 * entries by whether they carry a row id, hands each group to SQLite as one JSON text and updates
 * A01 by joining to it. Both updates share one transaction, and a listed row that can no longer be
 * found stops the whole save.
 */
#include "core/records/PersonOrderStore.h"

#include "base/MessageText.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace corv {

std::unique_ptr<db::Recordset> PersonOrderStore::persons() const
{
    auto rs = std::make_unique<db::Recordset>();
    rs->Open(QStringLiteral("select A01.A0199, A01.A00, A01.A0101, A01.A0114, A01.A0106, GB22611.dmcpt as A0104, "
                            "A01.rowid as RowId "
                            "from A01 left join GB22611 on GB22611.dmcod = A01.A0104 order by A01.A0199"),
             m_conn);
    return rs;
}

int PersonOrderStore::save(const QList<NewNumber>& numbers)
{
    if (numbers.isEmpty())
        return 0;
    QJsonArray byRow, byKey;
    for (const NewNumber& entry : numbers) {
        // A NULL key becomes a JSON null, which json_extract returns as SQL NULL, while an empty
        // key stays an empty text. The "is" comparison below can then tell the two apart and still
        // match NULL with NULL.
        const QJsonValue key = entry.key.isNull() ? QJsonValue() : QJsonValue(entry.key.toString());
        if (entry.row > 0)
            byRow.append(QJsonArray{key, entry.number, double(entry.row), entry.name});
        else
            byKey.append(QJsonArray{key, entry.number, 0, entry.name});
    }
    const auto json = [](const QJsonArray& array) {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    };
    // Turns each array element into a row of a derived table: ["K", 3, 17, "N"] gives key K,
    // number 3, row 17 and name N. The positions must match the arrays built above, and the text
    // brings one placeholder into each statement that uses it.
    const QString moved = QStringLiteral("(select json_extract(value, '$[0]') as key, json_extract(value, '$[1]') as number, "
                                         "json_extract(value, '$[2]') as row, json_extract(value, '$[3]') as name "
                                         "from json_each(?)) as moved");
    // Either every moved person gets its number or none does.
    db::TransactionGuard transaction(m_conn);
    int changed = 0;
    if (!byRow.isEmpty()) {
        const QString list = json(byRow);
        const int rows = m_conn.Execute(QStringLiteral("update A01 set A0199 = moved.number from ") + moved
                                            + QStringLiteral(" where A01.rowid = moved.row and A01.A00 is moved.key"),
                                        {list});
        // Each row id is expected once in the list, so every entry should change one row. With
        // five entries and four rows changed, the query below names the person whose row id and
        // key no longer match, and the throw leaves the transaction uncommitted.
        if (rows < byRow.size()) {
            // A listed row that is no longer there (or has another key now):
            // the order shown cannot be stored as it stands.
            db::Recordset lost;
            lost.Open(QStringLiteral("select moved.name from ") + moved
                          + QStringLiteral(" where not exists (select 1 from A01 where A01.rowid = moved.row "
                                           "and A01.A00 is moved.key)"),
                      m_conn, {list});
            QStringList names;
            for (; !lost.Eof(); lost.MoveNext())
                names << platform::shortForMessage(lost.value(0).toString().trimmed());
            throw db::DbError(QStringLiteral("人员 %1 的记录已不在数据库中（或已被改动），排序未保存。请重新打开人员排序。")
                                  .arg(names.join(QStringLiteral("、"))));
        }
        changed += rows;
    }
    // Here a key held by several rows gives all of them the number, so the count can exceed the
    // entries. Plain equality matches no row for a NULL key.
    if (!byKey.isEmpty())
        changed += m_conn.Execute(QStringLiteral("update A01 set A0199 = moved.number from ") + moved
                                      + QStringLiteral(" where A01.A00 = moved.key"),
                                  {json(byKey)});
    transaction.commit();
    return changed;
}

} // namespace corv
