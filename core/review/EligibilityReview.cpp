#include "core/review/EligibilityReview.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/review/ReviewPass.h"
#include "db/Connection.h"
#include "db/RowValueFunction.h"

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
// part): a fail condition wins over a pass condition; null when neither
// holds (the record keeps its mark).
QString groupMark(int first, const QString& passed, const QString& failed)
{
    return QStringLiteral("(CASE WHEN (A0112 > ?%2 AND A0122 > ?%3 AND substr(A0138, 3, 2) > ?%4) OR age > ?%1 THEN %5 "
                          "WHEN age <= ?%1 AND (A0112 <= ?%2 OR A0122 <= ?%3 OR substr(A0138, 3, 2) <= ?%4) THEN %6 END)")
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
    const QString passed = quoted(ReviewMark::Passed);
    const QString failed = quoted(ReviewMark::Failed);
    const QString abce = QStringLiteral("(%1, %2, %3, %4)")
                             .arg(quoted(Category::A), quoted(Category::B), quoted(Category::C), quoted(Category::E));

    // The mark the criteria give a person's applied-for project, decided by
    // the category first so that each person computes the age at most
    // twice; null when they leave the mark as it is.
    const QString criteriaMark =
        QStringLiteral("CASE WHEN cat IN %1 THEN %2 WHEN cat = %3 THEN %4 WHEN cat = %5 THEN (CASE "
                       "WHEN (age <= ?10 AND A0140 > ?11) OR (age > ?12 AND A0140 > ?13) THEN %6 "
                       "WHEN (age <= ?10 AND A0140 <= ?11) OR (age > ?12 AND A0140 <= ?13) THEN %7 END) END")
            .arg(abce, groupMark(2, passed, failed), quoted(Category::D), groupMark(6, passed, failed),
                 quoted(Category::G), failed, passed);

    RunPageCache cache(connection);
    db::TransactionGuard transaction(connection);

    // The criteria are SQL (text comparisons under the columns' rules); the
    // rest is worked out here from one plain pass over each table, so that
    // no person waits on a lookup of its own.
    ReviewPass pass;
    pass.readProjects(connection);
    pass.readPersons(connection,
                     QStringLiteral("SELECT personRow, A00, A0103, A0149, %1, cat, age, repeated, A0101 FROM (SELECT "
                                    "rowid AS personRow, A00, A0103, A0149, A0136 AS cat, A0112, A0122, A0138, A0140, "
                                    "%2 AS age, NOT %3 AS repeated, A0101 FROM A01)")
                         .arg(criteriaMark, ageSql(QStringLiteral("A0106"), QStringLiteral("?1")),
                              SoleKeySql(ListKind::Persons)),
                     params);
    pass.readMembers(connection);
    pass.readUnfinishedOwners(connection);
    const ReviewPass::Writes writes = pass.writes({ageLimit(criteria.abce.ageLimit), ageLimit(criteria.d.ageLimit)});

    // Each table is written in one pass, only where a value changed.
    ReviewOutcome outcome;
    outcome.passedOver = pass.repeatedKeyNames();
    {
        db::RowValueFunction marks(connection, "review_new_mark", writes.marks);
        outcome.marksChanged =
            connection.Execute(QStringLiteral("UPDATE P01 SET P0110 = review_new_mark(rowid) WHERE review_new_mark(rowid) IS NOT NULL"));
    }
    {
        db::RowValueFunction remarks(connection, "review_new_remark", writes.remarks);
        outcome.remarksChanged = connection.Execute(
            QStringLiteral("UPDATE A01 SET A0149 = review_new_remark(rowid) WHERE review_new_remark(rowid) IS NOT NULL"));
    }
    transaction.commit();
    return outcome;
}

}  // namespace corv::review
