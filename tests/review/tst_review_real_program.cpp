// The real bureau edition (Quenby of Ostrel) in a program folder of its own,
// driven end to end through its windows by the preloaded test driver, with the
// scripted desktop services answering and logging: the review run, its
// result sheet, the applicants and tracking statistics, and a reminder list.
#include "DrivenProgram.h"
#include "db/Connection.h"
#include "ooxml/Workbook.h"

#include <QTest>
#include <QUuid>

namespace {

// Fills the database of a private program folder with three people, lets the program run a list of
// steps in its own process, and judges the run by what it leaves behind: the driver's log, the log
// of the desktop services, the written documents and the database. The seeding comes first because
// the steps expect fixed counts, and the checks come after the process has ended. The three
// printing steps fix the order in which the documents are read back.
QString newKey()
{
    // Without braces a UUID has 36 characters, hyphens included.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

class TestReviewRealProgram : public QObject {
    Q_OBJECT

private slots:
    void reviewStatisticsAndReminders()
    {
        uidriver::DrivenProgram program(QStringLiteral(QUENBY_OSTREL_EXE));
        // The workbook and the Word templates lie beside the executable and are copied into the
        // private folder, because the steps that print need them there.
        const QString edition = QFileInfo(QStringLiteral(QUENBY_OSTREL_EXE)).absolutePath();
        QVERIFY(program.copyFrom(edition, QStringLiteral("StatX.xlsx")));
        QVERIFY(program.copyFrom(edition, QStringLiteral("WordMod")));

        {
            // The inner block ends this connection before the program starts, so the test holds
            // none of its own during the run.
            db::Connection conn;
            conn.Open(program.database());
            const QString unit = conn.scalar(QStringLiteral("select min(DmCod) from RZQ94")).toString();
            conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) values ('x', ?, '某路1号', '100000')"),
                         {unit});
            // Captured by reference, so each call raises it and the people get 1, 2 and 3 in
            // A0199.
            int order = 0;
            const auto person = [&conn, &order](const QString& name, const QString& category, const QDate& birth,
                                                const QString& state, const QVariant& conclusion) {
                // One key goes into both A01 and P01; this is what joins a person to the project
                // record, here and in the query at the end.
                const QString key = newKey();
                conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0130, A0136, A0137, A0106, A0112, A0199) "
                                            "values (?, ?, '001001', ?, '2020', ?, '1', ?)"),
                             {key, name, category, birth, ++order});
                conn.Execute(QStringLiteral("insert into P01 (A00, P0123, P0125, P0122) values (?, ?, '2019', ?)"),
                             {key, state, conclusion});
                return key;
            };
            // One person for each outcome: born 1995 passes, born 1950 is over the age limit, and
            // the third, in state 02 with a conclusion date already past, is the one row of the
            // reminder list. An empty QVariant stores null as the conclusion date.
            person(QStringLiteral("青年"), QStringLiteral("01"), QDate(1995, 1, 1), QStringLiteral("01"), QVariant());
            person(QStringLiteral("长者"), QStringLiteral("01"), QDate(1950, 1, 1), QStringLiteral("01"), QVariant());
            person(QStringLiteral("在研"), QStringLiteral("02"), QDate(1980, 1, 1), QStringLiteral("02"), QDate(2020, 1, 1));
        }

        // The steps depend on their order: cmdOK runs the review whose results are then listed and
        // printed, and each cmdTongji comes before the figures it fills are expected. The result
        // list has 0 rows because it is narrowed by year and the people carry 2020; the result
        // sheet still holds them. The first figure is 2 for the applicants, as the third person is
        // in state 02.
        const QStringList steps{"click cmdEnter",
                                "menu mnuSelect",
                                "click cmdOK",
                                "wait frmPSfilterResult",
                                "rows lsvPSfilterResult 0",
                                "menu mnuPSManage",
                                "click cmdQuery",
                                "rows lsvPSfilterResult 0",
                                "click cmdResultList",
                                "menu MnuStatX",
                                "wait frmPersonTongji",
                                "click cmdTongji",
                                "expect txtStat11 2",
                                "expect txtStat12 1",
                                "click cmdPrint",
                                "menu MnuStatY",
                                "wait frmGenZongTongji",
                                "click cmdTongji",
                                "expect txtStat11 0",
                                "menu mnuAwoke",
                                "rows lvwJTPerson 1",
                                "click cmdPrint_jt",
                                "quit"};
        const int exitCode = program.run(steps);
        const QStringList driver = program.driverLog();
        // Counting the ok lines against the steps catches a run that stopped early, and the whole
        // report is shown on failure. This comes before the exit code, which would say less.
        QVERIFY2(driver.filter(QRegularExpression(QStringLiteral("^ok\t"))).size() == steps.size() && driver.contains(QStringLiteral("done")),
                 qPrintable(program.report()));
        QCOMPARE(exitCode, 0);

        const QStringList log = program.uiLog();
        // The fields are separated by tabs and the line must match as a whole, with buttons, icon
        // and scripted answer.
        QVERIFY2(log.contains(QStringLiteral("msgbox\ttitle=注意\ttext=审查成功！！！\tbuttons=OK\ticon=Exclamation\tanswer=OK\tdefault=1")),
                 qPrintable(log.join('\n')));
        QStringList documents;
        for (const QString& line : log) {
            if (line.startsWith(QLatin1String("document\t"))) {
                QVERIFY2(line.contains(QLatin1String("\tanswer=ok")), qPrintable(line));
                // Field 1 is the path with its label; mid(5) cuts the label, so path=/tmp/a.xlsx
                // gives /tmp/a.xlsx.
                documents << line.section(QLatin1Char('\t'), 1, 1).mid(QStringLiteral("path=").size());
            }
        }
        QCOMPARE(documents.size(), 3);
        ooxml::Workbook results = ooxml::Workbook::load(documents.at(0));
        // People start at row 3 of the third sheet: 青年 passed, and 长者 in row 4 failed with the
        // reason in column 12.
        QCOMPARE(results.sheet(3).cellText(3, 1), QStringLiteral("青年"));
        QCOMPARE(results.sheet(3).cellText(3, 11), QStringLiteral("是"));
        QCOMPARE(results.sheet(3).cellText(4, 11), QStringLiteral("否"));
        QCOMPARE(results.sheet(3).cellText(4, 12), QStringLiteral("超龄。"));
        ooxml::Workbook figures = ooxml::Workbook::load(documents.at(1));
        QCOMPARE(figures.sheet(1).cellText(1, 1), QStringLiteral("所有年度申请Orvane人员统计表"));
        QCOMPARE(figures.sheet(1).cellText(4, 2), QStringLiteral("2"));
        QVERIFY(documents.at(2).endsWith(QLatin1String(".docx")));

        db::Connection conn;
        conn.Open(program.database());
        // Reads the outcome as stored: 11 is a pass and 12 a failure. Sorting the names downwards
        // puts 青年 before 长者, hence 11,12; the person in state 02 is left out by the condition.
        QCOMPARE(conn.scalar(QStringLiteral("select group_concat(P0110, ',') from (select P0110 from P01 join A01 on A01.A00 = P01.A00 "
                                            "where P0123 = '01' order by A0101 desc)")).toString(),
                 QStringLiteral("11,12"));
    }
};

// The windows belong to the driven process, so this test needs no GUI application object of its
// own.
QTEST_GUILESS_MAIN(TestReviewRealProgram)
#include "tst_review_real_program.moc"
