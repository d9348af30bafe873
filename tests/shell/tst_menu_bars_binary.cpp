// Every item of both menu bars (the main window's own, and the record list's
// copy shown in its place while the list is active) of both editions, chosen
// in the real program as a person chooses it: a click on the bar's title and
// one on the item, or the menu's accelerator keys. Each command's window
// opens, is closed again, and the program lives on to its exit. Message boxes
// take their default answers.
//
// The same walk through the list's bar also runs under valgrind's memcheck
// (`underValgrind`, run by its own CTest entry): a command chosen from a
// menu closes the window that owns the menu, which must not be destroyed
// while the menu's click is still being handled.
#include "DrivenProgram.h"
#include "db/Connection.h"
#include "winkit/CommandTable.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using uidriver::DrivenProgram;

namespace {

enum Editions { Both = 3, BureauOnly = 1 };

// One menu item: the window it opens (none for the help, whose file is not
// shipped), the editions showing it, and whether the record list is shown
// once that window is closed again.
struct MenuCommand {
    const char* item;
    const char* window;
    int editions;
    bool listAfter;
};

// The main window's own bar, chosen while no record list is open.
const MenuCommand kMainBar[] = {
    {"MnuDataSend", "frmDataSend", Both, false},
    {"MnuDataBackup", "FrmDataBackUp", Both, false},
    {"MnuResume", "FrmDataBackUp", Both, false},
    {"MnuDataEdit", "frmPersonWh", Both, true},
    {"MnuPersonOrder", "frmPersonOrder", Both, true},
    {"menuPSType", "frmPSTypeSet", Both, true},
    {"mnuDeptInfo", "frmUserUnitSet", BureauOnly, false},
    {"MnuDataEmport", "frmDataEmport", Both, true},
    {"MnuDataImport", "frmDataImport", Both, true},
    {"mnuAwoke", "frmAwoke", BureauOnly, true},
    {"mnuSelect", "frmPSfilter", BureauOnly, true},
    {"mnuPSManage", "frmPSfilterResult", BureauOnly, true},
    {"MnuStatX", "frmPersonTongji", BureauOnly, true},
    {"MnuStatY", "frmGenZongTongji", BureauOnly, true},
    {"mnuReportSB", "frmPersonApplyOut", Both, true},
    {"mnuReportJH", "frmPlanApplyOut", Both, true},
    {"mnuReportJZ", "frmDevApplyOut", Both, true},
    {"mnuReportJT", "frmPersonApplyOut", Both, true},
    {"mnuOutPutList", "frmListApplyOut", BureauOnly, true},
    {"MnuHelp", nullptr, Both, false},
    {"MnuAbout", "frmAbout", Both, true},
};

// The record list's bar, chosen while the list is the active window; every
// command but the backup pair, the sending and the help closes the list.
const MenuCommand kListBar[] = {
    {"MnuDataSend", "frmDataSend", Both, true},
    {"MnuDataBackup", "FrmDataBackUp", Both, true},
    {"MnuResume", "FrmDataBackUp", Both, true},
    {"MnuPersonOrder", "frmPersonOrder", Both, true},
    {"menuPSType", "frmPSTypeSet", Both, true},
    {"MnuSDeptInfo", "frmUserUnitSet", BureauOnly, false},
    {"MnuDataEmport", "frmDataEmport", Both, true},
    {"MnuDataImport", "frmDataImport", Both, true},
    {"mnuAwoke", "frmAwoke", BureauOnly, true},
    {"mnuSelect", "frmPSfilter", BureauOnly, true},
    {"mnuPSManage", "frmPSfilterResult", BureauOnly, true},
    {"MnuStatX", "frmPersonTongji", BureauOnly, true},
    {"MnuStatY", "frmGenZongTongji", BureauOnly, true},
    {"mnuReportSB", "frmPersonApplyOut", Both, true},
    {"mnuReportJH", "frmPlanApplyOut", Both, true},
    {"mnuReportJZ", "frmDevApplyOut", Both, true},
    {"mnuReportJT", "frmPersonApplyOut", Both, true},
    {"mnuOutPutList", "frmListApplyOut", BureauOnly, true},
    {"MnuHelp", nullptr, Both, true},
    {"MnuAbout", "frmAbout", Both, true},
};

const QString kList = QStringLiteral("frmPersonWh/lstvPerson");

// Two persons and a unit, so that every window has something to show; the
// bureau edition's own unit, so that it starts with the record list.
void addRecords(const DrivenProgram& program, int edition)
{
    db::Connection conn;
    conn.Open(program.database());
    conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0103, A0136, A0137, A0199) VALUES "
                                "('11111111-0000-4000-8000-000000000001', '张三', '110101197001010011', '03', '2024', 1), "
                                "('11111111-0000-4000-8000-000000000002', '张四', '110101197001010022', '01', '2024', 2)"));
    conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES ('11111111-0000-4000-8000-000000000001', '02'), "
                                "('11111111-0000-4000-8000-000000000002', '01'), "
                                "('22222222-0000-4000-8000-000000000001', '02')"));
    conn.Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES "
                                "('22222222-0000-4000-8000-000000000001', '甲单位', '2024', 1)"));
    if (edition == 1) {
        const QString unit = conn.scalar(QStringLiteral("select min(DmCod) from RZQ94 where DmAttr = 1")).toString();
        conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                    "values ('x', ?, '某路1号', '100000')"),
                     {unit});
    }
}

QStringList startSteps()
{
    return {"wait\tcmdEnter", "click\tcmdEnter", "wait\t" + kList};
}

// The window a command opened is there, and is closed again.
QStringList openAndClose(const MenuCommand& command)
{
    if (!command.window)
        return {};
    const QString window = QString::fromLatin1(command.window);
    return {"wait\t" + window, "close\t" + window, "gone\t" + window};
}

// Every command of the list's bar, from the list each time.
QStringList listBarSteps(int edition)
{
    QStringList steps;
    for (const MenuCommand& command : kListBar) {
        if (!(command.editions & edition))
            continue;
        const QString item = QString::fromLatin1(command.item);
        if (item == QLatin1String("mnuReportSB")) {
            // By the keyboard: the bar's accelerator, then the item's.
            steps << "key\tfrmMain\tAlt+R" << "wait\tfrmPersonWh/MnuPrintOunt" << "key\tfrmPersonWh/MnuPrintOunt\tA";
        } else if (item == QLatin1String("menuPSType")) {
            // Opened by the keyboard the menu marks its first usable item
            // (the order, the list item being off); one step down.
            steps << "key\tfrmMain\tAlt+M" << "wait\tfrmPersonWh/MnuInfoManage"
                  << "key\tfrmPersonWh/MnuInfoManage\tDown" << "key\tfrmPersonWh/MnuInfoManage\tReturn";
        } else {
            steps << "menu\tfrmPersonWh/" + item;
        }
        steps << openAndClose(command);
        if (!command.listAfter)
            steps << "menu\tMnuDataEdit";
        steps << "wait\t" + kList;
    }
    return steps;
}

// Every command of the main window's bar, each after closing the list.
QStringList mainBarSteps(int edition, bool listShown)
{
    QStringList steps;
    for (const MenuCommand& command : kMainBar) {
        if (!(command.editions & edition))
            continue;
        if (listShown)
            steps << "click\tfrmPersonWh/Close" << "gone\tfrmPersonWh";
        steps << "menu\t" + QString::fromLatin1(command.item);
        if (QString::fromLatin1(command.item) == QLatin1String("MnuDataEdit"))
            steps << "wait\t" + kList;
        else
            steps << openAndClose(command);
        if (command.listAfter)
            steps << "wait\t" + kList;
        listShown = command.listAfter;
    }
    return steps;
}

} // namespace

class TestMenuBarsBinary : public QObject {
    Q_OBJECT

private slots:
    // Every command of either bar is in the walks below.
    void walksCoverEveryCommand()
    {
        QSet<QString> main;
        for (const MenuCommand& command : kMainBar)
            main.insert(QString::fromLatin1(command.item));
        for (const quenby::CommandRow& row : quenby::commandTable()) {
            if (row.kind != quenby::CommandKind::Exit)
                QVERIFY2(main.contains(row.item), qPrintable(row.item));
        }
        QSet<QString> list;
        for (const MenuCommand& command : kListBar)
            list.insert(QString::fromLatin1(command.item));
        for (const quenby::CommandRow& row : quenby::recordListCommandTable()) {
            if (row.kind != quenby::CommandKind::Exit)
                QVERIFY2(list.contains(row.item), qPrintable(row.item));
        }
    }

    void everyItem_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("Ostrel") << 1;
        QTest::newRow("Pimsey") << 2;
    }

    // Both bars, item by item, then the main bar's exit.
    void everyItem()
    {
        QFETCH(int, edition);
        DrivenProgram program(DrivenProgram::editionExecutable(edition));
        addRecords(program, edition);
        const QStringList steps = startSteps() + listBarSteps(edition) + mainBarSteps(edition, true)
            + QStringList{"click\tfrmPersonWh/Close", "gone\tfrmPersonWh", "menu\tMnuSystemExit"};
        QElapsedTimer clock;
        clock.start();
        const int code = program.run(steps);
        qInfo("%s: %lld steps in %lld ms, exit code %d", QTest::currentDataTag(), qlonglong(steps.size()),
              clock.elapsed(), code);
        if (code != 0 || !program.driverFailures().isEmpty())
            qWarning("%s", qPrintable(program.report()));
        QVERIFY(code == 0 && program.driverFailures().isEmpty());
        QVERIFY2(program.driverLog().contains(QStringLiteral("done")), qPrintable(program.report()));
        QVERIFY(program.ended());
        // Nothing went wrong on the way: no error box.
        for (const QString& message : program.messages())
            QVERIFY2(!message.contains(QStringLiteral("出错")), qPrintable(message));
    }

    // The list's own exit, by its accelerators.
    void listExit_data() { everyItem_data(); }
    void listExit()
    {
        QFETCH(int, edition);
        DrivenProgram program(DrivenProgram::editionExecutable(edition));
        addRecords(program, edition);
        const QStringList steps = startSteps()
            + QStringList{"key\tfrmMain\tAlt+S", "wait\tfrmPersonWh/MnuSystem", "key\tfrmPersonWh/MnuSystem\tX"};
        const int code = program.run(steps, {"Yes"});
        QVERIFY2(code == 0 && program.driverFailures().isEmpty(), qPrintable(program.report()));
        QVERIFY(program.ended());
        QCOMPARE(program.messages(), QStringList{"请确认|要退出系统吗？|Yes"});
    }

    // The list's bar under memcheck: every command that closes the list,
    // chosen from the list's own menus. Run only where asked for (its own
    // CTest entry sets CORV_VALGRIND to the valgrind program).
    void underValgrind()
    {
        const QString valgrind = qEnvironmentVariable("CORV_VALGRIND");
        if (valgrind.isEmpty())
            QSKIP("CORV_VALGRIND names no valgrind program");
        DrivenProgram program(DrivenProgram::editionExecutable(1));
        addRecords(program, 1);
        QStringList steps = startSteps();
        int driven = 0;
        for (const MenuCommand& command : kListBar) {
            const QString item = QString::fromLatin1(command.item);
            if (!command.window || item == QLatin1String("MnuDataSend") || item.startsWith(QLatin1String("MnuDataB"))
                || item == QLatin1String("MnuResume"))
                continue;
            ++driven;
            steps << "menu\tfrmPersonWh/" + item << openAndClose(command);
            if (!command.listAfter)
                steps << "menu\tMnuDataEdit";
            steps << "wait\t" + kList;
        }
        steps << "menu\tfrmPersonWh/MnuSystemExit";
        program.setMemcheck(valgrind);
        QElapsedTimer clock;
        clock.start();
        const int code = program.run(steps, {"Yes"}, 900000);
        const int errors = program.memcheckErrors();
        qInfo("memcheck: %d commands of the list's bar in %lld ms, %d errors", driven, clock.elapsed(), errors);
        if (code != 0 || errors != 0)
            qWarning("%s\nmemcheck:\n%s", qPrintable(program.report()), qPrintable(program.memcheckReport().left(60000)));
        QVERIFY(program.driverFailures().isEmpty());
        QCOMPARE(errors, 0);
        QCOMPARE(code, 0);
        QVERIFY(program.ended());
    }
};

QTEST_GUILESS_MAIN(TestMenuBarsBinary)
#include "tst_menu_bars_binary.moc"
