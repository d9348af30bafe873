/*
 * Carries the keys of an output run from text to records. keyListText and parseKeyList are
 * inverses for a list with at least one key, and runRecords reads the rows of those keys from A01
 * or B01, as the kind from recordKindOf decides.
 */
#include "core/output/RunRecords.h"

#include "core/KeyLists.h"
#include "db/Connection.h"
#include "db/Recordset.h"

namespace corv::output {

QStringList parseKeyList(const QString& a00Lst)
{
    // Each key stands between apostrophes, an apostrophe inside it written
    // twice; commas separate the keys. Any stored key is taken as it is:
    // the keys reach the statement bound, never as text of it.
    const QString text = a00Lst.trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        throw KeyListError(QStringLiteral("编号列表必须写在括号中。"));
    const QString inner = text.mid(1, text.size() - 2);
    const QChar quote(QLatin1Char('\''));
    QStringList keys;
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < inner.size() && inner.at(at).isSpace())
            ++at;
    };
    // One round reads one key, and after a comma the loop demands another, so "('a',)" and "()"
    // both throw. A key of no characters, as in "('')", is accepted.
    for (;;) {
        skipBlanks();
        if (at >= inner.size() || inner.at(at) != quote)
            throw KeyListError(QStringLiteral("编号列表中的编号必须写在单引号中。"));
        ++at;
        QString key;
        for (;;) {
            if (at >= inner.size())
                throw KeyListError(QStringLiteral("编号列表中的编号缺少结尾的单引号。"));
            // The doubled apostrophe has to be tested before the closing one. In "('a''b','c')"
            // the pair after a adds one apostrophe and the key goes on, giving a'b; the apostrophe
            // after b is followed by a comma and ends it.
            if (inner.at(at) == quote) {
                if (at + 1 < inner.size() && inner.at(at + 1) == quote) {
                    key += quote;
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            key += inner.at(at++);
        }
        keys << key;
        skipBlanks();
        if (at >= inner.size())
            return keys;
        if (inner.at(at) != QLatin1Char(','))
            throw KeyListError(QStringLiteral("编号列表中的编号之间必须用逗号分隔。"));
        ++at;
    }
}

QString keyListText(const QStringList& keys)
{
    // The empty text is no valid list for parseKeyList, which throws on it, so a caller has to
    // deal with an empty selection first.
    if (keys.isEmpty())
        return QString(QLatin1String(""));
    QStringList quoted;
    for (const QString& key : keys) {
        QString escaped = key;
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted << QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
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
    // Both statements give key, category and name in this order, because the loop below reads them
    // by position. Units take a constant as category. Keys without a record are missing from the
    // result, and a key given twice does not double its rows, so the result must not be matched to
    // keys by index.
    const QString sql = kind == corv::ListKind::Persons
                            ? QStringLiteral("SELECT A00, A0136 AS Category, A0101 AS Name FROM A01 "
                                             "WHERE A00 IN %1 ORDER BY A0199")
                                  .arg(corv::keyListSql())
                            : QStringLiteral("SELECT A00, '%1' AS Category, B0101 AS Name FROM B01 "
                                             "WHERE A00 IN %2 ORDER BY B0199")
                                  .arg(corv::Category::F, corv::keyListSql());
    db::Recordset rs;
    rs.Open(sql, connection, {corv::keyListParameter(keys)});
    QList<RunRecord> records;
    records.reserve(rs.RecordCount());
    while (!rs.Eof()) {
        RunRecord record;
        // The key is kept untrimmed, as stored, so that it still matches in later statements; only
        // the name is trimmed.
        record.key = rs.value(0).toString();
        record.category = rs.value(1);
        record.name = rs.value(2).toString().trimmed();
        records << record;
        rs.MoveNext();
    }
    return records;
}

} // namespace corv::output
