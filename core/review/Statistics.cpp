/*
 * Computes the figures of two statistics grids as texts, each under a box name made from its row
 * and column. The applicants' counts come from one aggregate query whose columns are generated
 * from the grid and two maps; the requested total and the tracking figures have queries of their
 * own. Amounts are added up here and not in SQL, so that those that are no number can be reported
 * to the caller. Headings and conditions meet by position, so a heading cannot be moved without
 * its condition.
 */
#include "core/review/Statistics.h"

#include "core/Keys.h"
#include "core/ValueText.h"
#include "core/review/EligibilityReview.h"
#include "core/review/ReviewText.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "base/MessageText.h"

#include <QHash>

namespace corv::review {

namespace {

// Columns count from 1: the second heading of row 3 gives txtStat32. Row and column follow each
// other without a separator, so names are sure to differ only while both have one digit.
FigureRow figureRow(int row, const QString& caption, const QStringList& headings)
{
    FigureRow r;
    r.caption = caption;
    for (int c = 0; c < headings.size(); ++c)
        r.figures.append({QStringLiteral("txtStat%1%2").arg(row).arg(c + 1), row, c + 1, headings.at(c)});
    return r;
}

// The condition of each counted figure of the applicants grid, over A01.
// The other figures (distinct counts, average age, total) are computed apart.
const QHash<QString, QString>& countConditions()
{
    // Built once, on first use. A code's place in its list is the column of its box, so the lists
    // follow the headings of applicantGrid() and not the order of the codes: 03 comes first among
    // the fields and belongs to txtStat31.
    static const QHash<QString, QString> conditions = [] {
        QHash<QString, QString> c;
        const QStringList categories{"01", "02", "03", "04", "05", "07"};
        for (int i = 0; i < categories.size(); ++i)
            c.insert(QStringLiteral("txtStat1%1").arg(i + 1), QStringLiteral("A0136 = '%1'").arg(categories.at(i)));
        const QStringList fields{"03", "01", "02", "04"};
        for (int i = 0; i < fields.size(); ++i)
            c.insert(QStringLiteral("txtStat3%1").arg(i + 1), QStringLiteral("A0118 = '%1'").arg(fields.at(i)));
        const QStringList degrees{"1", "2", "3", "9"};
        for (int i = 0; i < degrees.size(); ++i)
            c.insert(QStringLiteral("txtStat4%1").arg(i + 1), QStringLiteral("A0112 = '%1'").arg(degrees.at(i)));
        for (int i = 1; i <= 5; ++i)
            c.insert(QStringLiteral("txtStat5%1").arg(i), QStringLiteral("A0122 = '%1'").arg(i));
        for (int i = 1; i <= 3; ++i)
            c.insert(QStringLiteral("txtStat6%1").arg(i), QStringLiteral("A0140 = '0%1'").arg(i));
        c.insert(QStringLiteral("txtStat64"), QStringLiteral("(A0140 = '04' OR A0140 = '05')"));
        const QStringList posts{"0231", "0232", "0241", "0242", "0251", "0252"};
        for (int i = 0; i < posts.size(); ++i)
            c.insert(QStringLiteral("txtStat7%1").arg(i + 1), QStringLiteral("A0138 = '%1'").arg(posts.at(i)));
        // Any post other than the six above. For a NULL post NOT IN gives NULL, so that person is
        // counted in no box of this row.
        c.insert(QStringLiteral("txtStat77"), QStringLiteral("A0138 NOT IN ('%1')").arg(posts.join(QStringLiteral("', '"))));
        const QStringList unitKinds{"1", "2", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < unitKinds.size(); ++i)
            c.insert(QStringLiteral("txtStat8%1").arg(i + 1), QStringLiteral("substr(A0116, 1, 1) = '%1'").arg(unitKinds.at(i)));
        for (int i = 1; i <= 6; ++i)
            c.insert(QStringLiteral("txtStat9%1").arg(i), QStringLiteral("A0117 = '0%1'").arg(i));
        return c;
    }();
    return conditions;
}

// Distinct counts: Null counts as one value of its own.
const QHash<QString, QString>& distinctColumns()
{
    static const QHash<QString, QString> columns{
        {QStringLiteral("txtStat21"), QStringLiteral("A0114")},
        {QStringLiteral("txtStat22"), QStringLiteral("A0119")},
        {QStringLiteral("txtStat23"), QStringLiteral("A0121")},
    };
    return columns;
}

// The WHERE text over A01 (qualified by `table`) and its parameters.
QString personFilter(const StatisticsFilter& filter, const QString& table, QVariantList* params, bool withYear = true)
{
    // Unit before year, in the text as in params, because values are bound by position. An empty
    // result tells applicantFigures() that it has to write WHERE itself.
    QStringList conditions;
    if (!filter.unit.isEmpty()) {
        conditions << table + QStringLiteral(".A0130 = ?");
        *params << filter.unit;
    }
    if (withYear && !filter.year.isEmpty()) {
        conditions << table + QStringLiteral(".A0137 = ?");
        *params << filter.year;
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString countText(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
}

struct AmountColumn {
    QString column;
    QString caption;
};

// Sums amount columns over the rows of a query whose first two columns are
// the person's name and key; "0" each when there is no row. An amount that
// is no number is left out and named.
QStringList sumAmounts(db::Connection& connection, const QString& table, const QList<AmountColumn>& columns,
                       const QString& sql, const QVariantList& params, QStringList* unusable)
{
    db::Recordset rs;
    rs.Open(sql, connection, params);
    QList<Amount> sums(columns.size());
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < columns.size(); ++i) {
            Amount amount;
            // Skips name and key: two amount columns are read from 2 and 3, so the select list
            // must follow the order of columns.
            const QVariant value = rs.value(2 + i);
            if (ParseAmount(value, &amount)) {
                sums[i] += amount;
            } else if (unusable) {
                // One arg() call fills all six places at once, so a percent sign with a digit in a
                // name is not taken for a place. Without a list the amount is left out silently.
                unusable->append(QStringLiteral("人员“%1”（%2）的%3（%4.%5）不是数字：“%6”，未计入合计。")
                                     .arg(platform::shortForMessage(valueText(rs.value(0))),
                                          platform::shortForMessage(valueText(rs.value(1))), columns.at(i).caption,
                                          table, columns.at(i).column, platform::shortForMessage(valueText(value))));
            }
        }
    }
    QStringList texts;
    for (const Amount& sum : sums)
        texts << sum.text();
    return texts;
}

// The most amounts a message names one by one.
constexpr int kNamedAmounts = 10;

}  // namespace

const QList<FigureRow>& applicantGrid()
{
    // Each position is part of a key: the third heading of row 2 becomes txtStat23, the name
    // distinctColumns() uses. txtStat24 and txtStat25 are in neither map; applicantFigures() fills
    // them separately.
    static const QList<FigureRow> grid{
        figureRow(1, QStringLiteral("按资助类别"), {"A类", "B类", "C类", "D类", "E类", "G类"}),
        figureRow(2, QStringLiteral("按基本指标"), {"基本单位数", "从事专业", "所在行业", "平均年龄", "申请总额"}),
        figureRow(3, QStringLiteral("按专业领域"), {"专业技术", "经营管理", "公共管理", "技能"}),
        figureRow(4, QStringLiteral("按学位"), {"博士", "硕士", "学士", "无学位"}),
        figureRow(5, QStringLiteral("按职称级别"), {"正高级", "副高级", "中级", "初级", "无职称"}),
        figureRow(6, QStringLiteral("按职业资格"), {"高级技师", "技师", "高级技工", "其他"}),
        figureRow(7, QStringLiteral("按职务级别"), {"正局级", "副局级", "正处级", "副处级", "正科级", "副科级", "其他"}),
        figureRow(8, QStringLiteral("按单位类别"),
                  {"机关", "国外机构", "事业单位", "企业", "社会团体", "军队", "宗教团体", "其他单位"}),
        figureRow(9, QStringLiteral("按单位性质"), {"国有", "股份制", "合资", "外资", "私营", "其他"}),
    };
    return grid;
}

const QList<FigureRow>& trackingGrid()
{
    // These box names also occur in the applicants grid with another meaning, so the two sets of
    // figures must not share one map. trackingFigures() writes the names out itself and does not
    // read this grid.
    static const QList<FigureRow> grid{
        figureRow(1, QStringLiteral("项目进展调查情况"),
                  {"报送报表人数", "计划配套金额合计（万元）", "实际配套金额合计（万元）"}),
        figureRow(2, QStringLiteral("项目结题情况"),
                  {"报送报表人数", "项目投入资金合计（万元）", "实际配套金额合计（万元）", "使用资助经费合计（合计）"}),
    };
    return grid;
}

QStringList applicationYears(db::Connection& connection)
{
    // The blank test trims, but the year is returned as stored, so it still matches the equality
    // test in personFilter().
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT DISTINCT A0137 FROM A01 WHERE A0137 IS NOT NULL AND trim(A0137) <> '' "
                           "ORDER BY A0137"),
            connection);
    QStringList years;
    for (; !rs.Eof(); rs.MoveNext())
        years << valueText(rs.value(0));
    return years;
}

// These persons are left out of the requested total and the tracking figures, whose rows are
// joined by key. Of the filter just the unit applies, not the year.
QStringList repeatedKeyPersons(db::Connection& connection, const StatisticsFilter& filter)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT A01.A0101 FROM A01 WHERE NOT %1%2 ORDER BY A01.A0199")
                .arg(SoleKeySql(ListKind::Persons), filter.unit.isEmpty() ? QString() : QStringLiteral(" AND A01.A0130 = ?")),
            connection, filter.unit.isEmpty() ? QVariantList() : QVariantList{filter.unit});
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << valueText(rs.value(0));
    return names;
}

QString averageAgeText(double years)
{
    // Cuts after four characters instead of rounding: 38.9666 gives 38.9.
    return PlainNumberText(years, 15).left(4);
}

QString unusableAmountsText(const QStringList& unusable)
{
    // With 13 unusable amounts the first ten are listed and a last line tells of 3 more; up to ten
    // there is no such line.
    QString text = unusable.mid(0, kNamedAmounts).join(QLatin1Char('\n'));
    if (unusable.size() > kNamedAmounts)
        text += QStringLiteral("\n另有%1个金额不是数字，未计入合计。").arg(unusable.size() - kNamedAmounts);
    return text;
}

QList<Figure> applicantFigures(db::Connection& connection, const StatisticsFilter& filter, const QDate& today,
                               QStringList* unusable)
{
    // Every count, distinct count and the average age in one pass over the
    // filtered persons.
    QStringList selects;
    // Runs beside selects: the n-th name belongs to the n-th column of the query.
    QStringList boxes;
    for (const FigureRow& row : applicantGrid()) {
        for (const FigureDef& figure : row.figures) {
            if (const auto c = countConditions().find(figure.box); c != countConditions().end()) {
                // Without an ELSE the CASE gives NULL for a person who does not match, and count()
                // skips NULL.
                selects << QStringLiteral("count(CASE WHEN %1 THEN 1 END)").arg(*c);
                boxes << figure.box;
            } else if (const auto d = distinctColumns().find(figure.box); d != distinctColumns().end()) {
                // count(DISTINCT) ignores NULL, so max() adds 1 for it: A, A, B and NULL give 2 +
                // 1 = 3. Over no rows max() is NULL, which coalesce() turns into 0.
                selects << QStringLiteral("count(DISTINCT %1) + coalesce(max(%1 IS NULL), 0)").arg(*d);
                boxes << figure.box;
            }
        }
    }
    // Age in months: a text starting 1980-05 stands for 1980 * 12 + 5 = 23765, which is taken from
    // today's month index. A missing value gives NULL, so avg() leaves the person out instead of
    // counting zero.
    const QString months = QStringLiteral("(CASE WHEN A0106 IS NULL OR A0106 = '' THEN NULL ELSE %1 - "
                                          "(CAST(substr(A0106, 1, 4) AS INTEGER) * 12 + CAST(substr(A0106, 6, 2) AS INTEGER)) END)")
                               .arg(monthIndex(today));
    // Added last and without a box name, so its value is read at index boxes.size().
    selects << QStringLiteral("avg(%1)").arg(months);

    QVariantList params;
    const QString where = personFilter(filter, QStringLiteral("A01"), &params);
    const QString sql = QStringLiteral("SELECT %1 FROM A01%2").arg(selects.join(QStringLiteral(", ")), where);
    db::Recordset rs;
    rs.Open(sql, connection, params);
    QHash<QString, QString> texts;
    // An aggregate query without GROUP BY returns one row even when no person passes the filter,
    // so Eof() need not be tested.
    for (int i = 0; i < boxes.size(); ++i)
        texts.insert(boxes.at(i), countText(rs.value(i)));
    // NULL when no person has a usable age. An average of 467 months is 38.91 years and is shown
    // as 38.9.
    const QVariant averageMonths = rs.value(int(boxes.size()));
    texts.insert(QStringLiteral("txtStat24"),
                 averageMonths.isNull() ? QStringLiteral("0") : averageAgeText(averageMonths.toDouble() / 12.0));

    // The requested total over the persons' project rows.
    QVariantList totalParams;
    const QString totalWhere = personFilter(filter, QStringLiteral("A01"), &totalParams);
    // The join goes by key: a project of 100 under a key that two persons share would be added for
    // both and give 200, hence the sole-key condition. The counts above use no join and include
    // such persons.
    const QStringList total = sumAmounts(connection, QStringLiteral("P01"), {{QStringLiteral("P0102"), QStringLiteral("申请资助金额")}},
                                         QStringLiteral("SELECT A01.A0101, A01.A00, P01.P0102 FROM A01 "
                                                        "JOIN P01 ON P01.A00 = A01.A00%1 %2 %3")
                                             .arg(totalWhere, totalWhere.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"),
                                                  SoleKeySql(ListKind::Persons)),
                                         totalParams, unusable);
    texts.insert(QStringLiteral("txtStat25"), total.first());

    QList<Figure> figures;
    for (const FigureRow& row : applicantGrid()) {
        for (const FigureDef& figure : row.figures)
            figures.append({figure.box, texts.value(figure.box)});
    }
    return figures;
}

QList<Figure> trackingFigures(db::Connection& connection, const StatisticsFilter& filter, QStringList* unusable)
{
    QList<Figure> figures;
    trackingFigures(connection, filter, figures, unusable);
    return figures;
}

// Appends each figure once it is known. If a later query throws, the caller's list keeps the
// earlier ones, which the overload returning a list cannot offer.
void trackingFigures(db::Connection& connection, const StatisticsFilter& filter, QList<Figure>& figures,
                     QStringList* unusable)
{
    // Only persons whose key is their own: another record's rows of a shared key are not theirs.
    const QString unitCondition = (filter.unit.isEmpty() ? QString() : QStringLiteral(" AND A01.A0130 = ?"))
        + QStringLiteral(" AND ") + SoleKeySql(ListKind::Persons);
    // The condition above starts with AND, so the queries below open with WHERE 1 = 1 for it to
    // follow.
    const QVariantList unitParams = filter.unit.isEmpty() ? QVariantList() : QVariantList{filter.unit};
    const bool withYear = !filter.year.isEmpty();

    // Persons who reported progress (in the year, when there is one).
    QVariantList params = unitParams;
    // Bound after the unit, as the year's condition stands later in both queries that use params.
    if (withYear)
        params << filter.year;
    // EXISTS counts a person once, however many E02 rows there are; a plain join would count each
    // row.
    const QVariant reported = connection.scalar(
        QStringLiteral("SELECT count(*) FROM A01 WHERE 1 = 1%1 AND EXISTS (SELECT 1 FROM E02 WHERE E02.A00 = A01.A00%2)")
            .arg(unitCondition, withYear ? QStringLiteral(" AND E02.SHBYear = ?") : QString()),
        params);
    figures.append({QStringLiteral("txtStat11"), countText(reported)});

    // Matching funds of the progress surveys.
    const QStringList progress = sumAmounts(
        connection, QStringLiteral("E05"),
        {{QStringLiteral("E0501"), QStringLiteral("计划配套金额")}, {QStringLiteral("E0502"), QStringLiteral("实际配套金额")}},
        QStringLiteral("SELECT A01.A0101, E05.A00, E05.E0501, E05.E0502 FROM E05 JOIN A01 ON A01.A00 = E05.A00 "
                       "WHERE 1 = 1%1%2 ORDER BY A01.A0199, E05.E0599")
            .arg(unitCondition, withYear ? QStringLiteral(" AND E05.SHBYear = ?") : QString()),
        params, unusable);
    figures.append({QStringLiteral("txtStat12"), progress.at(0)});
    figures.append({QStringLiteral("txtStat13"), progress.at(1)});

    // Persons who reported completion; no year applies.
    const QVariant completed = connection.scalar(
        QStringLiteral("SELECT count(DISTINCT F02.A00) FROM F02 JOIN A01 ON A01.A00 = F02.A00 WHERE 1 = 1%1")
            .arg(unitCondition),
        unitParams);
    figures.append({QStringLiteral("txtStat21"), countText(completed)});

    // Takes unitParams and not params, since the statement has no place for a year.
    const QStringList completion = sumAmounts(
        connection, QStringLiteral("F05"),
        {{QStringLiteral("F0501"), QStringLiteral("项目总投入资金")},
         {QStringLiteral("F0502"), QStringLiteral("实际配套金额")},
         {QStringLiteral("F0503"), QStringLiteral("使用资助经费合计")}},
        QStringLiteral("SELECT A01.A0101, F05.A00, F05.F0501, F05.F0502, F05.F0503 FROM F05 JOIN A01 ON A01.A00 = F05.A00 "
                       "WHERE 1 = 1%1 ORDER BY A01.A0199")
            .arg(unitCondition),
        unitParams, unusable);
    figures.append({QStringLiteral("txtStat22"), completion.at(0)});
    figures.append({QStringLiteral("txtStat23"), completion.at(1)});
    figures.append({QStringLiteral("txtStat24"), completion.at(2)});
}

}  // namespace corv::review
