#include "core/output/RunRecords.h"

#include "core/KeyLists.h"
#include "core/Keys.h"
#include "db/Connection.h"
#include "db/Recordset.h"


namespace corv::output {

QStringList parseKeyList(const QString& a00Lst)
{
    const QString text = a00Lst.trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        throw KeyListError("the key list is not in parentheses");
    QStringList keys;
    for (const QString& part : text.mid(1, text.size() - 2).split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.size() < 2 || !item.startsWith(QLatin1Char('\'')) || !item.endsWith(QLatin1Char('\'')))
            throw KeyListError("a key of the list is not quoted");
        const QString key = item.mid(1, item.size() - 2);
        if (!corv::IsGuidKey(key))
            throw KeyListError("a key of the list is not a record key");
        keys << key;
    }
    return keys;
}

QString keyListText(const QStringList& keys)
{
    if (keys.isEmpty())
        return QString(QLatin1String(""));
    QStringList quoted;
    for (const QString& key : keys)
        quoted << QLatin1Char('\'') + key + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::optional<corv::ListKind> recordKindOf(const QString& projectType)
{
    if (projectType == QLatin1String("Gr"))
        return corv::ListKind::Persons;
    if (projectType == QLatin1String("Jt"))
        return corv::ListKind::Units;
    return std::nullopt;
}

QList<RunRecord> runRecords(db::Connection& connection, corv::ListKind kind, const QStringList& keys)
{
    const QString sql = kind == corv::ListKind::Persons
                            ? QStringLiteral("SELECT A00, A0136 AS Category, A0101 AS Name FROM A01 "
                                             "WHERE A00 IN %1 ORDER BY A0199")
                                  .arg(corv::keyListSql())
                            : QStringLiteral("SELECT A00, '%1' AS Category, B0101 AS Name FROM B01 "
                                             "WHERE A00 IN %2 ORDER BY B0199")
                                  .arg(corv::Category::F, corv::keyListSql());
    db::Recordset rs;
    rs.Open(sql, connection, db::LockType::ReadOnly, {corv::keyListParameter(keys)});
    QList<RunRecord> records;
    records.reserve(rs.RecordCount());
    while (!rs.Eof()) {
        RunRecord record;
        record.key = rs.value(0).toString();
        record.category = rs.value(1);
        record.name = rs.value(2).toString().trimmed();
        records << record;
        rs.MoveNext();
    }
    return records;
}

} // namespace corv::output
