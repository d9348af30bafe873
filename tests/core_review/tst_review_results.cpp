// The review results: application records only, in display order, with
// captions, age and the mark's texts, narrowed by year, mark and category.
#include "ReviewFixture.h"

#include "core/review/ReviewResults.h"

using corv::review::ResultFilter;
using reviewtest::Values;

namespace {

// The date is pinned so that ages stay fixed: someone born on 1979-06-01 is 45 on it, which
// values() expects as a literal.
const QDate kToday(2024, 6, 15);

// Keeps the order of the rows, so one comparison of lists checks both which records were found and
// how they are sorted.
QStringList names(const QList<corv::review::ResultRow>& rows)
{
    QStringList list;
    for (const auto& row : rows)
        list << row.name.toString();
    return list;
}

} // namespace

class TestReviewResults : public QObject {
    Q_OBJECT

    reviewtest::Database* m_data = nullptr;

private slots:
    void initTestCase()
    {
        // One database serves the whole class. The tests only read from it, so a person added here
        // changes the expected lists of filters() and the row count in values().
        m_data = new reviewtest::Database;
        auto& d = *m_data;
        // Display order differs from insertion order.
        d.person({{"A0101", "丁"}, {"A0199", 4}, {"A0137", "2024"}, {"A0136", "05"}}, "01", {{"P0110", "12"}});
        // Sorts first by its A0199 of 1 although inserted second, and is the one record with every
        // value that values() checks.
        d.person({{"A0101", "甲"}, {"A0199", 1}, {"A0137", "2024"}, {"A0136", "01"}, {"A0106", QDate(1979, 6, 1)},
                  {"A0130", "001001"}, {"A0114", "某研究所"}, {"A0112", "1"}, {"A0122", "2"}, {"A0138", "0242"},
                  {"A0149", "超龄。"}},
                 "01", {{"P0110", "11"}, {"P0109", "项目甲"}, {"P0102", 12.5}});
        d.person({{"A0101", "乙"}, {"A0199", 2}, {"A0137", "2023"}, {"A0136", "01"}}, "01", {{"P0110", "1"}});
        // Has neither codes nor a mark, which makes it the sample for empty texts in values().
        d.person({{"A0101", "丙"}, {"A0199", 3}, {"A0137", "2024"}, {"A0136", "07"}}, "01");
        // State "02" is not an application. Year, mark and category would all match the filters
        // below, so this record shows up in the results if the state is not checked.
        d.person({{"A0101", "戊"}, {"A0199", 5}, {"A0137", "2024"}, {"A0136", "01"}}, "02", {{"P0110", "12"}});
        d.person({{"A0101", "己"}, {"A0199", 6}, {"A0137", "2024"}, {"A0136", "01"}}, QVariant());
    }
    void cleanupTestCase() { delete m_data; }

    void filters_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << "" << QStringList{"甲", "乙", "丙", "丁"};
        QTest::newRow("year") << "2024" << "" << "" << QStringList{"甲", "丙", "丁"};
        // A year of blanks counts as no filter, like the empty string.
        QTest::newRow("year blank") << "  " << "" << "" << QStringList{"甲", "乙", "丙", "丁"};
        QTest::newRow("no applications that year") << "2019" << "" << "" << QStringList{};
        QTest::newRow("failed") << "" << "12" << "" << QStringList{"丁"};
        // The filters combine: 2024 alone leaves three records, and mark "11" narrows them to one.
        QTest::newRow("passed 2024") << "2024" << "11" << "" << QStringList{"甲"};
        QTest::newRow("E") << "" << "" << "05" << QStringList{"丁"};
        QTest::newRow("A") << "" << "" << "01" << QStringList{"甲", "乙"};
    }
    void filters()
    {
        QFETCH(QString, year);
        QFETCH(QString, mark);
        QFETCH(QString, category);
        QFETCH(QStringList, expected);
        QCOMPARE(names(corv::review::reviewResults(m_data->connection(), ResultFilter{year, mark, category}, kToday)),
                 expected);
    }

    void values()
    {
        const auto rows = corv::review::reviewResults(m_data->connection(), ResultFilter{}, kToday);
        QCOMPARE(rows.size(), 4);
        const auto& first = rows.first();
        QCOMPARE(first.age.toInt(), 45);
        QCOMPARE(first.unit.toString(), QStringLiteral("市委办公厅"));
        QCOMPARE(first.degree.toString(), QStringLiteral("博士"));
        QCOMPARE(first.titleLevel.toString(), QStringLiteral("副高级"));
        QCOMPARE(first.postLevel.toString(), QStringLiteral("副处级"));
        QCOMPARE(first.category.toString(), QStringLiteral("A类"));
        // Columns hold texts, not codes: the number 12.5 becomes "12.5" and mark "11" becomes 是.
        QCOMPARE(corv::review::sheetLine(first),
                 (QStringList{"甲", "45", "市委办公厅", "某研究所", "博士", "副高级", "副处级", "A类", "项目甲", "12.5", "是",
                              "超龄。"}));
        // A person without values still has a full line of empty texts.
        QCOMPARE(corv::review::sheetLine(rows.at(2)),
                 (QStringList{"丙", "", "", "", "", "", "", "G类", "", "", "未筛选", ""}));
        // A missing birth date gives a null age, not 0, even though the sheet shows an empty text
        // for it.
        QVERIFY(rows.at(2).age.isNull());
    }

    void markTexts_data()
    {
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<QString>("unreviewed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("passed") << QVariant("11") << "未审查" << "是";
        QTest::newRow("failed") << QVariant("12") << "未审查" << "否";
        // Mark "1" is treated like no mark at all: the result is the text the caller passes in, so
        // the two wordings can differ by place of use.
        QTest::newRow("awaiting review") << QVariant("1") << "未审查" << "未审查";
        QTest::newRow("awaiting review, sheet") << QVariant("1") << "未筛选" << "未筛选";
        QTest::newRow("no mark, sheet") << QVariant() << "未筛选" << "未筛选";
        QTest::newRow("failed, sheet") << QVariant("12") << "未筛选" << "否";
    }

    void markTexts()
    {
        QFETCH(QVariant, mark);
        QFETCH(QString, unreviewed);
        QFETCH(QString, expected);
        QCOMPARE(corv::review::markText(mark, unreviewed), expected);
    }
};

QTEST_GUILESS_MAIN(TestReviewResults)
#include "tst_review_results.moc"
