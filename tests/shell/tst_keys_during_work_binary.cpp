// The real program of both editions, each window that works and then shows a
// message box, a file dialog or a go-on question, with a key typed, a frame
// close or another menu command made while it works: they arrive only once
// the box is up (before the window manager has made it the active window),
// and the window below the box must neither close nor be deleted then. A key
// waits until the box is answered and then acts; a frame close is refused; a
// menu command runs once the box is answered. Every box stays shown a little
// while (its own event loop runs), as a person takes time to answer it.
// `underValgrind` (its own CTest entry) runs every window with Escape, and
// then with a frame close, in one program under memcheck.
#include "DrivenProgram.h"
#include "FixtureGenerator.h"
#include "core/exchange/ExchangePackage.h"
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using uidriver::DrivenProgram;

namespace {

const QString kList = QStringLiteral("frmPersonWh/lstvPerson");

// One window's work: how to reach it from the record list, the click that
// makes it work (and then show a box), and what closes it afterwards.
struct Work {
    const char* name;
    int edition;
    QStringList open;   // steps from the record list to the work's click
    QString window;     // the window below the box
    QString work;       // the click that works
    QStringList answers;
    bool modal = false;  // a window of its own over the main window
    bool exitKeys = true; // Escape and Alt+X leave it
    QString exitButton;   // what closes it when nothing else did
    bool closesItself = false; // its work ends by closing it
};

// Persons of every category and funding state, and for the bureau edition
// its own unit and a few units.
void fill(const DrivenProgram& program, int edition)
{
    fixtures::FixtureOptions options;
    options.persons = 20;
    options.units = edition == 1 ? 2 : 0;
    options.seed = 7;
    fixtures::FixtureGenerator(program.database()).generate(options);
    if (edition == 1)
        program.addOwnUnit();
}

// The files a work writes go into `folder`; the steps are those of the
// edition given (the bureau edition's export wizard has a page of units).
QList<Work> works(const QString& folder = QString(), int edition = 2)
{
    const QString backup = folder + QStringLiteral("/备份.mdb");
    const QString copy = folder + QStringLiteral("/下发.mdb");
    const QString package = folder + QStringLiteral("/上报.arj");
    const QString received = folder + QStringLiteral("/收到.arj");
    QList<Work> all;
    all.append({"person order", 2, {"menu\tMnuPersonOrder", "wait\tfrmPersonOrder"}, "frmPersonOrder",
                "frmPersonOrder/cmdSave", {}, false, true, "frmPersonOrder/cmdExit"});
    all.append({"funding state", 2,
                {"menu\tmenuPSType", "wait\tfrmPSTypeSet", "tick\tfrmPSTypeSet/lvPerson\t0", "check\toptType02"},
                "frmPSTypeSet", "frmPSTypeSet/cmdOK", {"Yes"}, false, true, "frmPSTypeSet/cmdExit"});
    all.append({"application forms", 2, {"menu\tmnuReportSB", "wait\tfrmPersonApplyOut"}, "frmPersonApplyOut",
                "frmPersonApplyOut/cmdPrint", {"printer:打印机"}, false, true, "frmPersonApplyOut/cmdExit"});
    all.append({"plan forms", 2, {"menu\tmnuReportJH", "wait\tfrmPlanApplyOut"}, "frmPlanApplyOut",
                "frmPlanApplyOut/cmdPrint", {"printer:打印机"}, false, true, "frmPlanApplyOut/cmdExit"});
    all.append({"progress surveys", 2, {"menu\tmnuReportJZ", "wait\tfrmDevApplyOut"}, "frmDevApplyOut",
                "frmDevApplyOut/cmdPrint", {"printer:打印机"}, false, true, "frmDevApplyOut/cmdExit"});
    all.append({"export", 2,
                QStringList{"menu\tMnuDataEmport", "wait\tfrmDataEmport", "click\tcmdNav3", "check\tchkType1",
                            "click\tcmdNav3", "click\tcmdNav3"}
                    + (edition == 1 ? QStringList{"click\tcmdNav3"} : QStringList())
                    + QStringList{"text\ttxtFileDir\t" + package, "click\tcmdNav3"},
                "frmDataEmport", "frmDataEmport/cmdNav4", {}, false, true, "frmDataEmport/cmdNav1", true});
    all.append({"delete", 2, {"tick\t" + kList + "\t0"}, "frmPersonWh", "frmPersonWh/Delete", {"Yes"}, false, false,
                QString()});
    all.append({"backup", 2, {"menu\tMnuDataBackup", "wait\tFrmDataBackUp", "click\tcmdShowOpen"}, "FrmDataBackUp",
                "FrmDataBackUp/cmdBackUp", {"path:" + backup}, true, true, "FrmDataBackUp/cmdExit"});
    all.append({"restore", 2, {"menu\tMnuResume", "wait\tFrmDataBackUp", "click\tcmdRShowOpen"}, "FrmDataBackUp",
                "FrmDataBackUp/cmdResume", {"path:" + backup, "Yes"}, true, true, "FrmDataBackUp/cmdExit"});
    all.append({"import", 1,
                {"menu\tMnuDataImport", "wait\tfrmDataImport", "click\tcmdNav3", "text\ttxtFileDir\t" + received,
                 "click\tcmdNav3", "wait\tlvPerson", "click\tcmdNav3", "wait\tlvDept", "click\tcmdNav3"},
                "frmDataImport", "frmDataImport/cmdNav4", {}, false, true, "frmDataImport/cmdNav1", true});
    all.append({"one-person copy", 2, {"menu\tMnuDataSend", "wait\tfrmDataSend", "row\tlstPerson\t0"}, "frmDataSend",
                "frmDataSend/cmdOk", {"path:" + copy}, true, true, "frmDataSend/cmdClose"});
    all.append({"review", 1, {"menu\tmnuSelect", "wait\tfrmPSfilter"}, "frmPSfilter", "frmPSfilter/cmdOK", {}, false,
                true, "frmPSfilter/cmdExit", true});
    return all;
}

// A package of three persons from an individuals' installation.
void writePackage(const QString& path)
{
    QTemporaryDir sender;
    const QString database = sender.filePath(QStringLiteral("ExpertKemb.mdb"));
    QFile::copy(QStringLiteral(CORV_SEED_DB), database);
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fixtures::FixtureOptions options;
    options.persons = 3;
    options.seed = 11;
    const fixtures::FixtureReport made = fixtures::FixtureGenerator(database).generate(options);
    db::Connection conn;
    conn.Open(database);
    corv::exchange::ExportRequest request;
    request.packagePath = path;
    request.persons = made.personKeys;
    request.kinds.application = true;
    request.programFolder = sender.path();
    request.photoFolder = sender.filePath(QStringLiteral("ExpertPhotos"));
    corv::exchange::ExportPersonData(conn, request);
}

enum class Ahead { Escape, AltX, FrameClose, MenuCommand };

// The steps of one window's work with one thing done ahead, from the record
// list back to it.
QStringList workSteps(const Work& work, Ahead ahead)
{
    QStringList steps = work.open;
    switch (ahead) {
    case Ahead::Escape: steps << "ahead\tkey\t" + work.window + "\tEscape"; break;
    case Ahead::AltX: steps << "ahead\tkey\t" + work.window + "\tAlt+X"; break;
    case Ahead::FrameClose: steps << "ahead\twmclose\t" + work.window; break;
    case Ahead::MenuCommand: steps << "ahead\tclick\tMnuAbout"; break;
    }
    // Read inside the box: the window is still there.
    steps << "ahead\tshown\t" + work.window << "click\t" + work.work;
    const bool closes = (ahead == Ahead::Escape || ahead == Ahead::AltX) ? work.exitKeys
                                                                          : ahead == Ahead::MenuCommand;
    if (ahead == Ahead::MenuCommand)
        steps << "wait\tfrmAbout" << "click\tfrmAbout/cmdOK" << "gone\tfrmAbout";
    if (work.window == QLatin1String("frmPersonWh"))
        return steps;
    if (closes || work.closesItself)
        steps << "gone\t" + work.window;
    else
        steps << "wait\t" + work.exitButton << "click\t" + work.exitButton << "gone\t" + work.window;
    return steps;
}

} // namespace

class TestKeysDuringWorkBinary : public QObject {
    Q_OBJECT

    void rows()
    {
        QTest::addColumn<int>("index");
        const QList<Work> all = works();
        for (int i = 0; i < all.size(); ++i)
            QTest::addRow("%s", all.at(i).name) << i;
    }

    void runOne(Ahead ahead)
    {
        QFETCH(int, index);
        const int edition = works().at(index).edition;
        DrivenProgram program(DrivenProgram::editionExecutable(edition));
        const QString editionFolder = QFileInfo(DrivenProgram::editionExecutable(edition)).absolutePath();
        QVERIFY(program.copyFrom(editionFolder, QStringLiteral("WordMod")));
        QVERIFY(program.copyFrom(editionFolder, QStringLiteral("StatX.xlsx")));
        fill(program, edition);
        // What the restore restores and the import receives.
        QVERIFY(QFile::copy(program.database(), program.file(QStringLiteral("备份.mdb"))));
        if (edition == 1)
            writePackage(program.file(QStringLiteral("收到.arj")));
        const Work work = works(program.path(), edition).at(index);
        if (work.modal && ahead == Ahead::MenuCommand)
            QSKIP("the main window's menus are out of reach while a window of its own is shown");
        QStringList steps{"click\tcmdEnter", "wait\t" + kList};
        steps << workSteps(work, ahead) << "exit\t0";
        QStringList answers{"shown:150"};
        answers << work.answers;
        const int code = program.run(steps, answers, 60000);
        QVERIFY2(program.driverFailures().isEmpty() && code == 0, qPrintable(program.report()));
        // While the box was up, the window was there.
        QVERIFY2(program.readings(QStringLiteral("shown\t") + work.window) == QStringList{QStringLiteral("1")},
                 qPrintable(program.report()));
    }

private slots:
    void escape_data() { rows(); }
    void escape() { runOne(Ahead::Escape); }
    void altX_data() { rows(); }
    void altX() { runOne(Ahead::AltX); }
    void frameClose_data() { rows(); }
    void frameClose() { runOne(Ahead::FrameClose); }
    void menuCommand_data() { rows(); }
    void menuCommand() { runOne(Ahead::MenuCommand); }

    // The bureau edition, which has every one of these windows, each with
    // Escape typed and then with a frame close made during its work, in one
    // program under memcheck.
    void underValgrind_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::newRow("Escape") << int(Ahead::Escape);
        QTest::newRow("frame close") << int(Ahead::FrameClose);
    }

    void underValgrind()
    {
        QFETCH(int, ahead);
        const QString valgrind = qEnvironmentVariable("CORV_VALGRIND");
        if (valgrind.isEmpty())
            QSKIP("CORV_VALGRIND names no valgrind program");
        DrivenProgram program(DrivenProgram::editionExecutable(1));
        const QString editionFolder = QFileInfo(DrivenProgram::editionExecutable(1)).absolutePath();
        QVERIFY(program.copyFrom(editionFolder, QStringLiteral("WordMod")));
        fill(program, 1);
        QVERIFY(QFile::copy(program.database(), program.file(QStringLiteral("备份.mdb"))));
        writePackage(program.file(QStringLiteral("收到.arj")));
        QStringList steps{"click\tcmdEnter", "wait\t" + kList};
        QStringList answers{"shown:150"};
        QStringList windows;
        for (const Work& work : works(program.path(), 1)) {
            // Each work begins from whichever menu bar is shown.
            steps << workSteps(work, Ahead(ahead));
            answers << work.answers;
            windows << work.window;
        }
        steps << "exit\t0";
        program.setMemcheck(valgrind);
        const int code = program.run(steps, answers, 1100000);
        const int errors = program.memcheckErrors();
        qInfo("memcheck: %lld windows, %d errors", qint64(windows.size()), errors);
        if (code != 0 || errors != 0)
            qWarning("%s\nmemcheck:\n%s", qPrintable(program.report()), qPrintable(program.memcheckReport().left(60000)));
        QVERIFY(program.driverFailures().isEmpty());
        for (const QString& window : windows)
            QVERIFY2(program.readings(QStringLiteral("shown\t") + window).contains(QStringLiteral("1")), qPrintable(window));
        QCOMPARE(errors, 0);
        QCOMPARE(code, 0);
    }
};

QTEST_GUILESS_MAIN(TestKeysDuringWorkBinary)
#include "tst_keys_during_work_binary.moc"
