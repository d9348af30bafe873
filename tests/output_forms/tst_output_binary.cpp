// The real program of each edition in a program folder of its own: a driver
// preloaded into it opens an output window through the menu and presses its
// print button; the UI script answers the messages and the go-on questions;
// the log shows what the clerk saw, and the documents land in the documents
// folder, where an office suite converts one to PDF.
#include "DrivenProgram.h"
#include "ProgramFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The log lines of one kind, each as "title|text" (message boxes) or the
// document's file name.
QStringList linesOf(const QStringList& log, const QString& kind)
{
    QStringList out;
    for (const QString& line : log) {
        // A log line is tab-separated: the kind comes first, then fields of the form name=value.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) != kind)
            continue;
        QHash<QString, QString> f;
        // Taking everything after the first "=" keeps a value whole when it contains further
        // equals signs.
        for (const QString& field : fields.mid(1))
            f.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
        // Only the first two parts of the file name are kept, so "form_person_rest" becomes
        // "form_person|ok" and whatever follows the second underscore does not affect the
        // comparison.
        if (kind == QLatin1String("document"))
            out << QFileInfo(f.value(QStringLiteral("path"))).fileName().section(QLatin1Char('_'), 0, 1) + QLatin1Char('|')
                       + f.value(QStringLiteral("answer"));
        else if (kind == QLatin1String("msgbox"))
            out << f.value(QStringLiteral("title")) + QLatin1Char('|') + f.value(QStringLiteral("text"));
        else
            out << f.value(QStringLiteral("answer"));
    }
    return out;
}

} // namespace

// Drives the built executables from outside: data goes in through the database before the start,
// and results are read from the UI log and the documents folder after the end.
class TestOutputBinary : public QObject {
    Q_OBJECT

private slots:
    void printThroughTheMenu_data()
    {
        // The script holds the answers in the order the program asks for them, after an optional
        // "printer:" entry that supplies a printer. The last three columns are compared with the
        // log in order.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("goOn");
        QTest::addColumn<QStringList>("messages");
        const QString warning = QStringLiteral("注意|请您不要修改输出表格的内容，确保表格内容与数据库保持一致！");
        const QString exitQuestion = QStringLiteral("请确认|要退出系统吗？");
        // Four records give four documents but only three go-on questions, as one is asked between
        // documents. The answers are therefore OK for the warning, three times Yes to go on, and a
        // last Yes for leaving the program.
        QTest::newRow("bureau, application forms A, F, G, D")
            << "Ostrel" << QStringList{"click cmdEnter", "menu mnuReportSB", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"printer:打印机", "OK", "Yes", "Yes", "Yes", "Yes"}
            << QStringList{"CorvessaA类项目申请表_人员1|ok", "CorvessaF类项目申请表_人员2|ok", "CorvessaG类项目申请表_人员3|ok",
                           "CorvessaD类项目申请表_人员4|ok"}
            << QStringList{"Yes", "Yes", "Yes"} << QStringList{warning, exitQuestion};
        // A single unit is inserted, so one document comes out and no go-on question is asked.
        QTest::newRow("bureau, completion surveys of units")
            << "Ostrel" << QStringList{"click cmdEnter", "menu mnuReportJT", "check optJt", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"printer:打印机", "OK", "Yes"}
            << QStringList{"集体项目结题情况调查表_单位1|ok"} << QStringList{} << QStringList{warning, exitQuestion};
        // Without a "printer:" entry the run stops at the printer message: OK closes that message
        // and Yes confirms the exit, with no document made.
        QTest::newRow("bureau, no printer")
            << "Ostrel" << QStringList{"click cmdEnter", "menu mnuReportSB", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"OK", "Yes"} << QStringList{} << QStringList{}
            << QStringList{"打印机检测|系统检测到本机器没有安装打印机，请先安装。", exitQuestion};
        // The No answers the first go-on question and ends the run after one document; the Yes
        // after it belongs to the exit question.
        QTest::newRow("grassroots, stop after the first")
            << "Pimsey" << QStringList{"click cmdEnter", "menu mnuReportSB", "untick lvPerson 1", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"printer:打印机", "OK", "No", "Yes"}
            << QStringList{"CorvessaA类项目申请表_人员1|ok"} << QStringList{"No"} << QStringList{warning, exitQuestion};
        QTest::newRow("grassroots, no printer")
            << "Pimsey" << QStringList{"click cmdEnter", "menu mnuReportJT", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"OK", "Yes"} << QStringList{} << QStringList{}
            << QStringList{"打印机检测|系统检测到本机器没有安装打印机，请先安装。", exitQuestion};
        // Person 4 is the only one with state "02" and has category "04", hence one document on
        // the BCDEG form.
        QTest::newRow("grassroots, plan forms")
            << "Pimsey" << QStringList{"click cmdEnter", "menu mnuReportJH", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"printer:打印机", "OK", "Yes"}
            << QStringList{"Corvessa计划调整表BCDEG类_人员4|ok"} << QStringList{} << QStringList{warning, exitQuestion};
        QTest::newRow("bureau, progress surveys")
            << "Ostrel" << QStringList{"click cmdEnter", "menu mnuReportJZ", "click cmdPrint", "menu MnuSystemExit"}
            << QStringList{"printer:打印机", "OK", "Yes"}
            << QStringList{"Corvessa个人项目进展情况调查表_人员4|ok"} << QStringList{} << QStringList{warning, exitQuestion};
        // The list needs neither a printer entry nor an OK for the warning, so the exit question
        // is the only message. Its file name carries the current year in place of a person.
        QTest::newRow("bureau, yearly application list")
            << "Ostrel" << QStringList{"click cmdEnter", "menu mnuOutPutList", "click cmdSHBApplyOut", "menu MnuSystemExit"}
            << QStringList{"Yes"} << QStringList{"Corvessa申报人员一览表_" + QString::number(QDate::currentDate().year()) + "|ok"}
            << QStringList{} << QStringList{exitQuestion};
    }

    void printThroughTheMenu()
    {
        QFETCH(QString, edition);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, script);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, goOn);
        QFETCH(QStringList, messages);
        uidriver::DrivenProgram program(edition == QLatin1String("Ostrel") ? QStringLiteral(QUENBY_OSTREL_EXE)
                                                                           : QStringLiteral(QUENBY_PIMSEY_EXE));
        QVERIFY(program.copyFrom(QStringLiteral(CORV_OSTREL_DIR), QStringLiteral("WordMod")));
        db::Connection db;
        db.Open(program.database());
        const QString year = QString::number(QDate::currentDate().year());
        // The two lists are read by the same index: person 1 has category "01" and state "01",
        // person 4 has "04" and "02". The expected documents above depend on these pairs.
        const QStringList categories{"01", "06", "07", "04"};
        const QStringList states{"01", "01", "03", "02"};
        for (int i = 0; i < categories.size(); ++i) {
            formtest::RecordOptions o;
            // The display order fixes the sequence of the records, and with it the order in which
            // documents and go-on answers are expected.
            o.order = i + 1;
            o.rows = 2;
            o.category = categories.at(i);
            o.state = states.at(i);
            o.year = i == 3 ? year : QStringLiteral("2009");
            // The number in the name ends up in the document's file name, which is how the
            // expected lists tell the persons apart.
            o.name = QStringLiteral("人员%1").arg(i + 1);
            if (i == 1)
                o.year = year; // in the application list of this year, with state "01"
            formtest::insertRecord(db, o);
        }
        formtest::RecordOptions unit;
        unit.unit = true;
        unit.rows = 2;
        // State "03" goes with the completion surveys, where this unit is the one expected
        // document.
        unit.state = QStringLiteral("03");
        unit.name = QStringLiteral("单位1");
        formtest::insertRecord(db, unit);
        if (edition == QLatin1String("Ostrel")) {
            // DeptName takes a code rather than a caption, in the same way as insertUnitOfPerson
            // stores it.
            const QString code = db.scalar(QStringLiteral("SELECT DmCod FROM RZQ94 ORDER BY DmCod LIMIT 1")).toString();
            db.Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) VALUES (?, ?, ?, ?)"),
                       {formtest::newKey(), code, QStringLiteral("地址"), QStringLiteral("100000")});
        }

        // The test's connection is closed before the program starts, so the two do not hold the
        // database open at the same time.
        db.Close();
        const int exitCode = program.run(steps, script);
        const QStringList log = program.uiLog();
        // Checked first because a stalled step or early exit would make the log comparisons below
        // misleading; the report then names the real cause.
        QVERIFY2(exitCode == 0 && program.driverFailures().isEmpty(), qPrintable(program.report()));
        QVERIFY2(log.last().startsWith(QLatin1String("end\tcode=0")), qPrintable(log.join(QLatin1Char('\n'))));
        // Each kind of line is compared in its own order; how messages, questions and documents
        // interleave is not checked.
        QCOMPARE(linesOf(log, QStringLiteral("msgbox")), messages);
        QCOMPARE(linesOf(log, QStringLiteral("goon")), goOn);
        QCOMPARE(linesOf(log, QStringLiteral("document")), documents);
        const QStringList written = QDir(program.home() + QStringLiteral("/Documents")).entryList({QStringLiteral("*_*.docx")}, QDir::Files);
        // Counts the files on disk as well, so a document that was logged but not written is
        // noticed.
        QCOMPARE(written.size(), documents.size());

        // The first document opens in an office suite.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Cases that print nothing, and machines without the office suite, end here as passed.
        if (soffice.isEmpty() || written.isEmpty())
            return;
        const QString input = QDir(program.home() + QStringLiteral("/Documents")).filePath(written.first());
        QProcess convert;
        convert.setProcessChannelMode(QProcess::MergedChannels);
        // A user profile inside the program folder keeps the conversion apart from the user's own
        // settings and from an office instance that is already running.
        convert.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(program.file(QStringLiteral("lo"))).toString(),
                                QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                QStringLiteral("pdf"), QStringLiteral("--outdir"), program.file(QStringLiteral("pdf")), input});
        // Allows up to four minutes, since a first start has to create the new profile.
        QVERIFY(convert.waitForFinished(240000));
        const QString pdf = program.file(QStringLiteral("pdf/") + QFileInfo(input).completeBaseName() + QStringLiteral(".pdf"));
        QFile out(pdf);
        // Success is judged by the PDF signature at the start of the file, not by the exit code.
        // With merged channels, the failure message shows the converter's output and errors
        // together.
        QVERIFY2(out.open(QIODevice::ReadOnly) && out.read(5).startsWith("%PDF-"), convert.readAll().constData());
        const QString keep = qEnvironmentVariable("OUTPUT_SHOTS");
        // QFile::copy does not overwrite, so a PDF of the same name from an earlier run stays in
        // the kept folder.
        if (!keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
    }
};

CORV_PLATFORM_TEST_MAIN(TestOutputBinary)
#include "tst_output_binary.moc"
