/*
 * Sets how record keys are compared, checked for shape and found to be shared, and builds the SQL
 * and notices that rest on this. A01 and B01 count as one key space: RepeatedKeys and SoleKeySql
 * look in both tables, so a person and a unit with the same key both count as repeated. GetGuid
 * takes a new key from S_GUID and returns it only if IsGuidKey accepts its shape.
 */
#include "core/Keys.h"

#include "base/MessageText.h"
#include "core/KeyLists.h"
#include "core/ValueText.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace corv {

QString GuidKeyPattern()
{
    return QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
}

bool IsGuidKey(const QString& key)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(GuidKeyPattern()));
    return shape.match(key).hasMatch();
}

bool IsKeyless(const QVariant& key)
{
    return key.isNull() || key.toString().isEmpty();
}

QString KeyFold(const QString& key)
{
    QString folded = key;
    // Folds only A to Z, as SQLite's NOCASE does. A full Unicode lower-casing would merge keys the
    // database keeps apart, such as "Ä" and "ä".
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

bool SameKey(const QString& a, const QString& b)
{
    // Folding keeps the length, so different sizes settle the answer without building the folded
    // copies.
    return a.size() == b.size() && KeyFold(a) == KeyFold(b);
}

namespace {

// "人员 <names> <why>，不能<action>。"
QString recordsNotice(ListKind kind, const QStringList& names, const QString& why, const QString& action)
{
    QStringList shown;
    for (const QString& name : names)
        shown << (name.trimmed().isEmpty() ? QStringLiteral("（无名称）") : platform::shortForMessage(name.trimmed()));
    return (kind == ListKind::Units ? QStringLiteral("单位 ") : QStringLiteral("人员 "))
        + shown.join(QStringLiteral("、")) + QLatin1Char(' ') + why + QStringLiteral("，不能") + action
        + QStringLiteral("。");
}

} // namespace

QString KeylessNotice(ListKind kind, const QStringList& names, const QString& action)
{
    return recordsNotice(kind, names, QStringLiteral("的记录没有编号"), action);
}

QString RepeatedKeyNotice(ListKind kind, const QStringList& names, const QString& action)
{
    return recordsNotice(kind, names, QStringLiteral("的Id号重复"), action);
}

QStringList RepeatedKeys(db::Connection& conn, const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    // The key columns' NOCASE decides, through their indexes.
    db::Recordset rs;
    // The counts of both tables are added: one person and one unit holding the key give 1 + 1 = 2,
    // which is repeated, while a key found once or nowhere is not. Ordering by the array index
    // returns the keys in the order given.
    rs.Open(QStringLiteral("SELECT value FROM json_each(?) AS chosen "
                           "WHERE (SELECT count(*) FROM A01 WHERE A01.A00 = chosen.value) "
                           "+ (SELECT count(*) FROM B01 WHERE B01.A00 = chosen.value) > 1 ORDER BY chosen.key"),
            conn, {keyListParameter(keys)});
    QStringList repeated;
    for (; !rs.Eof(); rs.MoveNext())
        repeated << rs.value(0).toString();
    return repeated;
}

QString SoleKeySql(ListKind kind)
{
    // The row itself is the one of its own table that may hold the key.
    const bool units = kind == ListKind::Units;
    // The rowid exclusion goes only into the lookup of the row's own table, where the row would
    // otherwise find itself as its twin. In the other table any match counts, as rowids of two
    // tables are unrelated.
    const QString table = units ? SetCode::Unit : SetCode::Person;
    // A row without a key (NULL, or the empty text) shares none.
    return QStringLiteral("(%1.A00 = '' OR (NOT EXISTS (SELECT 1 FROM A01 AS twin WHERE twin.A00 = %1.A00%2) "
                          "AND NOT EXISTS (SELECT 1 FROM B01 AS twin WHERE twin.A00 = %1.A00%3)))")
        .arg(table, units ? QString() : QStringLiteral(" AND twin.rowid <> %1.rowid").arg(table),
             units ? QStringLiteral(" AND twin.rowid <> %1.rowid").arg(table) : QString());
}

QString ProjectRowJoin(ListKind kind)
{
    const QString table = kind == ListKind::Units ? SetCode::Unit : SetCode::Person;
    // Taking the lowest rowid joins at most one project row, so a record with several is not
    // listed twice; the LEFT JOIN keeps a record that has none.
    return QStringLiteral(" LEFT JOIN P01 ON P01.rowid = (SELECT min(project.rowid) FROM P01 AS project WHERE project.A00 = %1.A00) ")
        .arg(table);
}

QString GetGuid(db::Connection& conn)
{
    // Scratch rows only, but the three statements belong together: a
    // failure leaves the table as it was.
    db::TransactionGuard transaction(conn);
    // Emptying the table first makes 'a' name just the row inserted next, so the SELECT reads that
    // row's id.
    conn.Execute(QStringLiteral("DELETE FROM S_GUID"));
    conn.Execute(QStringLiteral("INSERT INTO S_GUID(val) VALUES('a')"));
    const QString braced = ValueText(conn.scalar(QStringLiteral("SELECT id FROM S_GUID WHERE val = 'a'")));
    transaction.commit();
    // Skips the opening brace and takes 36 characters: 32 hex digits and 4 hyphens.
    const QString key = braced.mid(1, 36);
    if (!IsGuidKey(key))
        throw db::DbError(QStringLiteral("S_GUID 生成的编号无效：%1").arg(braced));
    return key;
}

} // namespace corv
