// The output run: records in display order, the go-on question between two
// documents, documents made or refused per record, and the failures of the
// run itself, each with its exact message.
#include "FormFixture.h"

#include "core/output/FormOutputRun.h"
#include "core/output/RunRecords.h"
#include "core/records/RecordDeletion.h"

#include <QCryptographicHash>

namespace {

// The parts of a logged step that the tests compare. The defaulted equality is exact on all three
// strings, so a changed blank or punctuation mark in a message fails a test.
struct Shown {
    QString kind, title, text;
    bool operator==(const Shown&) const = default;
};

// Keeps the steps in logged order and drops whatever else a step carries, such as the icon, which
// runFailures therefore checks separately through messageBoxes().
QList<Shown> shown(const formtest::RunLog& log)
{
    QList<Shown> out;
    for (const formtest::LoggedStep& step : log.steps)
        out << Shown{step.kind, step.title, step.text};
    return out;
}

// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Shown. The text is copied with qstrdup because the buffer of qPrintable dies with the statement
// and Qt Test releases the result with delete[].
char* toString(const Shown& s)
{
    return qstrdup(qPrintable(s.kind + QLatin1Char('/') + s.title + QLatin1Char('/') + s.text));
}

// The question is logged with an empty title, unlike the message boxes, so a list of expected
// steps tells the two apart by kind and by title.
const Shown kGoOn{QStringLiteral("goon"), QString(), QStringLiteral("是否继续浏览下一条信息？")};

// Builds the quoted list that A00Lst takes: the keys a and b give ('a','b'). Quotes inside a key
// are not doubled, so it suits only keys without an apostrophe.
QString keyList(const QStringList& keys)
{
    QStringList quoted;
    for (const QString& k : keys)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Each test builds its own FormFolder and RunLog, so none depends on the order of the slots. The
// pattern is the same throughout: insert records, set the public fields of a run, call PrinterOut
// with the hooks of the log, then check both the documents made and the steps logged.
class TestOutputRun : public QObject {
    Q_OBJECT

private slots:
    // Three persons ticked in the order 3, 1, 2 of their display order.
    void goOnAnswers_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("questions");
        // The question falls between records, so three records ask at most twice; nothing is asked
        // after the last.
        QTest::newRow("all yes") << QStringList{"Yes", "Yes"} << 3 << 2;
        QTest::newRow("no after the first") << QStringList{"No"} << 1 << 1;
        QTest::newRow("no after the second") << QStringList{"Yes", "No"} << 2 << 2;
        // With no answer queued the hook answers yes, which lets the other tests run through
        // several records without filling log.answers.
        QTest::newRow("empty queue goes on") << QStringList{} << 3 << 2;
    }

    void goOnAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, documents);
        QFETCH(int, questions);
        formtest::FormFolder folder;
        formtest::RunLog log;
        QStringList keys;
        for (int order = 1; order <= 3; ++order) {
            formtest::RecordOptions o;
            o.order = order;
            o.rows = 1;
            o.name = QStringLiteral("人员%1").arg(order);
            keys << formtest::insertRecord(folder.db(), o);
        }
        // The answers have to be queued before PrinterOut, since the hooks take them while the run
        // is going on.
        for (const QString& a : answers)
            log.answers << (a == QLatin1String("Yes"));
        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("申报表输出");
        // Lists persons 3, 1, 2, while the file names below are expected as 1, 2, 3: the run sorts
        // by display order and not by the order of the list.
        run.A00Lst = keyList({keys.at(2), keys.at(0), keys.at(1)});
        run.ProjectType = QStringLiteral("Gr");
        // A run ended by a "no" still returns true; only the number of documents shows that it
        // stopped early.
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        QCOMPARE(run.documents().size(), documents);
        for (int i = 0; i < documents; ++i)
            QVERIFY2(QFileInfo(run.documents().at(i)).fileName().startsWith(QStringLiteral("CorvessaA类项目申请表_人员%1_").arg(i + 1)),
                     qPrintable(run.documents().at(i)));
        // This is a list of as many copies of kGoOn as there are questions. Comparing the whole
        // log also proves that no message box came up.
        QCOMPARE(shown(log), QList<Shown>(questions, kGoOn));
    }

    // A ticked record whose key is of another shape (an older file's, one
    // with a trailing blank) is printed with the others, as the selection
    // window hands the list over.
    void oddKeyAmongTheTicked()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        QStringList keys;
        for (int order = 1; order <= 3; ++order) {
            formtest::RecordOptions o;
            o.order = order;
            o.rows = 1;
            o.name = QStringLiteral("人员%1").arg(order);
            keys << formtest::insertRecord(folder.db(), o);
        }
        const QString odd = keys.at(1) + QStringLiteral(" ");
        // The key is changed in every record table, so the record stays whole under its new key.
        // The table name is put into the text because SQL cannot bind an identifier; both keys are
        // bound as values.
        for (const QString& table : corv::RecordDeletion(folder.db()).recordTables())
            folder.db().Execute(QStringLiteral("UPDATE \"%1\" SET A00 = ? WHERE A00 = ?").arg(table), {odd, keys.at(1)});
        // The list must carry the key with its blank, exactly as stored, or the second record
        // would not be found.
        keys[1] = odd;
        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("申报表输出");
        run.A00Lst = corv::output::keyListText(keys);
        run.ProjectType = QStringLiteral("Gr");
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        QCOMPARE(run.documents().size(), 3);
        QVERIFY(QFileInfo(run.documents().at(1)).fileName().startsWith(QStringLiteral("CorvessaA类项目申请表_人员2_")));
        QCOMPARE(shown(log), QList<Shown>(2, kGoOn));
    }

    void recordsWithoutForm()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        QStringList keys;
        // An unknown category, an empty one and a valid one. The valid one comes last, so its
        // document proves that the run got past the other two.
        const QStringList categories{QStringLiteral("08"), QString(), QStringLiteral("02")};
        for (int i = 0; i < categories.size(); ++i) {
            formtest::RecordOptions o;
            o.order = i + 1;
            o.rows = 1;
            o.category = categories.at(i);
            keys << formtest::insertRecord(folder.db(), o);
        }
        // Turns the second record's category into a real NULL, whatever the insertion stored for
        // the empty string.
        folder.db().Execute(QStringLiteral("UPDATE A01 SET A0136 = NULL WHERE A00 = ?"), {keys.at(1)});
        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("申报表输出");
        run.A00Lst = keyList(keys);
        run.ProjectType = QStringLiteral("Gr");
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        // No document and no message for an unknown or empty category; the run goes on.
        QCOMPARE(run.documents().size(), 1);
        QVERIFY(QFileInfo(run.documents().first()).fileName().startsWith(QStringLiteral("CorvessaB类项目申请表_")));
        // Two questions for a single document: a record that yields no form still counts when the
        // run decides whether to ask.
        QCOMPARE(shown(log), (QList<Shown>{kGoOn, kGoOn}));
    }

    void runFailures_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("projectType");
        QTest::addColumn<QString>("keyList");
        QTest::addColumn<QString>("message");
        // A well-formed list whose key is in no record. Rows using it fail on the project type if
        // that is refused, and otherwise get as far as the lookup.
        const QString key = QStringLiteral("('0A1B2C3D-0000-4000-8000-000000000001')");
        QTest::newRow("ShB other case") << "ShB" << "gr" << key << "创建申报表对象时出错！";
        QTest::newRow("ShB empty type") << "ShB" << "" << key << "创建申报表对象时出错！";
        QTest::newRow("ShB empty list") << "ShB" << "Gr" << "" << "创建申报表对象时出错！";
        // A key of any text is bound as a value: it names no record here.
        QTest::newRow("ShB odd key") << "ShB" << "Gr" << "('1'' OR ''1''=''1')" << "没有信息输出！";
        // The doubled quote stands for one quote inside the key, so the text runs on through OR
        // 1=1) to the end without a closing quote, and the list is refused before any lookup.
        QTest::newRow("ShB unclosed key") << "ShB" << "Gr" << "('1'' OR 1=1)" << "创建申报表对象时出错！";
        QTest::newRow("ShB keys not separated") << "ShB" << "Gr" << "('a' 'b')" << "创建申报表对象时出错！";
        QTest::newRow("JT other type") << "JT" << "JT" << key << "结题表输出出错！";
        QTest::newRow("Dev other type") << "Dev" << "gr" << key << "进展表输出出错！";
        // The type is a valid one here; the list fails because it has no parentheses.
        QTest::newRow("Plan malformed list") << "Plan" << "Gr" << "'x'" << "计划表输出出错！";
        QTest::newRow("none found") << "ShB" << "Gr" << key << "没有信息输出！";
        // "Jt" is accepted where "JT" above is refused: the type is compared with regard to case.
        QTest::newRow("units none found") << "JT" << "Jt" << key << "没有信息输出！";
    }

    void runFailures()
    {
        QFETCH(QString, output);
        QFETCH(QString, projectType);
        QFETCH(QString, keyList);
        QFETCH(QString, message);
        formtest::FormFolder folder;
        formtest::RunLog log;
        std::unique_ptr<corv::output::FormOutputRun> run;
        if (output == QLatin1String("ShB"))
            run = std::make_unique<corv::output::clsReportShB>();
        else if (output == QLatin1String("JT"))
            run = std::make_unique<corv::output::clsReportJT>();
        else if (output == QLatin1String("Dev"))
            run = std::make_unique<corv::output::clsReportDev>();
        else
            run = std::make_unique<corv::output::clsReportPlan>();
        run->ClsName = QStringLiteral("标题");
        run->A00Lst = keyList;
        run->ProjectType = projectType;
        // Finding no record still counts as a completed run and returns true; a refused type or
        // list returns false. The message decides which is expected.
        QCOMPARE(run->PrinterOut(folder.db(), log.hooks(folder)), message == QStringLiteral("没有信息输出！"));
        // Exactly one step is logged, titled with ClsName, so a failed run neither asks to go on
        // nor reports twice.
        QCOMPARE(shown(log), (QList<Shown>{{QStringLiteral("msgbox"), QStringLiteral("标题"), message}}));
        QCOMPARE(log.messageBoxes().first().icon, ui::Icon::Information);
        QVERIFY(run->documents().isEmpty());
    }

    // The working copy: made from the template when absent, used unchanged
    // when present, never written; a missing template or a damaged copy is
    // reported for that record and the run goes on.
    void workingCopy()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        QStringList keys;
        for (const QString& category : {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("07")}) {
            formtest::RecordOptions o;
            o.category = category;
            o.rows = 1;
            // The size is read before the key is appended, which gives the orders 1, 2, 3 and
            // fixes the sequence of the steps expected below.
            o.order = keys.size() + 1;
            keys << formtest::insertRecord(folder.db(), o);
        }
        const QString documents = platform::documentsFolder();
        // A: a working copy of the clerk's own; C: template gone; G: a damaged copy.
        QFile::copy(folder.file(QStringLiteral("WordMod/CorvessaA类项目申请表.docx")),
                    QDir(documents).filePath(QStringLiteral("CorvessaA类项目申请表.docx")));
        const auto hash = [](const QString& path) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        };
        // Taken before the run and compared afterwards, so any write to the clerk's copy shows,
        // even one that leaves its size unchanged.
        const QByteArray ownCopy = hash(QDir(documents).filePath(QStringLiteral("CorvessaA类项目申请表.docx")));
        QFile::remove(folder.file(QStringLiteral("WordMod/CorvessaC类项目申请表.docx")));
        QFile damaged(QDir(documents).filePath(QStringLiteral("CorvessaG类项目申请表.docx")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a document");
        // Closing flushes the bytes to disk, so that the run meets the damaged content and not an
        // empty file.
        damaged.close();

        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("申报表输出");
        run.A00Lst = keyList(keys);
        run.ProjectType = QStringLiteral("Gr");
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        QCOMPARE(run.documents().size(), 1);
        QCOMPARE(hash(QDir(documents).filePath(QStringLiteral("CorvessaA类项目申请表.docx"))), ownCopy);
        // The order matters: A prints, a question, C fails, a question, G fails. A failure does
        // not suppress the next question, and the last record is followed by none. The missing
        // template has a fixed title, the damaged copy that of the run.
        QCOMPARE(shown(log),
                 (QList<Shown>{kGoOn,
                               // The fixed message, then which file and why.
                               {"msgbox", "注意",
                                "文件操作失败！C类申请表无法打印，请与管理员联系。\n无法读取模板文件“"
                                    + folder.file(QStringLiteral("WordMod/CorvessaC类项目申请表.docx"))
                                    + "”：文件或文件夹不存在。"},
                               kGoOn,
                               {"msgbox", "申报表输出", "创建G类申报表对象时出错！"}}));
        // A failed copy must leave nothing behind, as a leftover file would be taken for a working
        // copy by the next run.
        QVERIFY(!QFile::exists(QDir(documents).filePath(QStringLiteral("CorvessaC类项目申请表.docx"))));
    }

    // A record without its project rows prints blanks there; yes/no prints
    // "否" for 0 and a blank for nothing entered.
    void missingRowsAndYesNo()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        formtest::RecordOptions o;
        o.rows = 2;
        o.without = QStringList{QStringLiteral("P01"), QStringLiteral("P10"), QStringLiteral("A10")};
        const QString key = formtest::insertRecord(folder.db(), o);
        // Only the first row loses its value, so the two rows of P04 show both cases side by side:
        // nothing entered in row 0, "否" in row 1.
        folder.db().Execute(QStringLiteral("UPDATE P04 SET P0405 = NULL WHERE A00 = ? AND P0499 = 1"), {key});
        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("申报表输出");
        run.A00Lst = keyList({key});
        run.ProjectType = QStringLiteral("Gr");
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        // A single record has no successor, so there is no question, and missing rows raise no
        // message either.
        QCOMPARE(shown(log), QList<Shown>{});
        QCOMPARE(run.documents().size(), 1);
        ooxml::WordDocument doc = ooxml::WordDocument::load(run.documents().first());
        // A blank place holds one space, not an empty string.
        for (const char* blank : {"P0109", "P0112", "P0109_1", "P0106", "P1006", "P1007", "P1009", "A1001"})
            QCOMPARE(doc.bookmarkText(QString::fromLatin1(blank)), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText(QStringLiteral("A0101")), QStringLiteral("A0101-1"));
        // The tables after the missing sets are still filled.
        const formtest::TableRead other = formtest::readTable(doc, QStringLiteral("P04"));
        // readTable joins the cells of a row with '|', so index 1 is the second cell.
        QCOMPARE(other.rows.at(0).split(QLatin1Char('|')).at(1), QStringLiteral(" "));
        QCOMPARE(other.rows.at(1).split(QLatin1Char('|')).at(1), QStringLiteral("否"));
        const formtest::TableRead study = formtest::readTable(doc, QStringLiteral("A09"));
        QVERIFY(study.rows.at(0).startsWith(QStringLiteral("A0901-1|")));
    }

    // A plan run: form A for category "01", BCDEG for any other, no form for
    // a person without a category; the run goes on.
    void planForms()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        QStringList keys;
        for (const QString& category : {QStringLiteral("01"), QStringLiteral("NULL"), QStringLiteral("")}) {
            formtest::RecordOptions o;
            o.category = category;
            o.rows = 1;
            o.order = keys.size() + 1;
            keys << formtest::insertRecord(folder.db(), o);
        }
        // Replaces the text "NULL" given to the second record with a real NULL.
        folder.db().Execute(QStringLiteral("UPDATE A01 SET A0136 = NULL WHERE A00 = ?"), {keys.at(1)});
        corv::output::clsReportPlan run;
        run.ClsName = QStringLiteral("计划表输出");
        run.A00Lst = keyList(keys);
        run.ProjectType = QStringLiteral("Jt"); // changes nothing
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        // The first record accounts for form A, so the other two together yield just one BCDEG
        // form.
        QCOMPARE(run.documents().size(), 2);
        QVERIFY(QFileInfo(run.documents().at(0)).fileName().startsWith(QStringLiteral("Corvessa计划调整表A类_")));
        QVERIFY(QFileInfo(run.documents().at(1)).fileName().startsWith(QStringLiteral("Corvessa计划调整表BCDEG类_")));
        // No bureau unit of the department: its caption, the blank between and a blank telephone.
        const QString department = ooxml::WordDocument::load(run.documents().at(0)).bookmarkText(QStringLiteral("A0130"));
        // Two trailing blanks are the separator and the blank telephone; the trimmed rest must
        // still hold the caption.
        QVERIFY2(department.endsWith(QStringLiteral("  ")) && !department.trimmed().isEmpty(), qPrintable(department));
        QCOMPARE(shown(log), (QList<Shown>{kGoOn, kGoOn}));
    }

    // Yearly rows of the report year only; an empty value prints one blank.
    void progressOfTheYear()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        formtest::RecordOptions o;
        o.rows = 5;
        const QString key = formtest::insertRecord(folder.db(), o);
        // NULL and a text of three blanks are both to print as a single blank.
        folder.db().Execute(QStringLiteral("UPDATE E06 SET E0602 = NULL, E0603 = '   ' WHERE A00 = ?"), {key});
        corv::output::clsReportDev run;
        run.ClsName = QStringLiteral("进展表输出");
        run.A00Lst = keyList({key});
        run.ProjectType = QStringLiteral("Gr");
        // The year of the run has to match the year of the inserted rows, or the yearly places
        // would stay blank as in progressOfAnotherYear.
        run.DevYear = o.year;
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        ooxml::WordDocument doc = ooxml::WordDocument::load(run.documents().first());
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0601")), QStringLiteral("E0601-1"));
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0602")), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0603")), QStringLiteral(" "));
        const formtest::TableRead plan = formtest::readTable(doc, QStringLiteral("E07"));
        QCOMPARE(plan.rows.size(), 5);
        // The count of five and the absence of the "-old" mark together show that rows of other
        // years are left out and not merely sorted behind.
        QVERIFY(!plan.rows.join(QLatin1Char('\n')).contains(QLatin1String("-old")));
    }

    // A progress survey of a year without rows: the yearly places blank, the
    // members (of every year) still listed.
    void progressOfAnotherYear()
    {
        formtest::FormFolder folder;
        formtest::RunLog log;
        formtest::RecordOptions o;
        o.rows = 4;
        const QString key = formtest::insertRecord(folder.db(), o);
        corv::output::clsReportDev run;
        run.ClsName = QStringLiteral("进展表输出");
        run.A00Lst = keyList({key});
        run.ProjectType = QStringLiteral("Gr");
        run.DevYear = QStringLiteral("2011");
        QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
        ooxml::WordDocument doc = ooxml::WordDocument::load(run.documents().first());
        // The year is printed from DevYear, even though no yearly row carries it.
        QCOMPARE(doc.bookmarkText(QStringLiteral("Year")), QStringLiteral("2011"));
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0201")), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0601")), QStringLiteral(" "));
        // No bureau unit of the person's department: contact and telephone blank, a blank between.
        QCOMPARE(doc.bookmarkText(QStringLiteral("ZZLinkMan")), QStringLiteral("   "));
        // Once the cell separators are removed only blanks may remain, so the row exists but holds
        // no text.
        QVERIFY(formtest::readTable(doc, QStringLiteral("E02")).rows.at(0).trimmed().remove(QLatin1Char('|')).trimmed().isEmpty());
        // Index 3 is the last of the four inserted members, so the list is complete although the
        // year has no rows.
        QVERIFY(formtest::readTable(doc, QStringLiteral("P07")).rows.at(3).startsWith(QStringLiteral("P0701-4|")));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc include after this line is
// needed for the test to link.
CORV_CORE_TEST_MAIN(TestOutputRun)
#include "tst_output_run.moc"
