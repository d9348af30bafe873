// The applicants and tracking figures on a small fixture that fills every
// code bucket, with null values, decimal and empty amounts, under no filter,
// a unit and year, and a filter nobody matches.
#include "ReviewFixture.h"

#include "core/review/Statistics.h"

using corv::review::StatisticsFilter;
using reviewtest::Values;

namespace {

const QDate kToday(2024, 6, 15);

QStringList texts(const QList<corv::review::Figure>& figures)
{
    QStringList list;
    for (const auto& f : figures)
        list << f.text;
    return list;
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

    reviewtest::Database* m_data = nullptr;
    QHash<QString, QString> m_tracked;

private slots:
    void initTestCase()
    {
        m_data = new reviewtest::Database;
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
                if (!p.at(i).isEmpty())
                    a01.insert(columns.at(i), columns.at(i) == QLatin1String("A0106")
                                                  ? QVariant(QDate::fromString(p.at(i), Qt::ISODate))
                                                  : QVariant(p.at(i)));
            }
            const QString amount = p.last();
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
        const QString unit = reviewtest::newKey();
        int n = 0;
        for (const auto& [key, year] : QList<QPair<QString, QString>>{{t1, "2023"}, {t1, "2023"}, {t1, "2024"},
                                                                      {t2, "2024"}, {t3, "2023"}, {unit, "2023"}})
            m_data->insert("E02", {{"A00", key}, {"E0299", ++n}, {"SHBYear", year}});
        const QList<QVariantList> e05{{t1, "2023", 1.5, QVariant()}, {t1, "2024", "", 2},  {t2, "2024", 3.25, 1},
                                      {t3, "2023", 10, 10},          {unit, "2023", 99, 99}};
        for (const QVariantList& r : e05)
            m_data->insert("E05", {{"A00", r[0]}, {"E0599", ++n}, {"SHBYear", r[1]}, {"E0501", r[2]}, {"E0502", r[3]}});
        for (const QString& key : {t1, t1, t3, unit})
            m_data->insert("F02", {{"A00", key}, {"F0299", ++n}});
        m_data->insert("F05", {{"A00", t1}, {"F0501", 100}, {"F0502", 50.5}, {"F0503", QVariant()}});
        m_data->insert("F05", {{"A00", t3}, {"F0501", 1}, {"F0502", 2}, {"F0503", 3}});
        m_data->insert("F05", {{"A00", unit}, {"F0501", 7}, {"F0502", 7}, {"F0503", 7}});
    }
    void cleanupTestCase() { delete m_data; }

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
        QCOMPARE(figures.size(), 49);
        QCOMPARE(figures.first().box, QStringLiteral("txtStat11"));
        QCOMPARE(figures.last().box, QStringLiteral("txtStat96"));
        QCOMPARE(texts(figures), expected);
    }

    void years()
    {
        QCOMPARE(corv::review::applicationYears(m_data->connection()), (QStringList{"2022", "2023", "2024"}));
    }

    void averageAge()
    {
        QCOMPARE(corv::review::averageAgeText(37.58), QStringLiteral("37.5"));
        QCOMPARE(corv::review::averageAgeText(40.0), QStringLiteral("40"));
        QCOMPARE(corv::review::averageAgeText(5.0833333), QStringLiteral("5.08"));
    }

    void tracking_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"3", "14.75", "13", "2", "101", "52.5", "3"};
        QTest::newRow("unit, year") << "001001" << "2024" << QStringList{"2", "3.25", "3", "1", "100", "50.5", "0"};
        QTest::newRow("year 2023") << "" << "2023" << QStringList{"2", "11.5", "10", "2", "101", "52.5", "3"};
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

    // An amount that is no number names its person and column.
    void amountThatIsNoNumber()
    {
        reviewtest::Database data;
        const QString key = data.person({{"A0101", "张三"}, {"A0130", "001001"}}, "02");
        data.insert("E05", {{"A00", key}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", "1"}, {"E0502", "12万"}});
        try {
            corv::review::trackingFigures(data.connection(), StatisticsFilter{});
            QFAIL("no error");
        } catch (const corv::review::AmountError& error) {
            QCOMPARE(error.description(),
                     QStringLiteral("人员“张三”（%1）的实际配套金额（E05.E0502）不是数字：“12万”，无法合计。").arg(key));
        }
    }

    // After a failure the figures worked out before it are at hand, the
    // sums of the failing set not among them.
    void figuresBeforeAFailure()
    {
        reviewtest::Database data;
        const QString key = data.person({{"A0101", "张三"}, {"A0130", "001001"}}, "02");
        data.insert("E02", {{"A00", key}, {"E0299", 1}, {"SHBYear", "2024"}});
        data.insert("E05", {{"A00", key}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", "1.5"}, {"E0502", "2"}});
        data.insert("F02", {{"A00", key}, {"F0299", 1}});
        data.insert("F05", {{"A00", key}, {"F0501", "10"}, {"F0502", "5"}, {"F0503", "四万"}});
        QList<corv::review::Figure> figures;
        QVERIFY_THROWS_EXCEPTION(corv::review::AmountError,
                                 corv::review::trackingFigures(data.connection(), StatisticsFilter{}, figures));
        QStringList boxes;
        for (const auto& f : figures)
            boxes << f.box;
        QCOMPARE(boxes, (QStringList{"txtStat11", "txtStat12", "txtStat13", "txtStat21"}));
        QCOMPARE(texts(figures), (QStringList{"1", "1.5", "2", "1"}));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
