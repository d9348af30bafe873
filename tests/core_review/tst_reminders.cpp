// The reminder lists on fixed periods: who owes a progress report for a
// year and who owes a conclusion report by a month, narrowed by unit; the
// printed columns and the printed document; and the unit tree.
#include "ReviewFixture.h"

#include "core/review/Reminders.h"
#include "error/Error.h"
#include "fixtures/OoxmlFixture.h"

using corv::review::ReminderPeriod;
using reviewtest::Values;

// One set of persons, written once in initTestCase, serves the list and print tests, which add no
// rows to it. Each person stands for one condition, and the expected lists name who remains for a
// period and unit. Printing goes to a temporary folder, with a callback that records what would be
// opened. The unit tree test changes code tables and therefore works on a database of its own.
class TestReminders : public QObject {
    Q_OBJECT

    reviewtest::Database* m_data = nullptr;

    // Writes a person with one project in whatever state is passed, so the persons in states 01
    // and 03 come from here as well. The conclusion date is given as ISO text; a null one stays
    // null in P0122.
    QString funded(const QString& name, const QString& state, const QVariant& fundingYear, const QVariant& conclusion,
                   const QString& unit = QStringLiteral("001001"))
    {
        return m_data->person({{"A0101", name}, {"A0130", unit}, {"A0136", "01"}, {"A0137", "2020"}, {"A0104", "1"},
                               {"A0106", QDate(1980, 2, 3)}, {"A0114", "某所"}, {"A0123", "主任"}},
                              state,
                              {{"P0125", fundingYear},
                               {"P0122", conclusion.isNull() ? QVariant() : QVariant(QDate::fromString(conclusion.toString(), Qt::ISODate))},
                               {"P0109", "项目" + name}});
    }

    // Reduces the list to its first column, the person's name. An empty unit means no narrowing.
    QStringList names(const ReminderPeriod& period, const QString& unit = QString())
    {
        QStringList list;
        for (const QStringList& row : corv::review::reminderList(m_data->connection(), period, unit))
            list << row.first();
        return list;
    }

private slots:
    void initTestCase()
    {
        m_data = new reviewtest::Database;
        // The expected lists below keep the order in which these persons are inserted.
        funded("进1", "02", "2022", "2026-06-01");
        // Funded in 2024, so no progress report is owed for 2024: the funding year must lie before
        // the report year.
        funded("进2同年资助", "02", "2024", "2026-06-01");
        // Ends within 2024, so it is missing from the progress list of 2024 but present in that of
        // 2023.
        funded("进3同年结题", "02", "2022", "2024-12-01");
        const QString reported = funded("进4已报", "02", "2022", "2026-06-01");
        // A report settles only its own year: this person drops out for 2024 and is still listed
        // for 2023.
        m_data->insert("E06", {{"A00", reported}, {"E0699", 1}, {"SHBYear", "2024"}});
        const QString other = funded("进5报往年", "02", "2022", "2026-06-01");
        m_data->insert("E06", {{"A00", other}, {"E0699", 1}, {"SHBYear", "2023"}});
        // A null funding year and, below, an empty one both keep a person off the progress lists.
        funded("进6无资助年", "02", QVariant(), "2026-06-01");
        funded("进7空资助年", "02", "", "2026-06-01");
        funded("进8无结题", "02", "2022", QVariant());
        funded("进9申报", "01", "2022", "2026-06-01");
        funded("进10他单位", "02", "2022", "2026-06-01", "001002");

        funded("结1", "03", "2020", "2024-05-31");
        // With a row in F02 a project in state 03 owes nothing more; 结1, without one, is still
        // listed.
        const QString withUse = funded("结2有经费", "03", "2020", "2024-05-31");
        m_data->insert("F02", {{"A00", withUse}, {"F0299", 1}});
        // In state 02 the F02 row makes no difference, and the person stays on the conclusion
        // list.
        const QString fundedWithUse = funded("结3在研", "02", "2020", "2024-05-01");
        m_data->insert("F02", {{"A00", fundedWithUse}, {"F0299", 1}});
        // The date is the first day of June 2024, the boundary case for the conclusion list of
        // that month.
        funded("结4本月", "02", "2020", "2024-06-01");
        funded("结5申报", "01", "2020", "2020-01-01");
        funded("结6他单位", "03", "2020", "2023-01-01", "001002");
    }
    void cleanupTestCase() { delete m_data; }

    void progress()
    {
        const ReminderPeriod period{ReminderPeriod::Progress, 2024, 0};
        QCOMPARE(names(period), (QStringList{"进1", "进5报往年", "进10他单位"}));
        // The unit matches as the beginning of a code: "001" takes in 001001 and 001002, while
        // "001002" takes in only itself.
        QCOMPARE(names(period, "001"), (QStringList{"进1", "进5报往年", "进10他单位"}));
        QCOMPARE(names(period, "001002"), (QStringList{"进10他单位"}));
        QCOMPARE(names(period, "002"), QStringList{});
        // The year before: funded in 2022 means nothing owed for 2022.
        // Funded in 2022 owes nothing for 2022; the projects funded in 2020 do.
        QCOMPARE(names({ReminderPeriod::Progress, 2022, 0}), (QStringList{"结3在研", "结4本月"}));
        // 进5报往年 is missing because its report is for 2023, and 进2同年资助 because its funding starts
        // only in 2024.
        QCOMPARE(names({ReminderPeriod::Progress, 2023, 0}),
                 (QStringList{"进1", "进3同年结题", "进4已报", "进10他单位", "结3在研", "结4本月"}));
    }

    void conclusion()
    {
        const ReminderPeriod period{ReminderPeriod::Conclusion, 2024, 6};
        // A conclusion date counts once it lies before the first day of the month: 2024-05-31 is
        // in, 2024-06-01 is not. Older dates stay listed, such as 2023-01-01 for 结6他单位.
        QCOMPARE(names(period), (QStringList{"结1", "结3在研", "结6他单位"}));
        QCOMPARE(names(period, "001001"), (QStringList{"结1", "结3在研"}));
        // One month later the funded project of this month is owed too.
        QCOMPARE(names({ReminderPeriod::Conclusion, 2024, 7}), (QStringList{"结1", "结3在研", "结4本月", "结6他单位"}));
        QCOMPARE(names({ReminderPeriod::Conclusion, 2024, 12}),
                 (QStringList{"结1", "结3在研", "结4本月", "结6他单位"}));
        // 进3同年结题 ends on 2024-12-01, so it is not yet owed in December and first appears in
        // January, across the change of year.
        QCOMPARE(names({ReminderPeriod::Conclusion, 2025, 1}),
                 (QStringList{"进3同年结题", "结1", "结3在研", "结4本月", "结6他单位"}));
    }

    void listColumns()
    {
        const auto rows = corv::review::reminderList(m_data->connection(), {ReminderPeriod::Conclusion, 2024, 6}, "001001");
        // Codes come out as captions: A0136 "01" reads A类 and A0104 "1" reads 男.
        QCOMPARE(rows.first(), (QStringList{"结1", "A类", "2020", "男", "1980-02-03", "某所", "主任"}));
        // There is one heading more than a row has cells, eight against seven.
        QCOMPARE(corv::review::reminderListHeadings().size(), rows.first().size() + 1);
    }

    void printColumns()
    {
        // Runs the print query directly, which fixes the order of its columns apart from any
        // document.
        const auto q = corv::review::reminderPrintQuery({ReminderPeriod::Progress, 2024, 0}, QString());
        db::Recordset rs;
        rs.Open(q.sql, m_data->connection(), q.params);
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs.fieldCount(), 7);
        // The unit is stored as code 001001 and must arrive as its caption.
        QCOMPARE(rs.value(0).toString(), QStringLiteral("市委办公厅"));
        QCOMPARE(rs.value(1).toString(), QStringLiteral("某所"));
        QCOMPARE(rs.value(2).toString(), QStringLiteral("进1"));
        QCOMPARE(rs.value(3).toString(), QStringLiteral("A类"));
        QCOMPARE(rs.value(4).toString(), QStringLiteral("项目进1"));
        QCOMPARE(rs.value(5).toString(), QStringLiteral("2022"));
        QCOMPARE(rs.value(6).toString(), QString());
    }

    // The whole list of the period (the unit tree plays no part) in a new
    // document from the period's template, opened once.
    void printing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("yearBookmark");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("firstRow");
        // The first row expected in the document is the running number followed by the first six
        // columns of the print query.
        QTest::newRow("progress") << int(ReminderPeriod::Progress) << 0
                                  << QStringLiteral("Corvessa工作项目进展人员提示表.docx") << QStringLiteral("JZYear")
                                  << QStringLiteral("应报送2024年度进展情况人员")
                                  << QStringList{"进1", "进5报往年", "进10他单位"}
                                  << QStringList{"1", "市委办公厅", "某所", "进1", "A类", "项目进1", "2022"};
        QTest::newRow("conclusion") << int(ReminderPeriod::Conclusion) << 6
                                    << QStringLiteral("Corvessa工作项目结题人员提示表.docx") << QStringLiteral("JTYear")
                                    << QStringLiteral("2024年应报送结题情况人员")
                                    << QStringList{"结1", "结3在研", "结6他单位"}
                                    << QStringList{"1", "市委办公厅", "某所", "结1", "A类", "项目结1", "2020"};
    }
    void printing()
    {
        QFETCH(int, kind);
        QFETCH(int, month);
        QFETCH(QString, templateFile);
        QFETCH(QString, yearBookmark);
        QFETCH(QString, heading);
        QFETCH(QStringList, names);
        QFETCH(QStringList, firstRow);
        QTemporaryDir out;
        QStringList opened;
        // Returning true reports the document as opened, without starting a program.
        const corv::output::OutputTarget target{out.path(), [&opened](const QString& path) {
                                                    opened << path;
                                                    return true;
                                                }};
        const QString path = corv::review::printReminderList(
            m_data->connection(), {ReminderPeriod::Kind(kind), 2024, month},
            QStringLiteral(CORV_OSTREL_DIR "/WordMod/") + templateFile, target);
        // Comparing with a list of one path also proves that the document was opened only once.
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(out.path()).absolutePath());
        const ooxml::WordDocument doc = ooxml::WordDocument::load(path);
        QCOMPARE(doc.bookmarkText(yearBookmark), QStringLiteral("2024"));
        QVERIFY2(doc.text().contains(heading), qPrintable(doc.text()));
        // Drops the heading row, so index 0 is the first person.
        const QStringList rows = fixture::tableRows(doc, QStringLiteral("ListData")).mid(1);
        // Must come before the loop, which reads names.at(i) for each printed row.
        QCOMPARE(rows.size(), names.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows.at(i).split(QLatin1Char('|'));
            QCOMPARE(cells.value(0), QString::number(i + 1));
            // The name is the fourth cell, after the number, the unit and the workplace.
            QCOMPARE(cells.value(3), names.at(i));
        }
        // Compares only as many leading cells as firstRow holds; further cells of the row are not
        // checked.
        QCOMPARE(rows.first().split(QLatin1Char('|')).mid(0, firstRow.size()), firstRow);
    }

    // A template that does not open fails the print before anything is written.
    void printWithoutTemplate()
    {
        QTemporaryDir out;
        QStringList opened;
        const corv::output::OutputTarget target{out.path(), [&opened](const QString& path) {
                                                    opened << path;
                                                    return true;
                                                }};
        // Stays empty if nothing is thrown, so the check of its beginning below also fails when
        // the print wrongly succeeds.
        QString failure;
        try {
            corv::review::printReminderList(m_data->connection(), {ReminderPeriod::Conclusion, 2024, 6},
                                            out.filePath(QStringLiteral("无此模板.docx")), target);
        } catch (const std::exception& error) {
            failure = platform::errorText(error);
        }
        QVERIFY2(failure.startsWith(QStringLiteral("没有打开的文档：")), qPrintable(failure));
        QVERIFY(opened.isEmpty());
        QVERIFY(QDir(out.path()).isEmpty());
    }

    void unitTree()
    {
        reviewtest::Database data;
        // 999001 has no unit 999 above it, and 998 has an empty caption; neither may appear in the
        // tree.
        data.insert("RZQ93", {{"DmCod", "999001"}, {"DmCpt", "无上级单位"}});
        data.insert("RZQ93", {{"DmCod", "998"}, {"DmCpt", ""}});
        const auto nodes = corv::review::unitTree(data.connection());
        QVERIFY(nodes.size() > 3);
        QSet<QString> seen;
        for (const auto& node : nodes) {
            // A node is either a root with a three-character code or has a parent seen earlier in
            // the list. This order lets a tree be built in one pass.
            QVERIFY2(node.parentCode.isEmpty() ? node.code.size() == 3 : seen.contains(node.parentCode),
                     qPrintable(node.code));
            QVERIFY(node.code != QLatin1String("999001") && node.code != QLatin1String("998"));
            seen.insert(node.code);
        }
        QCOMPARE(nodes.first().code, QStringLiteral("001"));
        QCOMPARE(nodes.first().caption, QStringLiteral("市委工作部门"));
        // The first top-level node only groups the units under it and cannot be chosen itself.
        QVERIFY(!nodes.first().selectable);

        // Without level definitions there is no tree.
        data.connection().Execute(QStringLiteral("DELETE FROM S_CodeLevDefine WHERE dmgrp = 'RZQ93'"));
        QVERIFY(corv::review::unitTree(data.connection()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
