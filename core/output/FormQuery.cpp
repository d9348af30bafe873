/*
 * Collects the parts of a SELECT through chained calls and puts them together as text in sql();
 * the class itself runs no query. Columns and joins come out in the order they were added, so a
 * join that refers to another joined table has to be added after it. Text that holds a DICT_DATE
 * marker then goes through resolveDictionaryDates, which looks up the display patterns in the
 * database, before it is ready to run.
 */
#include "core/output/FormQuery.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QHash>
#include <QRegularExpression>

namespace corv::output {

FormQuery::FormQuery(const QString& table) : m_table(table) {}

QString FormQuery::nameOf(const QString& column, const QString& as)
{
    if (!as.isEmpty())
        return as;
    // The cut is at the last dot: "A01.A0104" gives "A0104", and a name without a dot stays whole.
    // An expression with a dot inside needs a name of its own in as.
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? column : column.mid(dot + 1);
}

FormQuery& FormQuery::col(const QString& column, const QString& as)
{
    m_columns << QStringLiteral("%1 AS %2").arg(column, nameOf(column, as));
    return *this;
}

QString FormQuery::captionExpr(const QString& column, const QString& codeTable)
{
    // The counter gives each joined code table a new alias (k1, k2, ...), so one table can caption
    // several columns of a query. The join is added as a side effect, so this has to be called
    // before sql().
    const QString alias = QStringLiteral("k%1").arg(++m_aliases);
    m_joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.DmCod = %3").arg(codeTable, alias, column);
    return alias + QStringLiteral(".DmCpt");
}

FormQuery& FormQuery::caption(const QString& column, const QString& codeTable, const QString& as)
{
    const QString expr = captionExpr(column, codeTable);
    m_columns << QStringLiteral("%1 AS %2").arg(expr, nameOf(column, as));
    return *this;
}

FormQuery& FormQuery::date(const QString& column, const QString& pattern, const QString& as)
{
    m_columns << QStringLiteral("FORMAT_DATE(%1, '%2') AS %3").arg(column, pattern, nameOf(column, as));
    return *this;
}

FormQuery& FormQuery::stored(const QString& column, const QString& as)
{
    // The marker is recognised only around table.column, both plain words; around a bare column or
    // an expression it would stay in the text.
    m_columns << QStringLiteral("DICT_DATE(%1) AS %2").arg(column, nameOf(column, as));
    return *this;
}

FormQuery& FormQuery::yesNo(const QString& column, const QString& as)
{
    // The blank test stands before the comparison with 0, so null and blank values give NULL and
    // reach neither "否" nor "是".
    m_columns << QStringLiteral("CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL WHEN %1 = 0 THEN '否' ELSE '是' END AS %2")
                     .arg(column, nameOf(column, as));
    return *this;
}

FormQuery& FormQuery::withSet(const QString& table)
{
    m_joins << QStringLiteral("LEFT JOIN %1 ON %1.A00 = %2.A00").arg(table, m_table);
    return *this;
}

FormQuery& FormQuery::join(const QString& clause)
{
    m_joins << clause;
    return *this;
}

FormQuery& FormQuery::where(const QString& condition)
{
    m_where << condition;
    return *this;
}

FormQuery& FormQuery::ofYear()
{
    return where(QStringLiteral("%1.SHBYear = ?2").arg(m_table));
}

FormQuery& FormQuery::orderBy(const QString& order)
{
    m_order = order;
    return *this;
}

FormQuery& FormQuery::first()
{
    m_first = true;
    return *this;
}

QString FormQuery::sql() const
{
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(m_columns.join(QStringLiteral(", ")), m_table);
    if (!m_joins.isEmpty())
        text += QLatin1Char(' ') + m_joins.join(QLatin1Char(' '));
    // The key condition comes first, so WHERE has content even without further conditions. The
    // conditions are joined without parentheses: one that contains an OR must bring its own.
    QStringList conditions{QStringLiteral("%1.A00 = ?1").arg(m_table)};
    conditions << m_where;
    text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!m_order.isEmpty())
        text += QStringLiteral(" ORDER BY ") + m_order;
    if (m_first)
        text += QStringLiteral(" LIMIT 1");
    return text;
}

QString sqlPlaceText(const QString& expression)
{
    return QStringLiteral("CASE WHEN trim(coalesce(%1, '')) = '' THEN ' ' ELSE trim(%1) END").arg(expression);
}

QString resolveDictionaryDates(const QString& sql, db::Connection& connection)
{
    static const QRegularExpression token(QStringLiteral("DICT_DATE\\((\\w+)\\.(\\w+)\\)"));
    if (!sql.contains(QLatin1String("DICT_DATE(")))
        return sql;
    QString out;
    qsizetype last = 0;
    // last is the end of the text already copied. With the pattern yyyy.mm, "SELECT
    // DICT_DATE(A01.A0106) AS A0106" gives "SELECT ", then FORMAT_DATE(A01.A0106, 'yyyy.mm'), and
    // the rest is added after the loop.
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString table = m.captured(1);
        const QString column = m.captured(2);
        const QString style = connection
                                  .scalar(QStringLiteral("SELECT style FROM s_infoitem WHERE tblname = ? AND ItemName = ? "
                                                         "AND trim(coalesce(style, '')) <> ''"),
                                          {table, column})
                                  .toString();
        QString replacement = table + QLatin1Char('.') + column;
        if (!style.isEmpty()) {
            QString quoted = style;
            quoted.replace(QLatin1Char('\''), QLatin1String("''"));
            replacement = QStringLiteral("FORMAT_DATE(%1, '%2')").arg(replacement, quoted);
        }
        out += sql.mid(last, m.capturedStart() - last) + replacement;
        last = m.capturedEnd();
    }
    return out + sql.mid(last);
}

} // namespace corv::output
