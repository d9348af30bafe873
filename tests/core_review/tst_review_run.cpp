// The review run: marks and remarks of persons of every group around each
// age bound on a pinned date, codes at, above and below each criterion,
// missing values, the member rule and the earlier-project rule, the order of
// the remarks, and the run's one transaction.
#include "ReviewFixture.h"

#include "core/review/EligibilityReview.h"
#include "db/Recordset.h"

#include <QRandomGenerator>

using corv::review::ReviewCriteria;
namespace Remark = corv::review::Remark;
using reviewtest::Values;

namespace {

// Every birth date below is chosen against this day. With June 2024 as the current month, a birth
// in June 1979 gives 45 and one in July 1979 gives 44.
const QDate kToday(2024, 6, 15);
// Stands for a missing code or mark, and as a state for a person without a project row.
const QVariant kNull;
const QString kQual = Remark::Qualifications;
const QString kOver = Remark::OverAge;
const QString kVoc = Remark::Vocational;

// A person's fields: category, birth date, degree, title level, post
// level, vocational qualification (null where not given).
Values fields(const QString& category, const QVariant& birth, const QVariant& degree, const QVariant& title,
              const QVariant& post, const QVariant& qualification = QVariant())
{
    // Every person starts with an old remark, so an expected empty remark proves that the run
    // cleared it and not merely that none was ever written.
    return {{QStringLiteral("A0136"), category}, {QStringLiteral("A0106"), birth},
            {QStringLiteral("A0112"), degree},   {QStringLiteral("A0122"), title},
            {QStringLiteral("A0138"), post},     {QStringLiteral("A0140"), qualification},
            {QStringLiteral("A0149"), QStringLiteral("旧备注")}};
}

// The run as its rules read, one rule after another on the database: the
// passes, the fails, the emptied remarks, each failed record's reason
// appended in the order the records come back, the member rule, and the
// earlier-project rule number by number. What the set-based run must equal.
void stepByStepRun(db::Connection& c, const ReviewCriteria& k, const QDate& today)
{
    // The month index is written into the expression as a number. The expression appears twice in
    // some conditions below, and a placeholder inside it would shift the positional parameters.
    const QString age = corv::review::ageSql(QStringLiteral("A01.A0106"), QString::number(corv::review::monthIndex(today)));
    // Only the third and fourth characters of a post code are compared, as substr(A0138, 3, 2)
    // does in the SQL: "0242" gives "42". A smaller number is a higher level, so "0231" meets a
    // criterion of "0242".
    const auto post = [](const QString& code) { return code.mid(2, 2); };
    const int limit = k.abce.ageLimit.toInt();
    const int limitD = k.d.ageLimit.toInt();
    // These four categories share one set of criteria. "04" and "07" have their own, and "06"
    // appears in no condition, so the criteria never change its mark.
    const QString abce = QStringLiteral("A0136 IN ('01', '02', '03', '05')");
    // Passing takes an age within the limit and at least one code at or above its criterion, where
    // lower codes rank higher. A null code makes its comparison null, which does no harm as long
    // as another code qualifies.
    const QString group = QStringLiteral("(%1 AND %2 <= ? AND (A0112 <= ? OR A0122 <= ? OR substr(A0138, 3, 2) <= ?)) "
                                         "OR (A0136 = '04' AND %2 <= ? AND (A0112 <= ? OR A0122 <= ? OR substr(A0138, 3, 2) <= ?))")
                              .arg(abce, age);
    // The order follows the question marks of the condition: the age limit comes first here, but
    // last in failParams.
    const QVariantList groupParams{limit,  k.abce.degree, k.abce.titleLevel, post(k.abce.postLevel),
                                   limitD, k.d.degree,    k.d.titleLevel,    post(k.d.postLevel)};
    // Failing takes all three codes below their criteria, or an age over the limit. At age 30 with
    // no codes neither this nor the pass condition is true, so the mark stays. At 46 the age alone
    // decides, whatever codes are missing.
    const QString groupFail = QStringLiteral("(%1 AND ((A0112 > ? AND A0122 > ? AND substr(A0138, 3, 2) > ?) OR %2 > ?)) "
                                             "OR (A0136 = '04' AND ((A0112 > ? AND A0122 > ? AND substr(A0138, 3, 2) > ?) OR %2 > ?))")
                                  .arg(abce, age);
    const QVariantList failParams{k.abce.degree, k.abce.titleLevel, post(k.abce.postLevel), limit,
                                  k.d.degree,    k.d.titleLevel,    post(k.d.postLevel),    limitD};
    // The second placeholder takes the comparison, so one text gives both the passes (<=) and the
    // fails (>). A null age or a null A0140 satisfies neither.
    const QString g = QStringLiteral("A0136 = '07' AND ((%1 <= ? AND A0140 %2 ?) OR (%1 > ? AND A0140 %2 ?))");
    const QVariantList gParams{k.ageG1.toInt(), k.qualificationG1, k.ageG2.toInt(), k.qualificationG2};
    // Restricted to state "01": the criteria never touch the mark of a record in another state.
    const QString mark = QStringLiteral("UPDATE P01 SET P0110 = '%1' WHERE P0123 = '01' AND A00 IN (SELECT A00 FROM A01 WHERE %2)");

    db::TransactionGuard transaction(c);
    c.Execute(mark.arg(QStringLiteral("11"), group), groupParams);
    c.Execute(mark.arg(QStringLiteral("11"), g.arg(age, QStringLiteral("<="))), gParams);
    // The fails have to follow the passes, because the two G conditions can overlap. With limits
    // 50 and 40, a person of 45 with code "03" passes the first condition and fails the second,
    // and must end with "12".
    c.Execute(mark.arg(QStringLiteral("12"), groupFail), failParams);
    c.Execute(mark.arg(QStringLiteral("12"), g.arg(age, QStringLiteral(">"))), gParams);
    // Empties the remarks of all persons before anything is appended. In SQLite NULL || text is
    // NULL, so a reason added to a null remark would be lost, and without the reset old reasons
    // would pile up with each run.
    c.Execute(QStringLiteral("UPDATE A01 SET A0149 = ''"));

    // The column in "where" sets the reach: A00 addresses one person, A0103 all records that share
    // an identity number.
    const auto append = [&](const QString& where, const QString& text, const QVariant& value) {
        c.Execute(QStringLiteral("UPDATE A01 SET A0149 = A0149 || ? WHERE %1 = ?").arg(where), {text, value});
    };
    db::Recordset failed;
    // Takes every record marked "12", whatever its state and whether this run or an earlier one
    // set the mark. This is why an old failed mark gets its reason back after the remarks were
    // emptied.
    failed.Open(QStringLiteral("SELECT A01.A00, %1, A01.A0136 FROM A01 JOIN P01 ON P01.A00 = A01.A00 WHERE P01.P0110 = '12'")
                    .arg(age),
                c);
    // The rows are copied and the recordset closed before the first update, so the appends do not
    // change tables that a query is still reading.
    QList<QVariantList> reasons;
    for (; !failed.Eof(); failed.MoveNext())
        reasons << QVariantList{failed.value(0), failed.value(1), failed.value(2)};
    failed.Close();
    for (const QVariantList& r : reasons) {
        const QString category = r.at(2).toString();
        // The limit depends on the category: with the default criteria a failed record of age 41
        // is over age in "04", whose limit is 40, but lacks qualifications in "01", whose limit is
        // 45. Age is tested first, so someone who fails on both counts gets only the over-age
        // remark.
        const int groupLimit = category == QLatin1String("04") ? limitD : limit;
        // Without an age only the qualifications can have failed the record.
        const QString text = category == QLatin1String("07") ? kVoc
                             : r.at(1).isNull() || groupLimit >= r.at(1).toInt() ? kQual : kOver;
        append(QStringLiteral("A00"), text, r.at(0));
    }

    // True when the person's identity number is listed in a project whose owner is a different
    // person and whose state is set and not "03". The comparison of A00 keeps people listed in
    // their own project out of the rule.
    const QString member = QStringLiteral("EXISTS (SELECT 1 FROM P07 JOIN P01 o ON o.A00 = P07.A00 WHERE P07.P0702 = A01.A0103 "
                                          "AND P07.A00 <> A01.A00 AND o.P0123 IS NOT NULL AND o.P0123 <> '03')");
    // There is no condition on the member's own state here, unlike for the criteria, so a funded
    // record is failed too. It must come after the reasons were collected, or a person failed only
    // as a member would also be given a reason about qualifications.
    c.Execute(QStringLiteral("UPDATE P01 SET P0110 = '12' WHERE A00 IN (SELECT A00 FROM A01 WHERE %1)").arg(member));
    c.Execute(QStringLiteral("UPDATE A01 SET A0149 = A0149 || ? WHERE %1").arg(member), {Remark::Member});

    db::Recordset numbers;
    // Null and blank numbers are left out. Otherwise all persons without a number would form one
    // group and fail together.
    numbers.Open(QStringLiteral("SELECT A0103 FROM A01 WHERE A0103 IS NOT NULL AND trim(A0103) <> '' GROUP BY A0103 "
                                "HAVING count(*) >= 2"),
                 c);
    QVariantList shared;
    for (; !numbers.Eof(); numbers.MoveNext())
        shared << numbers.value(0);
    numbers.Close();
    for (const QVariant& number : shared) {
        // One concluded record ("03") exempts the whole number, so neither marks nor remarks
        // change for any of its records.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM A01 JOIN P01 ON P01.A00 = A01.A00 WHERE A01.A0103 = ? "
                                    "AND P01.P0123 = '03'"),
                     {number})
                .toInt() > 0)
            continue;
        // Only applications get the mark, while the append below reaches all records of the
        // number. A funded record can therefore carry the remark and still be marked as passed.
        c.Execute(QStringLiteral("UPDATE P01 SET P0110 = '12' WHERE P0123 = '01' AND A00 IN (SELECT A00 FROM A01 WHERE A0103 = ?)"),
                  {number});
        append(QStringLiteral("A0103"), Remark::EarlierProject, number);
    }
    transaction.commit();
}

// Persons drawn from small sets of values around every bound and rule:
// categories, states (or no project row, or one whose key differs in letter
// case), birth dates near the age limits,
// codes at, above and below the criteria, missing values, identity card
// numbers shared (also in other letter case), blank or missing, members of
// projects in every state, earlier marks and remarks. The same seed gives
// the same persons.
void fillRandom(reviewtest::Database& data, quint32 seed)
{
    // Each draw advances the generator, so a draw added or moved below changes all the persons
    // that follow it.
    QRandomGenerator random(seed);
    const auto pick = [&](const QVariantList& from) { return from.at(random.bounded(int(from.size()))); };
    // "-" becomes a null value while "" stays an empty text, so both kinds of missing value occur
    // in the data.
    const auto texts = [](const QStringList& list) {
        QVariantList values;
        for (const QString& text : list)
            values << (text == QLatin1String("-") ? QVariant() : QVariant(text));
        return values;
    };
    const QVariantList categories = texts({"01", "02", "03", "04", "05", "06", "07", "-"});
    // "01" is listed three times so that applications, the only records the criteria can mark, are
    // drawn more often than the other states.
    const QVariantList states = texts({"01", "01", "01", "02", "03", "-", "none"});
    const QVariantList degrees = texts({"1", "2", "3", "-"});
    const QVariantList titles = texts({"1", "2", "3", "-"});
    // The compared parts are 31, 42, 43 and 50, on both sides of the limits in use: 42 by default
    // and 43 in the changed criteria.
    const QVariantList posts = texts({"0231", "0242", "0243", "0250", "-"});
    const QVariantList qualifications = texts({"01", "02", "03", "04", "-"});
    const QVariantList marks = texts({"1", "11", "12", "-"});
    const QVariantList remarks = texts({"", "旧备注", "-"});
    const QVariantList numbers = texts({"110101199001010011", "110101199001010022", "11010119900101003x",
                                        "11010119900101003X", "110101199001010044", "", " ", "-"});
    // A number of the pool, one shared by a pair of neighbours, or one of its own.
    const auto number = [&](int i) {
        // In the second case i / 2 gives neighbours the same number: persons 6 and 7 both get
        // 330101198000000003, and share it if both draw this case. The third case uses i itself
        // and never repeats.
        switch (random.bounded(3)) {
        case 0: return pick(numbers);
        case 1: return QVariant(QStringLiteral("3301011980%1").arg(i / 2, 8, 10, QLatin1Char('0')));
        default: return QVariant(QStringLiteral("2201011980%1").arg(i, 8, 10, QLatin1Char('0')));
        }
    };
    QStringList keys;
    db::TransactionGuard transaction(data.connection());
    for (int i = 0; i < 300; ++i) {
        QVariant birth;
        // One draw in eight leaves the birth date null and one sets a string without text. The
        // rest get a real date.
        switch (random.bounded(8)) {
        case 0: break;
        case 1: birth = QString(); break;
        default:
            // Gives births from May 1976 to July 1986, which is ages 37 to 48 in June 2024, so all
            // the limits used lie inside the range. Days stop at 28 to be valid in any month.
            birth = QDate(2024 - 38 - random.bounded(11), 5 + random.bounded(3), 1 + random.bounded(28));
        }
        // The key is built from the index, so two databases filled with one seed have equal keys
        // and their outcomes can be compared line by line.
        Values person{{QStringLiteral("A00"), QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
                      {QStringLiteral("A0136"), pick(categories)},
                      {QStringLiteral("A0106"), birth},
                      {QStringLiteral("A0112"), pick(degrees)},
                      {QStringLiteral("A0122"), pick(titles)},
                      {QStringLiteral("A0138"), pick(posts)},
                      {QStringLiteral("A0140"), pick(qualifications)},
                      {QStringLiteral("A0149"), pick(remarks)},
                      {QStringLiteral("A0103"), number(i)}};
        const QVariant state = pick(states);
        keys << data.person(person, state == QVariant(QStringLiteral("none")) ? QVariant() : state,
                            {{QStringLiteral("P0110"), pick(marks)}});
    }
    for (int i = 0; i < 80; ++i) {
        // Two draws in three take a number from the pool, which may be blank or null. The third
        // copies the number of a person who exists, so that the member rule finds matches outside
        // the pool as well.
        const QVariant number = random.bounded(3) ? pick(numbers)
                                                  : data.value(QStringLiteral("SELECT A0103 FROM A01 WHERE A00 = ?"),
                                                               {keys.at(random.bounded(int(keys.size())))});
        data.insert(QStringLiteral("P07"), {{QStringLiteral("A00"), keys.at(random.bounded(int(keys.size())))},
                                             {QStringLiteral("P0799"), i},
                                             {QStringLiteral("P0702"), number}});
    }
    // Keys are matched without regard to case.
    data.connection().Execute(QStringLiteral("UPDATE P01 SET A00 = lower(A00) WHERE rowid % 4 = 0"));
    transaction.commit();
}

// Every person's key with its mark and remark, in key order.
QStringList outcome(reviewtest::Database& data)
{
    db::Recordset rows;
    // The left join keeps persons without a project row. They have no mark, but the run still
    // changes their remark.
    rows.Open(QStringLiteral("SELECT A01.A00, P01.P0110, A01.A0149 FROM A01 LEFT JOIN P01 ON P01.A00 = A01.A00 ORDER BY A01.A00"),
              data.connection());
    QStringList lines;
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant mark = rows.value(1);
        const QVariant remark = rows.value(2);
        // A null is written out as <null>, because a remark that was emptied and one that was
        // never touched must not compare as equal.
        lines << rows.value(0).toString() + QLatin1Char(' ') + (mark.isNull() ? QStringLiteral("<null>") : mark.toString())
                     + QLatin1Char(' ') + (remark.isNull() ? QStringLiteral("<null>") : remark.toString());
    }
    return lines;
}

} // namespace

// Each test that needs data builds its own database, so marks and remarks left by one run cannot
// reach another test.
class TestReviewRun : public QObject {
    Q_OBJECT

private slots:
    void age()
    {
        reviewtest::Database data;
        // Age counts by month and ignores the day. On 2024-06-15 a birth on 1979-06-30 already
        // counts as 45 although the birthday is still to come, while 1979-07-01 gives 44.
        const QList<QPair<QString, int>> cases{
            {"1979-06-01", 45}, {"1979-06-30", 45}, {"1979-07-01", 44}, {"1978-07-31", 45},
            {"1978-06-01", 46}, {"2024-06-15", 0},  {"1980-12-31", 43},
        };
        for (const auto& [birth, years] : cases) {
            // The query below has no condition and reads a single value, so only one person may be
            // in the table at a time.
            data.connection().Execute(QStringLiteral("DELETE FROM A01"));
            data.person({{QStringLiteral("A0106"), QDate::fromString(birth, Qt::ISODate)}});
            // Called with the column alone, ageSql leaves a placeholder for the month index, which
            // is bound here as the parameter.
            QCOMPARE(data.value(QStringLiteral("SELECT %1 FROM A01").arg(corv::review::ageSql(QStringLiteral("A0106"))),
                                {corv::review::monthIndex(kToday)})
                         .toInt(),
                     years);
        }
        // A missing birth date must give null and not 0, since an age of 0 would lie within every
        // limit and let the person pass.
        data.connection().Execute(QStringLiteral("UPDATE A01 SET A0106 = NULL"));
        QVERIFY(data.value(QStringLiteral("SELECT %1 FROM A01").arg(corv::review::ageSql(QStringLiteral("A0106"))),
                           {corv::review::monthIndex(kToday)})
                    .isNull());
    }

    void checkMessages_data()
    {
        // A comma-separated list of the criteria to spoil. An empty message means that the
        // criteria are accepted.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << "" << "";
        QTest::newRow("age ABCE") << "ageAbce" << "审查条件-年龄 不能为空！";
        QTest::newRow("age G2 blank") << "ageG2" << "审查条件-年龄 不能为空！";
        QTest::newRow("degree D") << "degreeD" << "审查条件-学位 不能为空！";
        QTest::newRow("title ABCE") << "titleAbce" << "审查条件-职称级别 不能为空！";
        QTest::newRow("post D") << "postD" << "审查条件-职务级别 不能为空！";
        QTest::newRow("qualification G1") << "qualG1" << "审查条件-职业资格 不能为空！";
        QTest::newRow("post 9") << "post9" << "职务级别不能选择无级别、未定级、级别不祥信息项！";
        // With two faults only the first is reported: the age is checked before the degree.
        QTest::newRow("age before degree") << "ageAbce,degreeD" << "审查条件-年龄 不能为空！";
    }
    void checkMessages()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        ReviewCriteria c = ReviewCriteria::defaults();
        // Skipping empty parts leaves the defaults untouched for the row with an empty change.
        for (const QString& part : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (part == QLatin1String("ageAbce")) c.abce.ageLimit = QString();
            if (part == QLatin1String("ageG2")) c.ageG2 = QStringLiteral("  ");
            if (part == QLatin1String("degreeD")) c.d.degree = QString();
            if (part == QLatin1String("titleAbce")) c.abce.titleLevel = QString();
            if (part == QLatin1String("postD")) c.d.postLevel = QString();
            if (part == QLatin1String("qualG1")) c.qualificationG1 = QString();
            if (part == QLatin1String("post9")) c.d.postLevel = QStringLiteral("9991");
        }
        QCOMPARE(corv::review::checkCriteria(c), message);
    }

    // Each person alone against the default criteria: the mark and remark
    // after the run. "old" is the mark before it.
    void criteria_data()
    {
        QTest::addColumn<Values>("person");
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QVariant>("old");
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<QString>("remark");
        // The last day that still counts as 45. The next date, one day later, is the first that
        // counts as 44.
        const QDate age45(1979, 6, 30);  // 45 since the first of the month
        const QDate age44(1979, 7, 1);
        const QDate age46(1978, 6, 1);
        const QDate age30(1994, 1, 1);
        const QDate age40(1984, 6, 1);
        const QDate age41(1983, 6, 1);
        // A/B/C/E: age at most 45 and one qualification at or above its criterion.
        QTest::newRow("A 45 degree at") << fields("01", age45, "2", "5", "0299") << QVariant("01") << kNull << QVariant("11") << "";
        QTest::newRow("A 44 degree above") << fields("01", age44, "1", "5", "0299") << QVariant("01") << kNull << QVariant("11") << "";
        // The highest codes do not make up for age: 46 is over the limit of 45, and the earlier
        // pass is overwritten.
        QTest::newRow("B 46 over age") << fields("02", age46, "1", "1", "0231") << QVariant("01") << QVariant("11") << QVariant("12") << kOver;
        QTest::newRow("C title at") << fields("03", age30, "3", "2", "0299") << QVariant("01") << kNull << QVariant("11") << "";
        QTest::newRow("E post at") << fields("05", age30, "9", "5", "0242") << QVariant("01") << kNull << QVariant("11") << "";
        QTest::newRow("E post above") << fields("05", age30, "9", "5", "0231") << QVariant("01") << kNull << QVariant("11") << "";
        // Degree 3, title 3 and post 51 are each one step or more below the criteria of 2, 2 and
        // 42. It takes all three to fail at this age.
        QTest::newRow("A all below") << fields("01", age30, "3", "3", "0251") << QVariant("01") << QVariant("11") << QVariant("12") << kQual;
        QTest::newRow("A all below and over age") << fields("01", age46, "3", "3", "0251") << QVariant("01") << kNull << QVariant("12") << kOver;
        // Missing values: neither passed nor failed, the mark stays.
        QTest::newRow("A no qualifications") << fields("01", age30, kNull, kNull, kNull) << QVariant("01") << QVariant("1") << QVariant("1") << "";
        // Nothing in this run fails the person, but the mark "12" from before stays and needs a
        // reason. Age 30 is within the limit, so the reason is the qualifications.
        QTest::newRow("A no qualifications, failed earlier") << fields("01", age30, kNull, kNull, kNull) << QVariant("01") << QVariant("12") << QVariant("12") << kQual;
        // Without an age the pass condition is null even with the best codes, and so is the fail
        // condition. The earlier "11" therefore stays.
        QTest::newRow("C no birth, qualified") << fields("03", kNull, "1", "1", "0231") << QVariant("01") << QVariant("11") << QVariant("11") << "";
        QTest::newRow("C no birth, no mark") << fields("03", kNull, "1", "1", "0231") << QVariant("01") << kNull << kNull << "";
        // Unlike the rows above, the missing birth date does not protect this person: all three
        // codes are below, which is enough to fail without an age.
        QTest::newRow("E no birth, all below") << fields("05", kNull, "9", "5", "0299") << QVariant("01") << kNull << QVariant("12") << kQual;
        QTest::newRow("A over age, no qualifications") << fields("01", age46, kNull, kNull, kNull) << QVariant("01") << kNull << QVariant("12") << kOver;
        // D: its own limit 40.
        QTest::newRow("D 40 all below") << fields("04", age40, "3", "3", "0250") << QVariant("01") << kNull << QVariant("12") << kQual;
        // 41 would still be within the limit of the other groups. The over-age remark shows that
        // D's own limit also decides which reason is given.
        QTest::newRow("D 41 all below") << fields("04", age41, "3", "3", "0250") << QVariant("01") << kNull << QVariant("12") << kOver;
        QTest::newRow("D 41 qualified") << fields("04", age41, "1", "1", "0231") << QVariant("01") << kNull << QVariant("12") << kOver;
        QTest::newRow("D 40 degree at") << fields("04", age40, "2", "3", "0250") << QVariant("01") << kNull << QVariant("11") << "";
        // G: condition 1 up to 45 with "03", condition 2 above 45 with "02".
        QTest::newRow("G 45 qualification 03") << fields("07", age45, kNull, kNull, kNull, "03") << QVariant("01") << kNull << QVariant("11") << "";
        QTest::newRow("G 45 qualification 04") << fields("07", age45, kNull, kNull, kNull, "04") << QVariant("01") << kNull << QVariant("12") << kVoc;
        QTest::newRow("G 46 qualification 02") << fields("07", age46, kNull, kNull, kNull, "02") << QVariant("01") << kNull << QVariant("11") << "";
        // The same code "03" passes at 45 two rows up. Above 45 the criterion is "02", so here it
        // fails.
        QTest::newRow("G 46 qualification 03") << fields("07", age46, kNull, kNull, kNull, "03") << QVariant("01") << kNull << QVariant("12") << kVoc;
        QTest::newRow("G no qualification") << fields("07", age30, kNull, kNull, kNull) << QVariant("01") << QVariant("11") << QVariant("11") << "";
        // Both G conditions need an age, so even the highest code neither passes nor fails.
        QTest::newRow("G no birth") << fields("07", kNull, kNull, kNull, kNull, "01") << QVariant("01") << kNull << kNull << "";
        // Records that are not applications keep their mark; earlier failed
        // marks get their reasons again.
        QTest::newRow("funded, below all") << fields("01", age30, "9", "5", "0299") << QVariant("02") << kNull << kNull << "";
        // The criteria do not mark a funded record, but its earlier "12" is explained again from
        // the present age.
        QTest::newRow("funded, failed earlier") << fields("01", age46, "1", "1", "0231") << QVariant("02") << QVariant("12") << QVariant("12") << kOver;
        QTest::newRow("concluded, failed earlier G") << fields("07", age30, kNull, kNull, kNull) << QVariant("03") << QVariant("12") << QVariant("12") << kVoc;
        QTest::newRow("F unit category") << fields("06", age30, "9", "5", "0299") << QVariant("01") << QVariant("1") << QVariant("1") << "";
        // There is no mark to check for this person. The row shows that the old remark is cleared
        // even without a project.
        QTest::newRow("no project row") << fields("01", age46, "9", "5", "0299") << kNull << kNull << kNull << "";
    }
    void criteria()
    {
        QFETCH(Values, person);
        QFETCH(QVariant, state);
        QFETCH(QVariant, old);
        QFETCH(QVariant, mark);
        QFETCH(QString, remark);
        reviewtest::Database data;
        // The person is alone in the database and has no identity number, so neither the member
        // rule nor the earlier-project rule can affect the result.
        const QString key = data.person(person, state, {{QStringLiteral("P0110"), old}});
        corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        if (!state.isNull())
            QCOMPARE(data.mark(key), mark);
        // A null remark would also read as an empty text here, so the next line checks separately
        // that the run has stored a real one.
        QCOMPARE(data.remark(key).toString(), remark);
        QVERIFY(!data.remark(key).isNull());
    }

    // Criteria other than the defaults: each box is used for its own group.
    void changedCriteria()
    {
        reviewtest::Database data;
        const QDate age35(1989, 1, 1);
        const QDate age45(1979, 6, 1);
        // This person and the next have the same degree "3". Only D's criterion is lowered to "3",
        // so D passes and A fails.
        const QString d = data.person(fields("04", age35, "3", "3", "0250"));
        const QString a = data.person(fields("01", age35, "3", "3", "0252"));
        // Post part 50 meets the changed ABCE criterion of 51. The D person below has the same
        // codes and fails, because D's post criterion stays at its default.
        const QString aPost = data.person(fields("01", age35, "9", "5", "0250"));
        const QString dPost = data.person(fields("04", age35, "9", "5", "0250"));
        const QString g45_02 = data.person(fields("07", age45, kNull, kNull, kNull, "02"));
        const QString g45_03 = data.person(fields("07", age45, kNull, kNull, kNull, "03"));
        const QString g60_02 = data.person(fields("07", QDate(1964, 1, 1), kNull, kNull, kNull, "02"));
        ReviewCriteria c = ReviewCriteria::defaults();
        c.d.degree = QStringLiteral("3");
        c.abce.postLevel = QStringLiteral("0251");
        // With limits 50 and 40 the two G conditions overlap for ages 41 to 50, which the persons
        // of 45 fall into.
        c.ageG1 = QStringLiteral("50");
        c.ageG2 = QStringLiteral("40");
        corv::review::runReview(data.connection(), c, kToday);
        QCOMPARE(data.mark(d), QVariant("11"));
        QCOMPARE(data.mark(a), QVariant("12"));
        QCOMPARE(data.mark(aPost), QVariant("11"));
        QCOMPARE(data.mark(dPost), QVariant("12"));
        // Both G conditions hold at 45: the fail wins.
        QCOMPARE(data.mark(g45_02), QVariant("11"));
        QCOMPARE(data.mark(g45_03), QVariant("12"));
        QCOMPARE(data.remark(g45_03), QVariant(kVoc));
        // Above condition 1's limit: only condition 2.
        QCOMPARE(data.mark(g60_02), QVariant("11"));

        // Condition 2's limit above condition 1's: the ages between meet neither.
        c.ageG1 = QStringLiteral("40");
        // Now 45 is above the first limit and not above the second, so no condition applies to it.
        // At 60 the second condition still does.
        c.ageG2 = QStringLiteral("50");
        // Puts every mark back to awaiting review, so that an unchanged "1" after the run shows
        // that no condition matched.
        data.connection().Execute(QStringLiteral("UPDATE P01 SET P0110 = '1'"));
        corv::review::runReview(data.connection(), c, kToday);
        QCOMPARE(data.mark(g45_02), QVariant("1"));
        QCOMPARE(data.mark(g60_02), QVariant("11"));
    }

    // The member of another person's unfinished project fails whatever the
    // criteria say, in any state of his own record.
    void memberRule_data()
    {
        QTest::addColumn<QString>("ownerState");
        QTest::addColumn<QString>("memberState");
        QTest::addColumn<bool>("ownProject");
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<QString>("remark");
        QTest::newRow("owner funded") << "02" << "01" << false << QVariant("12") << Remark::Member;
        QTest::newRow("owner applying") << "01" << "01" << false << QVariant("12") << Remark::Member;
        // The member's own record is funded and still fails, whereas the criteria would have left
        // it alone.
        QTest::newRow("member funded") << "02" << "02" << false << QVariant("12") << Remark::Member;
        QTest::newRow("owner concluded") << "03" << "01" << false << QVariant("11") << "";
        QTest::newRow("own project") << "02" << "01" << true << QVariant("11") << "";
    }
    void memberRule()
    {
        QFETCH(QString, ownerState);
        QFETCH(QString, memberState);
        QFETCH(bool, ownProject);
        QFETCH(QVariant, mark);
        QFETCH(QString, remark);
        reviewtest::Database data;
        // Aged 34 with the highest codes, this person passes the criteria, so a "12" can only come
        // from the member rule.
        Values m = fields("01", QDate(1990, 1, 1), "1", "1", "0231");
        m.insert(QStringLiteral("A0103"), QStringLiteral("11010119900101001x"));
        const QString member = data.person(m, memberState, {{QStringLiteral("P0110"), QStringLiteral("11")}});
        // In the own-project row the member is also the owner, which the rule must not count as
        // another person's project.
        const QString owner = ownProject ? member : data.person(fields("01", QDate(1990, 1, 1), "1", "1", "0231"), ownerState);
        // The number ends in "X" here and in "x" on the person, so the match must ignore letter
        // case.
        data.insert(QStringLiteral("P07"), {{QStringLiteral("A00"), owner}, {QStringLiteral("P0799"), 1},
                                             {QStringLiteral("P0702"), QStringLiteral("11010119900101001X")}});
        corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        QCOMPARE(data.mark(member), mark);
        QCOMPARE(data.remark(member).toString(), remark);
    }

    // Several records with one identity card number and none concluded.
    void earlierProjectRule()
    {
        reviewtest::Database data;
        const QDate young(1990, 1, 1);
        // The person passes the criteria unless another degree is given, so each failure below is
        // due to the shared number.
        const auto withId = [&](const QString& id, const QString& degree = QStringLiteral("1")) {
            Values v = fields("01", young, degree, "1", "0231");
            v.insert(QStringLiteral("A0103"), id);
            return v;
        };
        const QString a1 = data.person(withId("110101199001010011"));
        const QString a2 = data.person(withId("110101199001010011"), QStringLiteral("02"), {{QStringLiteral("P0110"), QStringLiteral("11")}});
        const QString b1 = data.person(withId("110101199001010022"));
        const QString b2 = data.person(withId("110101199001010022"));
        // The concluded record of this number, which switches the rule off for b1 and b2.
        const QString b3 = data.person(withId("110101199001010022"), QStringLiteral("03"));
        const QString c1 = data.person(withId("11010119900101003x"));
        const QString c2 = data.person(withId("11010119900101003X"), kNull);
        const QString single = data.person(withId("110101199001010044"));
        // Two persons without a number, and below two with an empty one. Neither pair may be taken
        // as sharing a number.
        const QString none1 = data.person(fields("01", young, "1", "1", "0231"));
        const QString none2 = data.person(fields("01", young, "1", "1", "0231"));
        const QString blank1 = data.person(withId(""));
        const QString blank2 = data.person(withId(""));
        corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);

        QCOMPARE(data.mark(a1), QVariant("12"));
        QCOMPARE(data.remark(a1), QVariant(Remark::EarlierProject));
        // The funded record keeps its mark, the remark goes to every record.
        QCOMPARE(data.mark(a2), QVariant("11"));
        QCOMPARE(data.remark(a2), QVariant(Remark::EarlierProject));
        for (const QString& key : {b1, b2}) {
            QCOMPARE(data.mark(key), QVariant("11"));
            QCOMPARE(data.remark(key), QVariant(QString()));
        }
        QCOMPARE(data.remark(b3), QVariant(QString()));
        // Letters of a number compare without case; a person without a
        // project row counts as a record of that number.
        QCOMPARE(data.mark(c1), QVariant("12"));
        QCOMPARE(data.remark(c2), QVariant(Remark::EarlierProject));
        for (const QString& key : {single, none1, none2, blank1, blank2}) {
            QCOMPARE(data.mark(key), QVariant("11"));
            QCOMPARE(data.remark(key), QVariant(QString()));
        }
    }

    // The reasons come first, then the member rule's, then the earlier-project rule's.
    void remarkOrder()
    {
        reviewtest::Database data;
        // At 54 both persons are over age. They also share a number with each other and are listed
        // in the project of a third, so all three rules apply to each of them.
        Values v = fields("01", QDate(1970, 1, 1), "1", "1", "0231");
        v.insert(QStringLiteral("A0103"), QStringLiteral("110101197001010011"));
        const QString first = data.person(v);
        const QString second = data.person(v);
        const QString owner = data.person(fields("02", QDate(1990, 1, 1), "1", "1", "0231"), QStringLiteral("02"));
        data.insert(QStringLiteral("P07"), {{QStringLiteral("A00"), owner}, {QStringLiteral("P0799"), 1},
                                             {QStringLiteral("P0702"), QStringLiteral("110101197001010011")}});
        corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        for (const QString& key : {first, second}) {
            QCOMPARE(data.mark(key), QVariant("12"));
            // The remarks are joined without a separator, in the order in which the rules run.
            QCOMPARE(data.remark(key), QVariant(Remark::OverAge + Remark::Member + Remark::EarlierProject));
        }
        QVERIFY(data.mark(owner).isNull()); // funded: the criteria leave it alone
        QCOMPARE(data.remark(owner), QVariant(QString()));
    }

    // A failure in the run leaves every mark and remark as before.
    void oneTransaction()
    {
        reviewtest::Database data;
        const QString pass = data.person(fields("01", QDate(1990, 1, 1), "1", "1", "0231"), QStringLiteral("01"),
                                         {{QStringLiteral("P0110"), QStringLiteral("1")}});
        const QString fail = data.person(fields("01", QDate(1950, 1, 1), "1", "1", "0231"));
        // Refuses each update of a remark, so the run breaks off with an error. Marks it may have
        // written by then have to be rolled back with it.
        data.connection().Execute(QStringLiteral(
            "CREATE TRIGGER refuse_remarks BEFORE UPDATE OF A0149 ON A01 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday));
        // The connection must not stay inside the failed transaction, or the run further down
        // would start within it.
        QVERIFY(!data.connection().inTransaction());
        QCOMPARE(data.mark(pass), QVariant("1"));
        QVERIFY(data.mark(fail).isNull());
        QCOMPARE(data.remark(fail), QVariant(QStringLiteral("旧备注")));

        data.connection().Execute(QStringLiteral("DROP TRIGGER refuse_remarks"));
        const auto outcome = corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        // Both marks change, "1" to "11" and null to "12". Both remarks change as well: one old
        // text is emptied, the other replaced by the over-age reason.
        QCOMPARE(outcome.marksChanged, 2);
        QCOMPARE(outcome.remarksChanged, 2);
        QCOMPARE(data.mark(pass), QVariant("11"));
        QCOMPARE(data.remark(fail), QVariant(kOver));
        // A second run changes nothing.
        const auto again = corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        // The counts cover values that really differ, not rows visited, so a repeated run with the
        // same criteria reports 0.
        QCOMPARE(again.marksChanged, 0);
        QCOMPARE(again.remarksChanged, 0);
    }

    // On many drawn persons, two runs one after the other (the second finds
    // the marks of the first) give the marks and remarks of the rules run
    // one by one.
    void equalsTheRulesRunOneByOne_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds, each shown in the name of its row, so that a failing set of persons can be
        // produced again.
        for (quint32 seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void equalsTheRulesRunOneByOne()
    {
        QFETCH(quint32, seed);
        reviewtest::Database run;
        reviewtest::Database rules;
        fillRandom(run, seed);
        fillRandom(rules, seed);
        // Checks that both databases start out equal. Without this a difference found later could
        // come from the filling and not from the run.
        QCOMPARE(outcome(run), outcome(rules));
        // Moves the limits among the drawn ages and codes. G limits of 40 and 44 also leave ages
        // 41 to 44 without any condition, which the defaults do not.
        ReviewCriteria changed = ReviewCriteria::defaults();
        changed.d.degree = QStringLiteral("3");
        changed.abce.postLevel = QStringLiteral("0243");
        changed.abce.ageLimit = QStringLiteral("42");
        changed.ageG1 = QStringLiteral("40");
        changed.ageG2 = QStringLiteral("44");
        changed.qualificationG2 = QStringLiteral("03");
        // The data is not refilled between the rounds, so the second set of criteria meets the
        // marks and remarks the first one left behind.
        for (const ReviewCriteria& criteria : {ReviewCriteria::defaults(), changed}) {
            corv::review::runReview(run.connection(), criteria, kToday);
            stepByStepRun(rules.connection(), criteria, kToday);
            const QStringList expected = outcome(rules);
            const QStringList actual = outcome(run);
            // The sizes are compared first because the loop indexes both lists. Comparing line by
            // line then makes a failure show the one person who differs.
            QCOMPARE(actual.size(), expected.size());
            for (int i = 0; i < actual.size(); ++i)
                QCOMPARE(actual.at(i), expected.at(i));
        }
    }

    // The run's larger page cache and its working tables do not outlive it,
    // whether it completes or fails.
    void leavesTheConnectionAsItWas()
    {
        reviewtest::Database data;
        data.person(fields("01", QDate(1950, 1, 1), "1", "1", "0231"));
        // An unusual value set by hand, so that a run which restored some default instead of the
        // previous size would be noticed.
        data.connection().Execute(QStringLiteral("PRAGMA cache_size = -3000"));
        const auto cacheSize = [&] { return data.value(QStringLiteral("PRAGMA cache_size")).toInt(); };
        // Counts the temporary tables and other temporary objects of this connection.
        const auto workingTables = [&] { return data.value(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(); };
        corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday);
        QCOMPARE(cacheSize(), -3000);
        QCOMPARE(workingTables(), 0);
        // Undoes the first run. A second one would otherwise find nothing to change, never fire
        // the trigger below and so never fail.
        data.connection().Execute(QStringLiteral("UPDATE P01 SET P0110 = NULL"));
        data.connection().Execute(QStringLiteral("UPDATE A01 SET A0149 = NULL"));
        data.connection().Execute(QStringLiteral(
            "CREATE TRIGGER refuse_marks BEFORE UPDATE OF P0110 ON P01 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 corv::review::runReview(data.connection(), ReviewCriteria::defaults(), kToday));
        QCOMPARE(cacheSize(), -3000);
        QCOMPARE(workingTables(), 0);
        // The remark is still null as set above, so the failed run has kept no change to the
        // remarks either.
        QVERIFY(data.remark(data.value(QStringLiteral("SELECT A00 FROM A01")).toString()).isNull());
    }

    void refusesUncheckedCriteria()
    {
        reviewtest::Database data;
        ReviewCriteria c = ReviewCriteria::defaults();
        // runReview checks the criteria itself and throws, so a caller that skips checkCriteria
        // cannot start a run with a post level that is not allowed.
        c.abce.postLevel = QStringLiteral("9999");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, corv::review::runReview(data.connection(), c, kToday));
        c = ReviewCriteria::defaults();
        // A limit that is not a number must be refused. QString::toInt returns 0 for "4x", and
        // with a limit of 0 nearly everyone would count as over age.
        c.d.ageLimit = QStringLiteral("4x");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, corv::review::runReview(data.connection(), c, kToday));
    }
};

QTEST_GUILESS_MAIN(TestReviewRun)
#include "tst_review_run.moc"
