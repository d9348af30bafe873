/*
 * Lists the applied-for projects with their persons' data and turns such a row into text for a
 * sheet. reviewResults() builds one query from the filter and copies its columns by position into
 * ResultRow. The select list and the numbered reads must therefore keep the same order, and
 * sheetLine() relies in turn on where the mark stands in values().
 */
#include "core/review/ReviewResults.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/ValueText.h"
#include "core/review/EligibilityReview.h"
#include "core/review/ReviewText.h"
#include "db/Recordset.h"

namespace corv::review {

QVariantList ResultRow::values() const
{
    // The mark must stay at index 10, where sheetLine() looks for it.
    return {name, age, unit, workUnit, degree, titleLevel, postLevel, category, project, amount, mark, remarks};
}

QList<ResultRow> reviewResults(db::Connection& connection, const ResultFilter& filter, const QDate& today)
{
    // One row per project, so a person with two applied-for projects appears twice. The condition
    // on P01 drops persons without a project in spite of the LEFT JOIN, while a code without a
    // caption leaves its cell null and keeps the row.
    QString sql = QStringLiteral(
                      "SELECT A01.A0101, %1 AS A0106, RZQ93.DmCpt AS A0130, A01.A0114, GB6864.DmCpt AS A0112, "
                      "RZQ05.DmCpt AS A0122, ZB09.DmCpt AS A0138, RZQ85.DmCpt AS A0136, P01.P0109, P01.P0102, "
                      "P01.P0110, A01.A0149 FROM A01 "
                      "LEFT JOIN RZQ93 ON RZQ93.DmCod = A01.A0130 LEFT JOIN GB6864 ON GB6864.DmCod = A01.A0112 "
                      "LEFT JOIN RZQ05 ON RZQ05.DmCod = A01.A0122 LEFT JOIN ZB09 ON ZB09.DmCod = A01.A0138 "
                      "LEFT JOIN RZQ85 ON RZQ85.DmCod = A01.A0136 LEFT JOIN P01 ON P01.A00 = A01.A00 "
                      "WHERE P01.P0123 = ? AND %2")
                      .arg(ageSql(QStringLiteral("A01.A0106"), QString::number(monthIndex(today))),
                           SoleKeySql(ListKind::Persons));
    // Values are bound by position: the state first, then each filter in the order its condition
    // is added below.
    QVariantList params{FundingState::Applied};
    if (!filter.year.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A01.A0137 = ?");
        params << filter.year.trimmed();
    }
    if (!filter.mark.isEmpty()) {
        sql += QStringLiteral(" AND P01.P0110 = ?");
        params << filter.mark;
    }
    if (!filter.category.isEmpty()) {
        sql += QStringLiteral(" AND A01.A0136 = ?");
        params << filter.category;
    }
    sql += QStringLiteral(" ORDER BY A01.A0199");

    db::Recordset rs;
    rs.Open(sql, connection, params);
    QList<ResultRow> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext()) {
        ResultRow row;
        row.name = rs.value(0);
        row.age = rs.value(1);
        row.unit = rs.value(2);
        row.workUnit = rs.value(3);
        row.degree = rs.value(4);
        row.titleLevel = rs.value(5);
        row.postLevel = rs.value(6);
        row.category = rs.value(7);
        row.project = rs.value(8);
        // Printed as its type gives (four decimals at most), on screen and in the workbook.
        row.amount = rs.value(9).isNull() ? QVariant() : QVariant(FieldToText(rs.Fields(9), TextKind::AsStored));
        row.mark = rs.value(10);
        row.remarks = rs.value(11);
        rows.append(row);
    }
    return rows;
}

QString markText(const QVariant& mark, const QString& unreviewed)
{
    const QString text = mark.isNull() ? QString() : mark.toString();
    if (text == ReviewMark::Passed)
        return QStringLiteral("是");
    if (text == ReviewMark::Failed)
        return QStringLiteral("否");
    return unreviewed;
}

QStringList sheetLine(const ResultRow& row)
{
    // The mark cell is never empty, as a null mark becomes 未筛选; other null values give an empty
    // text.
    QStringList line;
    const QVariantList values = row.values();
    for (int i = 0; i < values.size(); ++i)
        line << (i == 10 ? markText(values.at(i), QStringLiteral("未筛选")) : valueText(values.at(i)));
    return line;
}

}  // namespace corv::review
