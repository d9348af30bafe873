// The applicants and tracking figures on a small fixture that fills every
// code bucket, with null values, decimal and empty amounts, under no filter,
// a unit and year, and a filter nobody matches.
#include "ReviewFixture.h"

#include "core/review/Statistics.h"

using corv::review::StatisticsFilter;
using reviewtest::Values;

namespace {

// Ages are reckoned to this fixed day, so the expected averages do not drift with the clock. Most
// birth dates in the fixture fall on 1 June and give nearly whole years, such as 40 for
// 1984-06-01; 1990-01-01 is the exception with about 34.4.
const QDate kToday(2024, 6, 15);

// Keeps the order of the figures, so an expected list is compared by position and two swapped
// figures fail even when both values occur.
QStringList texts(const QList<corv::review::Figure>& figures)
{
    QStringList list;
    for (const auto& f : figures)
        list << f.text;
    return list;
}

} // namespace

// Runs the figure functions of corv::review against a fixture database and compares their texts
// with totals worked out by hand. initTestCase fills one database for the tests that only read it.
// A test that needs unusable amounts or a missing table builds its own local Database, so the
// counts expected of the shared one stay valid. A person or report added to the shared fixture
// shifts the expected lists of several tests.
class TestStatistics : public QObject {
    Q_OBJECT

    reviewtest::Database* m_data = nullptr;
    QHash<QString, QString> m_tracked;

private slots:
    // Qt Test runs this once before the test functions. The nine applicants carry the year 2023,
    // 2024 or none and the three tracking persons 2022, so a filter on 2024 keeps the second group
    // out of the applicant figures.
    void initTestCase()
    {
        m_data = new reviewtest::Database;
        // The index ties each value below to its column. The amount stands one place past the last
        // column, so the loop over the columns never puts it into A01. Some codes are there to
        // stay uncounted: A0116 with 300 and A0117 with 07 add to none of the expected figures.
        const QStringList columns{"A0130", "A0137", "A0136", "A0114", "A0119", "A0121", "A0106", "A0118",
                                  "A0112", "A0122", "A0140", "A0138", "A0116", "A0117"};
        // Each line: the columns above, then the requested amount ("-" for no project row).
        const QList<QStringList> persons{
            {"001001", "2024", "01", "甲所", "110", "A01", "1984-06-01", "03", "1", "1", "01", "0231", "110", "01", "10.5"},
            {"001001", "2024", "02", "乙所", "", "A01", "1979-06-01", "01", "2", "2", "02", "0232", "200", "02", "20"},
            {"001002", "2023", "03", "甲所", "110", "", "", "02", "3", "3", "03", "0241", "400", "03", ""},
            {"001002", "2024", "04", "", "120", "B02", "1990-01-01", "04", "9", "4", "04", "0242", "500", "04", "-"},
            {"001001", "", "05", "丙所", "130", "B02", "1994-06-01", "", "9", "5", "05", "0251", "600", "05", "0.0001"},
            {"001001", "2024", "07", "甲所", "110", "A01", "2000-06-01", "03", "", "", "", "0252", "700", "06", "3"},
            {"001002", "2023", "07", "丁所", "140", "C03", "1960-06-01", "01", "1", "1", "01", "0260", "800", "07", "0"},
            {"001001", "2024", "01", "", "", "", "1970-06-01", "03", "2", "3", "02", "", "900", "01", "100"},
            {"001001", "2024", "02", "乙所", "110", "A01", "", "01", "1", "1", "01", "0231", "300", "01", "1"},
        };
        for (const QStringList& p : persons) {
            Values a01;
            for (int i = 0; i < columns.size(); ++i) {
                // An empty text is not inserted at all, which leaves the column null. The null
                // cases of the expected lists rest on this.
                if (!p.at(i).isEmpty())
                    a01.insert(columns.at(i), columns.at(i) == QLatin1String("A0106")
                                                  ? QVariant(QDate::fromString(p.at(i), Qt::ISODate))
                                                  : QVariant(p.at(i)));
            }
            const QString amount = p.last();
            // Three kinds of missing money must add nothing: "-" gives a person without a project
            // row, an empty text gives a row with a null amount, and "0" a row with zero. The
            // others make 10.5 + 20 + 0.0001 + 3 + 100 + 1 = 134.5001.
            if (amount == QLatin1String("-"))
                m_data->person(a01, QVariant());
            else
                m_data->person(a01, "01", {{"P0102", amount.isEmpty() ? QVariant() : QVariant(amount.toDouble())}});
        }

        // Tracking: three persons with progress and completion rows, and
        // rows of a key that is no person.
        const QString t1 = m_data->person({{"A0130", "001001"}, {"A0137", "2022"}}, "02");
        const QString t2 = m_data->person({{"A0130", "001001"}, {"A0137", "2022"}}, "02");
        const QString t3 = m_data->person({{"A0130", "001002"}, {"A0137", "2022"}}, "02");
        m_tracked = {{"t1", t1}, {"t2", t2}, {"t3", t3}};
        // Rows under this key must be dropped for want of a person. If they leaked in, the sum of
        // E0501 would be 14.75 + 99 = 113.75.
        const QString unit = reviewtest::newKey();
        // One counter runs through E02, E05 and F02, so no row number repeats within a person.
        int n = 0;
        // t1 has three rows here and still counts as one person: the expected 3 stands for t1, t2
        // and t3, not for the number of rows.
        for (const auto& [key, year] : QList<QPair<QString, QString>>{{t1, "2023"}, {t1, "2023"}, {t1, "2024"},
                                                                      {t2, "2024"}, {t3, "2023"}, {unit, "2023"}})
            m_data->insert("E02", {{"A00", key}, {"E0299", ++n}, {"SHBYear", year}});
        // A null and an empty text add nothing. Over all years E0501 gives 1.5 + 3.25 + 10 = 14.75
        // and E0502 gives 2 + 1 + 10 = 13.
        const QList<QVariantList> e05{{t1, "2023", 1.5, QVariant()}, {t1, "2024", "", 2},  {t2, "2024", 3.25, 1},
                                      {t3, "2023", 10, 10},          {unit, "2023", 99, 99}};
        for (const QVariantList& r : e05)
            m_data->insert("E05", {{"A00", r[0]}, {"E0599", ++n}, {"SHBYear", r[1]}, {"E0501", r[2]}, {"E0502", r[3]}});
        // t1 comes twice but counts once, so the expected figure from F02 is 2.
        for (const QString& key : {t1, t1, t3, unit})
            m_data->insert("F02", {{"A00", key}, {"F0299", ++n}});
        m_data->insert("F05", {{"A00", t1}, {"F0501", 100}, {"F0502", 50.5}, {"F0503", QVariant()}});
        m_data->insert("F05", {{"A00", t3}, {"F0501", 1}, {"F0502", 2}, {"F0503", 3}});
        m_data->insert("F05", {{"A00", unit}, {"F0501", 7}, {"F0502", 7}, {"F0503", 7}});
    }
    void cleanupTestCase() { delete m_data; }

    // Null is treated in two ways. The first three basic figures count distinct values with null
    // as one more, so 甲所, 乙所, 丙所, 丁所 and null make 5, while the code buckets leave null out. The
    // last qualification figure takes A0140 codes 04 and 05 together, hence 2 under "all".
    void applicants_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("expected");
        // The tracking persons (unit 001001/001002, year 2022, nothing else)
        // count under "all years" only.
        QTest::newRow("all") << "" << ""
                             << QStringList{"2", "2", "1", "1", "1", "2",              // categories
                                            "5", "5", "4", "41.6", "134.5001",        // basic
                                            "3", "3", "1", "1",                       // fields
                                            "3", "2", "1", "2",                       // degrees
                                            "3", "1", "2", "1", "1",                  // titles
                                            "3", "2", "1", "2",                       // qualifications
                                            "2", "1", "1", "1", "1", "1", "1",        // posts
                                            "1", "1", "1", "1", "1", "1", "1", "1",   // unit kinds
                                            "3", "1", "1", "1", "1", "1"};            // unit natures
        // Five applicants match. The four known ages are about 40, 45, 24 and 54, so the average
        // is about 40.75, and the expected 40.7 shows that it is cut, not rounded. The field
        // figures 3 and 2 belong to codes 03 and 01 of A0118, so that group does not run in code
        // order.
        QTest::newRow("unit and year") << "001001" << "2024"
                                       << QStringList{"2", "2", "0", "0", "0", "1",
                                                      "3", "2", "2", "40.7", "134.5",
                                                      "3", "2", "0", "0",
                                                      "2", "2", "0", "0",
                                                      "2", "1", "1", "0", "0",
                                                      "2", "2", "0", "0",
                                                      "2", "1", "0", "0", "0", "1", "0",
                                                      "1", "1", "0", "0", "0", "1", "0", "1",
                                                      "3", "1", "0", "0", "0", "1"};
        // With nobody to count, the average age and the sum must also read "0", not an empty text.
        QStringList zeros;
        for (int i = 0; i < 49; ++i)
            zeros << "0";
        QTest::newRow("nobody") << "999" << "" << zeros;
        QTest::newRow("year nobody applied in") << "" << "2019" << zeros;
    }
    void applicants()
    {
        QFETCH(QString, unit);
        QFETCH(QString, year);
        QFETCH(QStringList, expected);
        const auto figures = corv::review::applicantFigures(m_data->connection(), StatisticsFilter{unit, year}, kToday);
        // The size is compared first because QCOMPARE leaves the function on a mismatch, so
        // first() and last() are not called on an empty list.
        QCOMPARE(figures.size(), 49);
        QCOMPARE(figures.first().box, QStringLiteral("txtStat11"));
        QCOMPARE(figures.last().box, QStringLiteral("txtStat96"));
        QCOMPARE(texts(figures), expected);
    }

    void years()
    {
        // A repeated year appears once, the applicant without a year adds no empty entry, and 2022
        // comes from the tracking persons alone.
        QCOMPARE(corv::review::applicationYears(m_data->connection()), (QStringList{"2022", "2023", "2024"}));
    }

    void averageAge()
    {
        // The results fit a text cut to four characters, point included: 37.58 gives 37.5 where
        // rounding would give 37.6, and 5.0833333 keeps two decimals. A whole number shows no
        // point.
        QCOMPARE(corv::review::averageAgeText(37.58), QStringLiteral("37.5"));
        QCOMPARE(corv::review::averageAgeText(40.0), QStringLiteral("40"));
        QCOMPARE(corv::review::averageAgeText(5.0833333), QStringLiteral("5.08"));
    }

    // The year narrows only the first three figures, through SHBYear of E02 and E05; the four from
    // F02 and F05 depend on the unit alone. So 2023 gives 1.5 + 10 = 11.5 for t1 and t3, but keeps
    // 101, 52.5 and 3 as under all years.
    void tracking_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"3", "14.75", "13", "2", "101", "52.5", "3"};
        QTest::newRow("unit, year") << "001001" << "2024" << QStringList{"2", "3.25", "3", "1", "100", "50.5", "0"};
        QTest::newRow("year 2023") << "" << "2023" << QStringList{"2", "11.5", "10", "2", "101", "52.5", "3"};
        // 2022 is the year stored with the persons, yet no report carries it. The three leading
        // zeros show that the filter looks at SHBYear and not at A0137.
        QTest::newRow("no report that year") << "001001" << "2022" << QStringList{"0", "0", "0", "1", "100", "50.5", "0"};
        QTest::newRow("nobody") << "999" << "" << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    }
    void tracking()
    {
        QFETCH(QString, unit);
        QFETCH(QString, year);
        QFETCH(QStringList, expected);
        const auto figures = corv::review::trackingFigures(m_data->connection(), StatisticsFilter{unit, year});
        QStringList boxes;
        for (const auto& f : figures)
            boxes << f.box;
        QCOMPARE(boxes, (QStringList{"txtStat11", "txtStat12", "txtStat13", "txtStat21", "txtStat22", "txtStat23", "txtStat24"}));
        QCOMPARE(texts(figures), expected);
    }

    // An amount that is no number is named with its person and column and
    // left out of its sum; every other amount and figure is worked out.
    void amountThatIsNoNumber()
    {
        reviewtest::Database data;
        const QString key = data.person({{"A0101", "张三"}, {"A0130", "001001"}}, "02");
        // Only E0502 of this row is unusable. Its E0501 still counts, giving 1 + 2 = 3, and the
        // second row supplies the whole 3.5.
        data.insert("E05", {{"A00", key}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", "1"}, {"E0502", "12万"}});
        data.insert("E05", {{"A00", key}, {"E0599", 2}, {"SHBYear", "2024"}, {"E0501", "2"}, {"E0502", "3.5"}});
        QStringList unusable;
        const auto figures = corv::review::trackingFigures(data.connection(), StatisticsFilter{}, &unusable);
        QCOMPARE(unusable,
                 QStringList{QStringLiteral("人员“张三”（%1）的实际配套金额（E05.E0502）不是数字：“12万”，未计入合计。").arg(key)});
        QCOMPARE(texts(figures), (QStringList{"0", "3", "3.5", "0", "0", "0", "0"}));
    }

    // Every stored number is summed, whatever its size or how it is stored;
    // a value that is no number is named and the rest still summed.
    void sumsOfEveryStoredNumber_data()
    {
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("unusable");
        QTest::newRow("beyond the old limit") << QVariantList{920000000000000.0, 1} << "920000000000001" << 0;
        QTest::newRow("ten to the fifteenth") << QVariantList{1e15, 1e15} << "2000000000000000" << 0;
        // Twice the largest signed 64-bit integer does not fit into 64 signed bits, so an integer
        // total would overflow here.
        QTest::newRow("very large integers")
            << QVariantList{qlonglong(9223372036854775807LL), qlonglong(9223372036854775807LL)}
            << "18446744073709551614" << 0;
        // A double cannot hold 1e30 + 1, because the 1 is far below its precision. The last digit
        // comes out only if the sum is made in decimal digits.
        QTest::newRow("far beyond any integer") << QVariantList{1e30, 1} << "1000000000000000000000000000001" << 0;
        QTest::newRow("negative amounts") << QVariantList{-12.5, 2.25, -0.0001} << "-10.2501" << 0;
        // The digits as written add up to 1.9434499999999998, which would round to 1.9434. The
        // expected 1.9435 needs the first amount to count as 1.82.
        QTest::newRow("many decimals") << QVariantList{1.8199999999999998, 0.12345} << "1.9435" << 0;
        // Surrounding spaces and the exponent form are both accepted: 920000000000000 + 1e15 =
        // 1920000000000000. Only the third text is reported.
        QTest::newRow("text in the numeric column")
            << QVariantList{QStringLiteral(" 920000000000000 "), QStringLiteral("1e15"), QStringLiteral("12万")}
            << "1920000000000000" << 1;
        QTest::newRow("none of them numbers") << QVariantList{QStringLiteral("两万"), QStringLiteral("x")} << "0" << 2;
    }
    void sumsOfEveryStoredNumber()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QString, total);
        QFETCH(int, unusable);
        reviewtest::Database data;
        for (const QVariant& amount : stored) {
            // The UPDATE below changes only a row that exists, so person() with its default
            // arguments has to yield a P01 row.
            const QString key = data.person({{"A0130", "001001"}});
            // Stored as the value is: a text stays a text, a number keeps its size.
            data.connection().Execute(QStringLiteral("UPDATE P01 SET P0102 = ? WHERE A00 = ?"), {amount, key});
        }
        QStringList left;
        const auto figures = corv::review::applicantFigures(data.connection(), StatisticsFilter{}, kToday, &left);
        for (const auto& f : figures) {
            if (f.box == QLatin1String("txtStat25"))
                QCOMPARE(f.text, total);
        }
        QCOMPARE(left.size(), unusable);
    }

    // A failure of the database stops the figures where it stands: those
    // worked out before it are at hand.
    void figuresBeforeAFailure()
    {
        reviewtest::Database data;
        const QString key = data.person({{"A0101", "张三"}, {"A0130", "001001"}}, "02");
        data.insert("E02", {{"A00", key}, {"E0299", 1}, {"SHBYear", "2024"}});
        data.insert("E05", {{"A00", key}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", "1.5"}, {"E0502", "2"}});
        data.insert("F02", {{"A00", key}, {"F0299", 1}});
        // The last three figures read F05, so the drop lets four figures succeed and the fifth
        // fail.
        data.connection().Execute(QStringLiteral("DROP TABLE F05"));
        // The list is passed in because a returned one would be lost when the exception leaves the
        // call.
        QList<corv::review::Figure> figures;
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 corv::review::trackingFigures(data.connection(), StatisticsFilter{}, figures));
        QStringList boxes;
        for (const auto& f : figures)
            boxes << f.box;
        QCOMPARE(boxes, (QStringList{"txtStat11", "txtStat12", "txtStat13", "txtStat21"}));
        QCOMPARE(texts(figures), (QStringList{"1", "1.5", "2", "1"}));
    }

    // A message names a screenful of the amounts left out, then counts the rest.
    void unusableAmountsText()
    {
        QStringList unusable;
        for (int i = 1; i <= 12; ++i)
            unusable << QStringLiteral("第%1个").arg(i);
        const QStringList lines = corv::review::unusableAmountsText(unusable).split(QLatin1Char('\n'));
        // Twelve entries give ten named lines and a closing line for the other 12 - 10 = 2, eleven
        // in all. A list that fits gets no closing line, as the single entry shows.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("第1个"));
        QCOMPARE(lines.at(9), QStringLiteral("第10个"));
        QCOMPARE(lines.last(), QStringLiteral("另有2个金额不是数字，未计入合计。"));
        QCOMPARE(corv::review::unusableAmountsText({QStringLiteral("一个")}), QStringLiteral("一个"));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
