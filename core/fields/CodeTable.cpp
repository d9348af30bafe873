/*
 * Runs one query per call on the connection given to the reader and copies the rows into plain
 * values. Codes, lengths and patterns are bound as parameters, while the code table's name goes
 * into the statement text through table(), which checks and quotes it first.
 */
#include "core/fields/CodeTable.h"

#include "core/fields/cFieldItem.h"
#include "db/Recordset.h"

namespace corv {

QString CodeTableReader::table(const QString& codeTable) const
{
    // The name comes from the dictionary or a caller: it must name an existing table.
    return db::Connection::quoteIdentifier(m_conn.checkedTable(codeTable));
}

std::optional<QString> CodeTableReader::Description(const QString& codeTable) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT codtbldsc FROM s_CodeTableDefine WHERE dmgrp = ?"), m_conn, {codeTable});
    if (rs.Eof())
        return std::nullopt;
    const QVariant description = rs.value(0);
    if (description.isNull())
        return std::nullopt;
    return ValueText(description);
}

QList<int> CodeTableReader::LevelLengths(const QString& codeTable) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Bit FROM S_CodeLevDefine WHERE dmgrp = ? ORDER BY LevelNum"), m_conn, {codeTable});
    QList<int> lengths;
    for (; !rs.Eof(); rs.MoveNext())
        lengths.append(rs.value(0).toInt());
    return lengths;
}

QList<CodeRow> CodeTableReader::RowsOfLength(const QString& codeTable, int codeLength) const
{
    db::Recordset rs;
    // The comparisons with '' drop null cells as well, since a null never satisfies them. Rows
    // that may not be chosen are kept and marked, unlike in Search.
    rs.Open(QStringLiteral("SELECT dmcod, dmcpt, dmattr FROM %1 "
                           "WHERE dmcod <> '' AND dmcpt <> '' AND length(dmcod) = ? ORDER BY dmcod")
                .arg(table(codeTable)),
            m_conn, {codeLength});
    QList<CodeRow> rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows.append(CodeRow{ValueText(rs.value(0)), ValueText(rs.value(1)), IsTrue(rs.value(2)), QString()});
    return rows;
}

QString CodeTableReader::SearchPattern(const QString& typed)
{
    // "ab" becomes "%a%b%", which also finds "xayb"; an empty text gives "%", which matches every
    // text that is not null.
    QString pattern = QStringLiteral("%");
    for (const QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kLikeEscape)
            pattern += kLikeEscape;
        pattern += c;
        pattern += QLatin1Char('%');
    }
    return pattern;
}

QList<CodeRow> CodeTableReader::Search(const QString& codeTable, const QString& typed) const
{
    const QString pattern = SearchPattern(typed);
    db::Recordset rs;
    // The one pattern is bound twice, for caption and initials, so a row with null initials can
    // still match by its caption. The ESCAPE character must stay the same as kLikeEscape, or
    // escaped characters would no longer be taken literally.
    rs.Open(QStringLiteral("SELECT dmcod, dmcpt, dmhnd, dmattr FROM %1 "
                           "WHERE dmcod <> '' AND dmcpt <> '' "
                           "AND (dmcpt LIKE ? ESCAPE '\\' OR dmhnd LIKE ? ESCAPE '\\') ORDER BY dmcod")
                .arg(table(codeTable)),
            m_conn, {pattern, pattern});
    QList<CodeRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The yes/no column is held in several ways across code tables, so
        // it is judged here rather than in the statement.
        if (!IsTrue(rs.value(3)))
            continue;
        rows.append(CodeRow{ValueText(rs.value(0)), ValueText(rs.value(1)), true, ValueText(rs.value(2))});
    }
    return rows;
}

std::optional<QString> CodeTableReader::Caption(const QString& codeTable, const QVariant& code) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT dmcpt FROM %1 WHERE dmcod = ?").arg(table(codeTable)), m_conn, {code});
    if (rs.Eof())
        return std::nullopt;
    // A row with a null caption still returns a value, so nullopt means that the code was not
    // found.
    return ValueText(rs.value(0));
}

} // namespace corv
