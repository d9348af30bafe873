/*
 * Builds the SELECT behind an editor's grid from the rows of s_infoitem that describe the set. One
 * pass over those rows fills the select list, the code-table joins, the column widths and the
 * style parameters together, so a column's place is the same in the SQL and in the width list. The
 * sort is added last through orderBy, which accepts only terms it can parse. Names cannot be bound
 * as parameters, so they are checked against the schema and quoted, while the style texts and the
 * holder's key are bound.
 */
#include "core/editors/EditorGridQuery.h"

#include "core/fields/cFieldItem.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace corv {

namespace {

// The width, in twips, of a column whose FldWidth is NULL; a stored 0 stays 0.
constexpr qint16 kDefaultColumnWidth = 2000;

QString q(const QString& name)
{
    return db::Connection::quoteIdentifier(name);
}

} // namespace

GridQuery EditorGridQuery::build(const cWhInfo& info) const
{
    db::Recordset columns;
    columns.Open(QStringLiteral("SELECT ItemName, ItemDesc, CodeTable, style, FldWidth FROM s_infoitem "
                                "WHERE tblname = ? AND ItemName <> 'A00' AND ItemName <> '' AND ItemDesc <> '' "
                                "ORDER BY FldOrder"),
                 m_conn, {info.TabId});
    GridQuery query;
    // Without a captioned entry the result stays empty, and the set's name is not even checked.
    if (columns.Eof())
        return query;

    const QString table = m_conn.checkedTable(info.TabId);
    const QString source = q(table);
    QStringList selected;
    QStringList joins;
    QVariantList selectParams;
    for (; !columns.Eof(); columns.MoveNext()) {
        const QString column = m_conn.checkedColumn(table, ValueText(columns.value(0)));
        const QString caption = ValueText(columns.value(1));
        const QString codeTable = ValueText(columns.value(2));
        const QString style = ValueText(columns.value(3));
        const QVariant width = columns.value(4);
        const QString stored = source + QLatin1Char('.') + q(column);
        QString expression;
        if (!codeTable.isEmpty()) {
            const QString codes = m_conn.checkedTable(codeTable);
            // The alias carries the column's name because two columns may use the same code table,
            // and each then needs a join of its own. The LEFT JOIN keeps a row whose code is NULL
            // or not listed; its caption is then NULL.
            const QString alias = q(codes + QLatin1Char('_') + column);
            expression = alias + QLatin1Char('.') + q(m_conn.checkedColumn(codes, QStringLiteral("DmCpt")));
            joins.append(QStringLiteral(" LEFT JOIN %1 AS %2 ON %3 = %2.%4")
                             .arg(q(codes), alias, stored, q(m_conn.checkedColumn(codes, QStringLiteral("DmCod")))));
        } else if (!style.isEmpty()) {
            expression = QStringLiteral("FORMAT_DATE(%1, ?)").arg(stored);
            selectParams.append(style);
        } else {
            expression = stored;
        }
        selected.append(expression + QStringLiteral(" AS ") + q(caption));
        query.columnWidths.append(width.isNull() ? kDefaultColumnWidth : static_cast<qint16>(width.toInt()));
    }

    // The multi-argument arg() replaces all markers in one pass, so a caption holding a text such
    // as "%2" is not expanded again.
    query.sql = QStringLiteral("SELECT %1 FROM %2%3 WHERE %2.%4 = ?")
                    .arg(selected.join(QStringLiteral(", ")), source, joins.join(QString()),
                         q(m_conn.checkedColumn(table, QStringLiteral("A00"))));
    // Parameters are bound by position: the styles belong to the select list and so come before
    // the key of the WHERE clause.
    query.params = selectParams;
    query.params.append(info.personID);
    if (info.IsMult && !info.FldOrder.trimmed().isEmpty())
        query.sql += QStringLiteral(" ORDER BY ") + orderBy(table, info.FldOrder);
    return query;
}

// A sort expression of the catalogue, "col [ASC|DESC], ...", with every
// column checked against the table.
QString EditorGridQuery::orderBy(const QString& table, const QString& sortSpec) const
{
    static const QRegularExpression kTerm(
        QStringLiteral("^\\s*\\[?([^\\]\\s,]+)\\]?(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    for (const QString& part : sortSpec.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = kTerm.match(part);
        if (!match.hasMatch())
            throw db::DbError(QStringLiteral("排序字段“%1”无效。").arg(part.trimmed()));
        QString term = q(table) + QLatin1Char('.') + q(m_conn.checkedColumn(table, match.captured(1)));
        if (!match.captured(2).isEmpty())
            term += QLatin1Char(' ') + match.captured(2).toUpper();
        terms.append(term);
    }
    return terms.join(QStringLiteral(", "));
}

QString EditorGridQuery::rowNumberCaption(const QString& setCode) const
{
    const QVariant caption = m_conn.scalar(
        QStringLiteral("SELECT ItemDesc FROM s_infoitem WHERE ItemDesc <> '' AND tblname = ? AND ItemName = ?"),
        {setCode, setCode + QStringLiteral("99")});
    return ValueText(caption);
}

} // namespace corv
