#include "core/review/EligibilityReview.h"

#include "core/Domain.h"
#include "db/Connection.h"

#include <stdexcept>

namespace corv::review {

namespace {

// A criterion age limit as a whole number of years.
int ageLimit(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const int value = trimmed.toInt(&ok);
    if (!ok || value < 0 || trimmed.size() > 3)
        throw std::invalid_argument("age limit is not a number of years: " + trimmed.toStdString());
    return value;
}

// Characters 3 and 4 of a post level code: the part the review compares.
QString postLevelPart(const QString& code)
{
    return code.mid(2, 2);
}

QString quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Parameters of the statements, by number:
//   ?1 the current month index; ?2-?5 A/B/C/E age limit, degree, title
//   level, post level part; ?6-?9 the same for D; ?10 ?11 G condition 1 age
//   limit and qualification; ?12 ?13 G condition 2.
QVariantList parameters(const ReviewCriteria& c, const QDate& today)
{
    return {monthIndex(today),
            ageLimit(c.abce.ageLimit), c.abce.degree, c.abce.titleLevel, postLevelPart(c.abce.postLevel),
            ageLimit(c.d.ageLimit), c.d.degree, c.d.titleLevel, postLevelPart(c.d.postLevel),
            ageLimit(c.ageG1), c.qualificationG1, ageLimit(c.ageG2), c.qualificationG2};
}

// The pass and fail conditions of a group whose criteria start at
// parameter `first` (age limit, degree, title level, post level part).
QString groupPass(int first)
{
    return QStringLiteral("(age <= ?%1 AND (A0112 <= ?%2 OR A0122 <= ?%3 OR substr(A0138, 3, 2) <= ?%4))")
        .arg(first).arg(first + 1).arg(first + 2).arg(first + 3);
}

QString groupFail(int first)
{
    return QStringLiteral("((A0112 > ?%2 AND A0122 > ?%3 AND substr(A0138, 3, 2) > ?%4) OR age > ?%1)")
        .arg(first).arg(first + 1).arg(first + 2).arg(first + 3);
}

}  // namespace

QString ageSql(const QString& birthColumn, const QString& todayMonthsParameter)
{
    return QStringLiteral("(CASE WHEN %1 IS NULL OR %1 = '' THEN NULL ELSE (%2 - (CAST(substr(%1, 1, 4) AS INTEGER) * 12 "
                          "+ CAST(substr(%1, 6, 2) AS INTEGER))) / 12 END)")
        .arg(birthColumn, todayMonthsParameter);
}

int monthIndex(const QDate& date)
{
    return date.year() * 12 + date.month();
}

ReviewCriteria ReviewCriteria::defaults()
{
    ReviewCriteria c;
    c.abce = {QStringLiteral("45"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0242")};
    c.d = {QStringLiteral("40"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0242")};
    c.ageG1 = QStringLiteral("45");
    c.qualificationG1 = QStringLiteral("03");
    c.ageG2 = QStringLiteral("45");
    c.qualificationG2 = QStringLiteral("02");
    return c;
}

QString checkCriteria(const ReviewCriteria& c)
{
    const auto empty = [](const QString& text) { return text.trimmed().isEmpty(); };
    if (empty(c.abce.ageLimit) || empty(c.d.ageLimit) || empty(c.ageG1) || empty(c.ageG2))
        return QStringLiteral("审查条件-年龄 不能为空！");
    if (empty(c.abce.degree) || empty(c.d.degree))
        return QStringLiteral("审查条件-学位 不能为空！");
    if (empty(c.abce.titleLevel) || empty(c.d.titleLevel))
        return QStringLiteral("审查条件-职称级别 不能为空！");
    if (empty(c.abce.postLevel) || empty(c.d.postLevel))
        return QStringLiteral("审查条件-职务级别 不能为空！");
    if (empty(c.qualificationG1) || empty(c.qualificationG2))
        return QStringLiteral("审查条件-职业资格 不能为空！");
    // Codes from 9 on mean no level, not yet graded or level unclear.
    if (c.abce.postLevel.startsWith(QLatin1Char('9')) || c.d.postLevel.startsWith(QLatin1Char('9')))
        return QStringLiteral("职务级别不能选择无级别、未定级、级别不祥信息项！");
    return QString();
}

ReviewOutcome runReview(db::Connection& connection, const ReviewCriteria& criteria, const QDate& today)
{
    if (!checkCriteria(criteria).isEmpty())
        throw std::invalid_argument("review criteria do not pass their check");
    const QVariantList params = parameters(criteria, today);
    const QString applied = quoted(FundingState::Applied);
    const QString completed = quoted(FundingState::Completed);
    const QString passed = quoted(ReviewMark::Passed);
    const QString failed = quoted(ReviewMark::Failed);
    const QString abce = QStringLiteral("(%1, %2, %3, %4)")
                             .arg(quoted(Category::A), quoted(Category::B), quoted(Category::C), quoted(Category::E));

    // The mark after the criteria: a fail condition wins over a pass
    // condition, and records for which neither holds keep their mark.
    const QString failCondition =
        QStringLiteral("((cat IN %1 AND %2) OR (cat = %3 AND %4) OR (cat = %5 AND ((age <= ?10 AND A0140 > ?11) "
                       "OR (age > ?12 AND A0140 > ?13))))")
            .arg(abce, groupFail(2), quoted(Category::D), groupFail(6), quoted(Category::G));
    const QString passCondition =
        QStringLiteral("((cat IN %1 AND %2) OR (cat = %3 AND %4) OR (cat = %5 AND ((age <= ?10 AND A0140 <= ?11) "
                       "OR (age > ?12 AND A0140 <= ?13))))")
            .arg(abce, groupPass(2), quoted(Category::D), groupPass(6), quoted(Category::G));

    // The reason of a failed person: over age when the group's limit is
    // below the age, else the qualifications (also without a date of birth,
    // since such a record can only have failed by them).
    const QString reason =
        QStringLiteral("(CASE WHEN cat = %1 THEN %2 WHEN cat = %3 THEN (CASE WHEN ?6 < age THEN %4 ELSE %5 END) "
                       "ELSE (CASE WHEN ?2 < age THEN %4 ELSE %5 END) END)")
            .arg(quoted(Category::G), quoted(Remark::Vocational), quoted(Category::D), quoted(Remark::OverAge),
                 quoted(Remark::Qualifications));

    // The working tables stay in memory: they live only for this run.
    if (!connection.inTransaction())
        connection.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    db::TransactionGuard transaction(connection);
    connection.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.review_members"));
    connection.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.review_work"));

    // Identity card numbers of the members of records not concluded, with
    // the record they belong to.
    connection.Execute(QStringLiteral("CREATE TEMP TABLE review_members (idno TEXT COLLATE NOCASE, owner TEXT)"));
    connection.Execute(QStringLiteral("INSERT INTO temp.review_members SELECT P07.P0702, P07.A00 FROM P07 "
                                      "JOIN P01 ON P01.A00 = P07.A00 WHERE P07.P0702 IS NOT NULL "
                                      "AND P01.P0123 IS NOT NULL AND P01.P0123 <> %1")
                           .arg(completed));
    connection.Execute(QStringLiteral("CREATE INDEX temp.review_members_idno ON review_members (idno)"));

    // Every person once, with the mark and remark the run gives.
    connection.Execute(
        QStringLiteral(
            "CREATE TEMP TABLE review_work AS "
            "SELECT personRow, projectRow, oldMark, oldRemark, "
            "CASE WHEN projectRow IS NULL THEN oldMark WHEN member OR (shared AND state = %1) THEN %2 "
            "ELSE criteriaMark END AS mark, "
            "(CASE WHEN criteriaMark = %2 THEN %3 ELSE '' END) || (CASE WHEN member THEN %4 ELSE '' END) "
            "|| (CASE WHEN shared THEN %5 ELSE '' END) AS remark "
            "FROM (SELECT personRow, projectRow, oldMark, oldRemark, state, age, cat, "
            "CASE WHEN state = %1 AND %6 THEN %2 WHEN state = %1 AND %7 THEN %8 ELSE oldMark END AS criteriaMark, "
            "EXISTS (SELECT 1 FROM temp.review_members m WHERE m.idno = p.idno AND m.owner <> p.A00) AS member, "
            // An identity card number of several persons none of whose records is concluded.
            "(CASE WHEN p.idno IS NULL OR trim(p.idno) = '' THEN 0 ELSE count(*) OVER numbers >= 2 "
            "AND sum(CASE WHEN p.state = %10 THEN 1 ELSE 0 END) OVER numbers = 0 END) AS shared "
            "FROM (SELECT A01.rowid AS personRow, P01.rowid AS projectRow, A01.A00 AS A00, A01.A0103 AS idno, "
            "P01.P0110 AS oldMark, A01.A0149 AS oldRemark, P01.P0123 AS state, A01.A0136 AS cat, "
            "A01.A0112 AS A0112, A01.A0122 AS A0122, A01.A0138 AS A0138, A01.A0140 AS A0140, %9 AS age "
            "FROM A01 LEFT JOIN P01 ON P01.A00 = A01.A00) AS p WINDOW numbers AS (PARTITION BY p.idno))")
            .arg(applied, failed, reason, quoted(Remark::Member), quoted(Remark::EarlierProject), failCondition,
                 passCondition, passed, ageSql(QStringLiteral("A01.A0106"), QStringLiteral("?1")), completed),
        params);

    ReviewOutcome outcome;
    outcome.marksChanged = connection.Execute(
        QStringLiteral("UPDATE P01 SET P0110 = w.mark FROM temp.review_work AS w "
                       "WHERE P01.rowid = w.projectRow AND w.mark IS NOT w.oldMark"));
    outcome.remarksChanged = connection.Execute(
        QStringLiteral("UPDATE A01 SET A0149 = w.remark FROM temp.review_work AS w "
                       "WHERE A01.rowid = w.personRow AND w.remark IS NOT w.oldRemark"));

    connection.Execute(QStringLiteral("DROP TABLE temp.review_work"));
    connection.Execute(QStringLiteral("DROP TABLE temp.review_members"));
    transaction.commit();
    return outcome;
}

}  // namespace corv::review
