// The main program's windows rendered offscreen and checked for clipped,
// covered or overlapping parts: the welcome and splash windows, the main
// window with its record list, and the window of every menu command, each as
// its command shows it. Child windows show whole in their frames at their
// designed size; the backup window opens centred on the main window. The
// database holds generated persons and units (long unit names among them), so
// every list and grid shows rows.
#include "../fixtures/CellToolTips.h"
#include "FixtureGenerator.h"
#include "LookCheck.h"
#include "ShellFixture.h"
#include "base/Twips.h"
#include "core/exchange/ExchangePackage.h"
#include "db/Recordset.h"
#include "editors/fmGrpCod.h"
#include "winkit/CommandTable.h"
#include "winkit/Form.h"
#include "shell/FrmMain.h"
#include "winkit/Globals.h"
#include "shell/MainModule.h"
#include "shell/frmSplash.h"
#include "shell/frmWelCome.h"
#include "records/frmPersonWh.h"
#include "ui/ScriptedUiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// The seed filled once per size with generated records; each test's program
// folder gets a copy.
QString filledDatabase(int persons = 40, int units = 8)
{
    static QTemporaryDir dir;
    static QHash<int, QString> paths;
    QString& path = paths[persons];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("ExpertKemb%1.mdb").arg(persons));
        QFile::copy(shelltest::seedDatabase(), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = persons;
        options.units = units;
        options.seed = 31;
        options.referenceYear = 0; // the current year: the windows open on it
        fixtures::FixtureGenerator(path).generate(options);
    }
    return path;
}

// The program folder as installed: the filled database, and the skins, so
// that windows show in the program's own look.
void fill(const ProgramFolder& folder, int persons = 40, int units = 8)
{
    const QString file = folder.file(QStringLiteral("ExpertKemb.mdb"));
    QFile::remove(file);
    QVERIFY(QFile::copy(filledDatabase(persons, units), file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(folder.path()).mkpath(QStringLiteral("皮肤"));
    for (const char* skin : {"WindowsVista1.skn", "WindowsVistaWithOutFrame.skn"}) {
        const QString name = QString::fromLatin1(skin);
        QVERIFY(QFile::copy(QStringLiteral(CORV_SOURCE_DIR "/data/skins/") + name,
                            folder.file(QStringLiteral("皮肤/") + name)));
    }
}

// The bureau edition's main window with its own unit and the record list.
FrmMain* startMain(const ProgramFolder& folder, short edition = 1, int persons = 40, int units = 8)
{
    fill(folder, persons, units);
    FrmMain* main = shelltest::startMainWindow(folder, edition);
    main->showMaximized(); // as the welcome window shows it
    return main;
}

// The edition started as a person starts it, over a filled folder.
FrmMain* enterProgram(const ProgramFolder& folder, short edition, int persons = 40, int units = 8)
{
    fill(folder, persons, units);
    return shelltest::enterProgram(folder, edition);
}

// The export wizard moved on to its lists: applications of the year that
// has most.
void toExportLists(Form* wizard)
{
    wizard->findChild<QPushButton*>(QStringLiteral("cmdNav3"))->click();
    wizard->findChild<QCheckBox*>(QStringLiteral("chkType1"))->setChecked(true);
    const QString year = sharedConnection()
                             .scalar(QStringLiteral("SELECT A0137 FROM A01 JOIN P01 USING (A00) "
                                                    "WHERE P0123 = '01' GROUP BY A0137 ORDER BY count(*) DESC"))
                             .toString();
    auto* years = wizard->findChild<QComboBox*>(QStringLiteral("cboSHBYear"));
    years->setCurrentIndex(years->findText(year));
    wizard->findChild<QPushButton*>(QStringLiteral("cmdNav3"))->click();
    QCoreApplication::processEvents();
}

// A package of every person and unit of the filled database, all kinds of
// its most frequent year.
QString packageOfFilled(const QString& folder)
{
    auto conn = std::make_shared<db::Connection>();
    const QString copy = folder + QStringLiteral("/source.mdb");
    QFile::copy(filledDatabase(), copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    conn->Open(copy);
    corv::exchange::ExportRequest request;
    request.packagePath = folder + QStringLiteral("/sent.arj");
    const auto keys = [&](const QString& table) {
        QStringList all;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT A00 FROM %1").arg(table), *conn);
        for (; !rs.Eof(); rs.MoveNext())
            all.append(rs.value(QStringLiteral("A00")).toString());
        return all;
    };
    request.persons = keys(QStringLiteral("A01"));
    request.units = keys(QStringLiteral("B01"));
    request.kinds = {true, true, true, true};
    request.year = conn->scalar(QStringLiteral("SELECT A0137 FROM A01 GROUP BY A0137 ORDER BY count(*) DESC")).toString();
    request.programFolder = folder;
    request.photoFolder = folder;
    corv::exchange::ExportPersonData(*conn, request);
    return request.packagePath;
}

// A window as its command shows it: alone, or whole inside its frame.
QStringList checkWindow(Form* window, const QString& where)
{
    QStringList faults = look::check(window, where);
    if (QMdiSubWindow* frame = window->subWindow()) {
        const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (window->width() < needed.width() || window->height() < needed.height())
            faults << QStringLiteral("%1: shown at %2x%3, needs %4x%5")
                          .arg(where)
                          .arg(window->width())
                          .arg(window->height())
                          .arg(needed.width())
                          .arg(needed.height());
        const int title = frame->fontMetrics().horizontalAdvance(window->windowTitle()) + 80;
        if (frame->width() < title)
            faults << QStringLiteral("%1: its frame is %2 px wide, the title needs %3").arg(where).arg(frame->width()).arg(title);
    }
    return faults;
}

// The person order grid: its columns at least as wide as designed (720
// twips a unit), the last three hidden, and rows to show.
QStringList personOrderFaults(Form* window, const QString& where)
{
    QStringList faults;
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("FlexGrdPerson"));
    if (!grid || grid->rowCount() < 2)
        return {where + QStringLiteral(": the grid shows no persons")};
    const QList<int> units{1, 2, 1, 2, 4, 0, 0, 0};
    for (int column = 0; column < units.size(); ++column) {
        const int designed = platform::twipsToPixels(720 * units.at(column));
        const int shown = grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
        if (designed == 0 ? shown != 0 : shown < designed)
            faults << QStringLiteral("%1: column %2 \"%3\" is %4 px wide, designed %5")
                          .arg(where)
                          .arg(column)
                          .arg(grid->horizontalHeaderItem(column)->text())
                          .arg(shown)
                          .arg(designed);
    }
    return faults;
}

} // namespace

class TestLookProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { shelltest::dropAllWindows(); }

    void startWindows()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(1));
        Form* welcome = shelltest::openForm(QStringLiteral("frmWelCome"));
        QVERIFY(welcome);
        QVERIFY(QTest::qWaitForWindowExposed(welcome));
        QStringList faults = look::check(welcome, QStringLiteral("welcome"));
        frmSplash* splash = frmSplash::instance();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        faults << look::check(splash, QStringLiteral("splash"));
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    void mainWindowAndCommands()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QStringList faults = look::check(main, QStringLiteral("main window"));
        // Its own system menu opens with a separator line above its items,
        // drawn clear of the menu's border.
        QMenu* system = main->menu(QStringLiteral("MnuSystem"));
        system->popup(main->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(system));
        const QList<QAction*> items = system->actions();
        const auto first = std::find_if(items.cbegin(), items.cend(),
                                        [system](QAction* a) { return !system->actionGeometry(a).isEmpty(); });
        if (first == items.cend() || !(*first)->isSeparator())
            faults << QStringLiteral("main window: the system menu begins with %1")
                          .arg(first == items.cend() ? QStringLiteral("nothing") : (*first)->text());
        else if (system->actionGeometry(*first).top() < 2)
            faults << QStringLiteral("main window: the system menu's first separator lies on its top border");
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            system->grab().save(QDir(qEnvironmentVariable("LOOK_SHOTS")).filePath(QStringLiteral("system menu.png")));
        system->hide();
        Form* list = shelltest::openForm(QStringLiteral("frmPersonWh"));
        QVERIFY(list);
        faults << checkWindow(list, QStringLiteral("record list"));
        // Its columns as wide as their contents, within bounds; the last one
        // does not stretch over the rest of the list.
        auto* persons = list->findChild<QTreeView*>(QStringLiteral("lstvPerson"));
        QVERIFY(persons && persons->model() && persons->model()->columnCount() > 2);
        QVERIFY(!persons->header()->stretchLastSection());
        for (int column = 0; column < persons->model()->columnCount(); ++column) {
            const int width = persons->columnWidth(column);
            QVERIFY2(width >= 24 && width <= 320, qPrintable(QString::number(width)));
        }

        for (const CommandRow& row : commandTable()) {
            if (row.kind != CommandKind::OpenWindow)
                continue;
            const QString where = row.item + QStringLiteral(" ") + row.window;
            if (row.shownAs == ShownAs::Modal) {
                bool seen = false;
                shelltest::whenModal([&](Form* form) {
                    seen = true;
                    faults << checkWindow(form, where);
                    if (row.window == QLatin1String("FrmDataBackUp")) {
                        // Centred on the main window, not in a screen corner.
                        const QPoint off = form->frameGeometry().center() - main->frameGeometry().center();
                        if (off.manhattanLength() > 4)
                            faults << QStringLiteral("%1: opens %2,%3 px off the main window's centre")
                                          .arg(where)
                                          .arg(off.x())
                                          .arg(off.y());
                    }
                    form->closeWindow();
                });
                main->runCommand(row.item);
                QVERIFY2(seen, qPrintable(where));
                continue;
            }
            QList<QPointer<Form>> before;
            for (Form* form : Form::openForms())
                before.append(QPointer<Form>(form));
            main->runCommand(row.item);
            QCoreApplication::processEvents();
            Form* shown = nullptr;
            for (Form* form : shelltest::openForms(row.window)) {
                if (!before.contains(QPointer<Form>(form)) || row.instance == InstanceRule::Single)
                    shown = form;
            }
            QVERIFY2(shown, qPrintable(where));
            faults << checkWindow(shown, where);
            if (row.window == QLatin1String("frmPersonOrder"))
                faults << personOrderFaults(shown, where);
            if (row.window == QLatin1String("frmPersonApplyOut")) {
                const QSize designed(platform::twipsToPixels(11175), platform::twipsToPixels(7485));
                if (shown->size() != designed)
                    faults << QStringLiteral("%1: %2x%3, designed %4x%5")
                                  .arg(where)
                                  .arg(shown->width())
                                  .arg(shown->height())
                                  .arg(designed.width())
                                  .arg(designed.height());
            }
            shown->closeWindow();
            QCoreApplication::processEvents();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    // The record list shows its cells whole however it was made: by the
    // main window at start-up, by the closing step of a command window
    // (which makes a new list), or refilled by a switch of the list kind;
    // with a hundred rows, at the top and scrolled to the bottom.
    void recordListCellsWhole_data()
    {
        QTest::addColumn<short>("edition");
        QTest::addColumn<QString>("way");
        for (const short edition : {short(1), short(2)}) {
            const QString name = edition == 1 ? QStringLiteral("Ostrel") : QStringLiteral("Pimsey");
            for (const char* way : {"start-up", "closing step", "closing steps twice", "persons again"})
                QTest::addRow("%s %s", qPrintable(name), way) << edition << QString::fromLatin1(way);
            if (edition == 1)
                QTest::addRow("%s units", qPrintable(name)) << edition << QStringLiteral("units");
        }
    }
    void recordListCellsWhole()
    {
        QFETCH(short, edition);
        QFETCH(QString, way);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, edition, 100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCoreApplication::processEvents();
        const int closings = way == QLatin1String("closing step")          ? 1
                             : way == QLatin1String("closing steps twice") ? 2
                                                                           : 0;
        for (int closing = 0; closing < closings; ++closing) {
            // A command window opens in the list's place; closing it brings a new list.
            main->runCommand(QStringLiteral("mnuReportSB"));
            QCoreApplication::processEvents();
            QVERIFY(!shelltest::openForm(QStringLiteral("frmPersonWh")));
            Form* output = shelltest::openForm(QStringLiteral("frmPersonApplyOut"));
            QVERIFY(output);
            output->closeWindow();
            QTRY_VERIFY(shelltest::openForm(QStringLiteral("frmPersonWh")));
        }
        auto* list = qobject_cast<quenby::frmPersonWh*>(shelltest::openForm(QStringLiteral("frmPersonWh")));
        QVERIFY(list);
        if (way == QLatin1String("units")) {
            list->tbList_ButtonClick(QStringLiteral("JTProject"));
        } else if (way == QLatin1String("persons again")) {
            if (edition == 1)
                list->tbList_ButtonClick(QStringLiteral("JTProject"));
            list->tbList_ButtonClick(QStringLiteral("GRProject"));
        }
        QCoreApplication::processEvents();
        QTreeView* rows = list->lstvPerson;
        QCOMPARE(rows->model()->rowCount(), 100);
        const QString where = QStringLiteral("record list %1 %2").arg(edition).arg(way);
        QStringList faults = checkWindow(list, where);
        rows->scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(rows->verticalScrollBar()->value() > 0);
        faults << checkWindow(list, where + QStringLiteral(" scrolled down"));
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    // The lists with designed column widths (the output selection windows,
    // the funding states, the export wizard) keep those widths as the least
    // and widen a column for a name or unit longer than it holds: no cell
    // shows cut, at once and scrolled down.
    void designedListsShowLongValuesWhole_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::newRow("application output") << "mnuReportSB" << "frmPersonApplyOut" << "lvPerson";
        QTest::newRow("plan output") << "mnuReportJH" << "frmPlanApplyOut" << "lvPerson";
        QTest::newRow("progress output") << "mnuReportJZ" << "frmDevApplyOut" << "lvPerson";
        QTest::newRow("completion output") << "mnuReportJT" << "frmPersonApplyOut" << "lvPerson";
        QTest::newRow("funding states") << "menuPSType" << "frmPSTypeSet" << "lvPerson";
        QTest::newRow("export wizard") << "MnuDataEmport" << "frmDataEmport" << "lvPerson";
        QTest::newRow("person order") << "MnuPersonOrder" << "frmPersonOrder" << "FlexGrdPerson";
    }

    void designedListsShowLongValuesWhole()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, list);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1, 100, 8);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Compound surnames and long unit names, as clerks meet them.
        sharedConnection().Execute(QStringLiteral("UPDATE A01 SET A0101 = '司马欧阳' || substr('长名字', 1 + A0199 % 3), "
                                                  "A0114 = '某某市某某区某某科学技术研究所' || A0199"));
        main->runCommand(item);
        QCoreApplication::processEvents();
        Form* shown = shelltest::openForm(window);
        QVERIFY(shown);
        if (window == QLatin1String("frmDataEmport"))
            toExportLists(shown);
        auto* rows = shown->findChild<QAbstractItemView*>(list);
        QVERIFY(rows && rows->isVisible());
        QVERIFY2(rows->model()->rowCount() > 0, qPrintable(window));
        QStringList faults = look::cutCells(rows, window, true);
        rows->scrollToBottom();
        QCoreApplication::processEvents();
        faults << look::cutCells(rows, window + QStringLiteral(" scrolled down"), true);
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    // Every list and grid of the program's windows, each as its command
    // shows it: a cell shown cut (a long unit name at the widest column)
    // tells its whole text as a tooltip, a cell shown whole tells nothing.
    void listsTellCutText_data()
    {
        QTest::addColumn<short>("edition");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        const auto row = [](const char* name, short edition, const char* item, const char* window, const char* list) {
            QTest::newRow(name) << edition << QString::fromLatin1(item) << QString::fromLatin1(window)
                                << QString::fromLatin1(list);
        };
        row("record list, persons", 2, "", "frmPersonWh", "lstvPerson");
        row("record list, units", 1, "", "frmPersonWh", "lstvPerson");
        row("application output", 1, "mnuReportSB", "frmPersonApplyOut", "lvPerson");
        row("plan output", 1, "mnuReportJH", "frmPlanApplyOut", "lvPerson");
        row("progress output", 1, "mnuReportJZ", "frmDevApplyOut", "lvPerson");
        row("completion output", 1, "mnuReportJT", "frmPersonApplyOut", "lvPerson");
        row("funding states", 1, "menuPSType", "frmPSTypeSet", "lvPerson");
        row("person order", 1, "MnuPersonOrder", "frmPersonOrder", "FlexGrdPerson");
        row("export persons", 1, "MnuDataEmport", "frmDataEmport", "lvPerson");
        row("export units", 1, "MnuDataEmport", "frmDataEmport", "lvDept");
        row("import persons", 1, "MnuDataImport", "frmDataImport", "lvPerson");
        row("import units", 1, "MnuDataImport", "frmDataImport", "lvDept");
        row("data sending", 1, "MnuDataSend", "frmDataSend", "lstPerson");
        row("reminder units", 1, "mnuAwoke", "frmAwoke", "tvDept");
        row("reminder progress", 1, "mnuAwoke", "frmAwoke", "lvwJZPerson");
        row("reminder completion", 1, "mnuAwoke", "frmAwoke", "lvwJTPerson");
        row("review results", 1, "mnuPSManage", "frmPSfilterResult", "lsvPSfilterResult");
        row("code picker tree", 1, "", "fmGrpCod", "tvGrpCod");
        row("code picker search", 1, "", "fmGrpCod", "lstDmCpt");
    }

    void listsTellCutText()
    {
        QFETCH(short, edition);
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, list);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        const bool importing = window == QLatin1String("frmDataImport");
        QTemporaryDir sender;
        const QString package = importing ? packageOfFilled(sender.path()) : QString();
        // The import lists take new persons and units: a folder without any.
        FrmMain* main = enterProgram(folder, edition, importing ? 0 : 40, importing ? 0 : 8);
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCoreApplication::processEvents();
        QStringList faults;
        // One bureau for every person, as a real file has, so that the
        // export wizard goes on to its units.
        sharedConnection().Execute(QStringLiteral("UPDATE A01 SET A0130 = (SELECT min(A0130) FROM A01)"));
        const auto check = [&](QWidget* shown) {
            auto* view = shown->findChild<QAbstractItemView*>(list);
            if (!view)
                faults << QStringLiteral("%1 has no list %2").arg(window, list);
            else
                faults << fixtures::cutCellTipFaults(view, QString::fromLatin1(QTest::currentDataTag()));
        };
        if (window == QLatin1String("fmGrpCod")) {
            velmora::fmGrpCod picker;
            picker.setSource(&sharedConnection(), gSkinPath, velmora::PickerKind::Program);
            picker.l_sDmGrp = QStringLiteral("ZB01");
            picker.setUp();
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            if (list == QLatin1String("lstDmCpt")) {
                picker.Tab1->setCurrentIndex(1);
                picker.txtDm->setFocus();
                picker.txtDm->setText(QStringLiteral("bj"));
                QTest::keyClick(picker.txtDm, Qt::Key_Return);
            }
            check(&picker);
        } else if (item.isEmpty()) {
            auto* records = qobject_cast<quenby::frmPersonWh*>(shelltest::openForm(window));
            QVERIFY(records);
            if (edition == 1)
                records->tbList_ButtonClick(QStringLiteral("JTProject"));
            check(records);
        } else if (commandRow(item)->shownAs == ShownAs::Modal) {
            bool seen = false;
            shelltest::whenModal([&](Form* form) {
                seen = true;
                check(form);
                form->closeWindow();
            });
            main->runCommand(item);
            QVERIFY(seen);
        } else {
            main->runCommand(item);
            QCoreApplication::processEvents();
            Form* shown = shelltest::openForm(window);
            QVERIFY(shown);
            auto* next = shown->findChild<QPushButton*>(QStringLiteral("cmdNav3"));
            if (window == QLatin1String("frmDataEmport")) {
                toExportLists(shown);
            } else if (importing) {
                next->click();
                shown->findChild<QLineEdit*>(QStringLiteral("txtFileDir"))->setText(package);
                next->click();
            } else if (list == QLatin1String("lvwJZPerson")) {
                // The progress reports due in a year that has some.
                shown->findChild<QTabWidget*>(QStringLiteral("SSTabAwoke"))->setCurrentIndex(0);
                auto* years = shown->findChild<QComboBox*>(QStringLiteral("cboJZYear"));
                auto* found = shown->findChild<QAbstractItemView*>(list);
                for (int year = 0; year < years->count() && found->model()->rowCount() == 0; ++year) {
                    years->setCurrentIndex(year);
                    shown->findChild<QPushButton*>(QStringLiteral("cmdJZQuery"))->click();
                }
            } else if (window == QLatin1String("frmPSfilterResult")) {
                shown->findChild<QPushButton*>(QStringLiteral("cmdQuery"))->click();
            }
            if (list == QLatin1String("lvDept"))
                next->click();
            QCoreApplication::processEvents();
            check(shown);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Not maximised, at the size of a first run, and narrower still: the
    // record list's bands wrap onto further rows instead of squeezing their
    // boxes.
    void recordListInSmallWindow_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::newRow("first-run size") << 6500;
        QTest::newRow("narrow") << 4000;
    }
    void recordListInSmallWindow()
    {
        QFETCH(int, widthTwips);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        main->showNormal();
        main->resize(platform::twipsToPixels(widthTwips), platform::twipsToPixels(6500));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        Form* list = shelltest::openForm(QStringLiteral("frmPersonWh"));
        QVERIFY(list);
        QCoreApplication::processEvents();
        QStringList faults = checkWindow(list, QStringLiteral("record list %1 twips").arg(widthTwips));
        for (const char* name : {"cmbPerson", "cboYear", "cboPSType"}) {
            auto* box = list->findChild<QComboBox*>(QString::fromLatin1(name));
            QVERIFY(box && box->isVisible());
            if (box->width() < box->minimumSizeHint().width())
                faults << QStringLiteral("%1 squeezed to %2 px").arg(QString::fromLatin1(name)).arg(box->width());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }
};

QTEST_MAIN(TestLookProgram)
#include "tst_look_program.moc"
