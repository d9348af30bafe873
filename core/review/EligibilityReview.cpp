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

// The mark a group's criteria give an application record whose criteria
// start at parameter `first` (age limit, degree, title level, post level
// part): a fail condition wins over a pass condition, and a record for which
// neither holds keeps its mark.
QString groupMark(int first, const QString& passed, const QString& failed)
{
    return QStringLiteral("(CASE WHEN (A0112 > ?%2 AND A0122 > ?%3 AND substr(A0138, 3, 2) > ?%4) OR age > ?%1 THEN %5 "
                          "WHEN age <= ?%1 AND (A0112 <= ?%2 OR A0122 <= ?%3 OR substr(A0138, 3, 2) <= ?%4) THEN %6 "
                          "ELSE oldMark END)")
        .arg(first).arg(first + 1).arg(first + 2).arg(first + 3)
        .arg(failed, passed);
}

// The run touches every page of the persons and their project rows more
// than once. A page cache that holds them all keeps those pages from being
// read again and from being written out, each time after a journal sync,
// part way through the run; the connection's own size comes back after it.
class RunPageCache {
public:
    explicit RunPageCache(db::Connection& connection) : m_connection(connection)
    {
        m_size = connection.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        const qint64 pageSize = connection.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 bytes = m_size < 0 ? -m_size * 1024 : m_size * pageSize;
        if (bytes < kKibibytes * 1024) {
            connection.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kKibibytes));
            m_raised = true;
        }
    }
    ~RunPageCache()
    {
        if (!m_raised)
            return;
        try {
            m_connection.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_size));
        } catch (const db::DbError&) {
            // Only the cache stays larger; the run's outcome stands.
        }
    }
    RunPageCache(const RunPageCache&) = delete;
    RunPageCache& operator=(const RunPageCache&) = delete;

private:
    static constexpr qint64 kKibibytes = 64 * 1024;
    db::Connection& m_connection;
    qint64 m_size = 0;
    bool m_raised = false;
};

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

    // The mark after the criteria, decided by the category first so that
    // each record computes its age at most twice.
    const QString criteriaMark =
        QStringLiteral("CASE WHEN state = %1 THEN (CASE WHEN cat IN %2 THEN %3 WHEN cat = %4 THEN %5 "
                       "WHEN cat = %6 THEN (CASE WHEN (age <= ?10 AND A0140 > ?11) OR (age > ?12 AND A0140 > ?13) THEN %7 "
                       "WHEN (age <= ?10 AND A0140 <= ?11) OR (age > ?12 AND A0140 <= ?13) THEN %8 ELSE oldMark END) "
                       "ELSE oldMark END) ELSE oldMark END")
            .arg(applied, abce, groupMark(2, passed, failed), quoted(Category::D), groupMark(6, passed, failed),
                 quoted(Category::G), failed, passed);

    // The reason of a failed person: over age when the group's limit (?1
    // A/B/C/E, ?2 D) is below the age, else the qualifications (also without
    // a date of birth, since such a record can only have failed by them).
    const QString reason =
        QStringLiteral("(CASE WHEN category = %1 THEN %2 WHEN category = %3 THEN (CASE WHEN ?2 < age THEN %4 ELSE %5 END) "
                       "ELSE (CASE WHEN ?1 < age THEN %4 ELSE %5 END) END)")
            .arg(quoted(Category::G), quoted(Remark::Vocational), quoted(Category::D), quoted(Remark::OverAge),
                 quoted(Remark::Qualifications));
    const QVariantList ageLimits{params.at(1), params.at(5)};
    // An identity card number of several records none of which is concluded.
    const QString shared = QStringLiteral("idno IN temp.review_shared");

    // The working tables stay in memory: they live only for this run.
    if (!connection.inTransaction())
        connection.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    RunPageCache cache(connection);
    db::TransactionGuard transaction(connection);
    for (const char* table : {"review_members", "review_people", "review_shared"})
        connection.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QLatin1String(table)));

    // Identity card numbers of project members with the record they belong
    // to; whether that record is concluded is asked only of the numbers that
    // match a person.
    connection.Execute(QStringLiteral("CREATE TEMP TABLE review_members (idno TEXT COLLATE NOCASE, owner TEXT)"));
    connection.Execute(
        QStringLiteral("INSERT INTO temp.review_members SELECT P0702, A00 FROM P07 WHERE P0702 IS NOT NULL"));
    connection.Execute(QStringLiteral("CREATE INDEX temp.review_members_idno ON review_members (idno)"));

    // Every person once per project row, in the persons' stored order (so
    // that the writes below go through the tables page by page), with the
    // mark of the criteria and the member rule.
    connection.Execute(QStringLiteral("CREATE TEMP TABLE review_people (personRow INTEGER, projectRow INTEGER, "
                                      "idno TEXT COLLATE NOCASE, state TEXT COLLATE NOCASE, oldMark TEXT, oldRemark TEXT, "
                                      "category TEXT COLLATE NOCASE, age INTEGER, criteriaMark TEXT, member INTEGER)"));
    connection.Execute(
        QStringLiteral(
            "INSERT INTO temp.review_people SELECT personRow, projectRow, idno, state, oldMark, oldRemark, cat, age, %1, "
            "EXISTS (SELECT 1 FROM temp.review_members m JOIN P01 o ON o.A00 = m.owner WHERE m.idno = p.idno "
            "AND m.owner <> p.A00 AND o.P0123 IS NOT NULL AND o.P0123 <> %2) "
            "FROM (SELECT A01.rowid AS personRow, P01.rowid AS projectRow, A01.A00 AS A00, A01.A0103 AS idno, "
            "P01.P0110 AS oldMark, A01.A0149 AS oldRemark, P01.P0123 AS state, A01.A0136 AS cat, "
            "A01.A0112 AS A0112, A01.A0122 AS A0122, A01.A0138 AS A0138, A01.A0140 AS A0140, %3 AS age "
            "FROM A01 LEFT JOIN P01 ON P01.A00 = A01.A00) AS p ORDER BY personRow")
            .arg(criteriaMark, completed, ageSql(QStringLiteral("A01.A0106"), QStringLiteral("?1"))),
        params);

    // Numbers of several records none of which is concluded; a blank or
    // missing number matches nothing. Numbers equal without regard to case
    // are equally blank, so that is asked once per number.
    connection.Execute(QStringLiteral("CREATE TEMP TABLE review_shared (idno TEXT COLLATE NOCASE PRIMARY KEY) WITHOUT ROWID"));
    connection.Execute(QStringLiteral("INSERT INTO temp.review_shared SELECT idno FROM temp.review_people "
                                      "WHERE idno IS NOT NULL GROUP BY idno HAVING trim(idno) <> '' AND count(*) >= 2 "
                                      "AND sum(CASE WHEN state = %1 THEN 1 ELSE 0 END) = 0")
                           .arg(completed));

    ReviewOutcome outcome;
    outcome.marksChanged = connection.Execute(
        QStringLiteral("UPDATE P01 SET P0110 = w.mark FROM (SELECT projectRow, oldMark, "
                       "CASE WHEN member OR (state = %1 AND %2) THEN %3 ELSE criteriaMark END AS mark "
                       "FROM temp.review_people WHERE projectRow IS NOT NULL) AS w "
                       "WHERE P01.rowid = w.projectRow AND w.mark IS NOT w.oldMark")
            .arg(applied, shared, failed));
    outcome.remarksChanged = connection.Execute(
        QStringLiteral("UPDATE A01 SET A0149 = w.remark FROM (SELECT personRow, oldRemark, "
                       "(CASE WHEN criteriaMark = %1 THEN %2 ELSE '' END) || (CASE WHEN member THEN %3 ELSE '' END) "
                       "|| (CASE WHEN %4 THEN %5 ELSE '' END) AS remark FROM temp.review_people) AS w "
                       "WHERE A01.rowid = w.personRow AND w.remark IS NOT w.oldRemark")
            .arg(failed, reason, quoted(Remark::Member), shared, quoted(Remark::EarlierProject)),
        ageLimits);

    for (const char* table : {"review_people", "review_shared", "review_members"})
        connection.Execute(QStringLiteral("DROP TABLE temp.%1").arg(QLatin1String(table)));
    transaction.commit();
    return outcome;
}

}  // namespace corv::review
