// Every step of the program that can take a while, given as a person gives
// it (a mouse click on the button, a menu command), runs under the wait
// cursor: each statement it runs on the database, and each step of the files
// it writes, sees the wait cursor; the boxes it shows see the arrow. The
// application object is the program's own, which puts every command a
// person gives under the wait cursor.
#include "ShellFixture.h"

#include "FixtureGenerator.h"
#include "base/FileWriting.h"
#include "ui/CommandApplication.h"
#include "ui/ModalCalls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// What the cursor was while the step worked.
struct Watched {
    // Counted whether or not the cursor was right. Together with fileSteps it must end above zero,
    // or the test would pass on a step that did nothing.
    int statements = 0;
    int fileSteps = 0;
    // An entry is the first 80 characters of a statement or the path of a file step, so a failure
    // names what ran unguarded.
    QStringList notWaiting; // what ran without the wait cursor
    int boxesWithoutArrow = 0;
};

// Qt keeps override cursors on a stack and overrideCursor() gives the top one, null when there is
// none. An arrow pushed over a wait cursor therefore reads as not waiting.
bool waitCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Watches the statements and file steps of the process while it lives.
class CursorWatch {
public:
    // The hooks keep the address of this object, so it must stay where it was made; the test holds
    // it by unique_ptr.
    explicit CursorWatch(Watched& watched) : m_watched(watched)
    {
        db::setStatementHook([this](const QString& sql) {
            ++m_watched.statements;
            if (!waitCursor())
                m_watched.notWaiting << sql.left(80);
        });
        platform::setFileStepHook([this](platform::FileStep, const QString& path, qint64) {
            ++m_watched.fileSteps;
            if (!waitCursor())
                m_watched.notWaiting << path;
            return 0;
        });
    }
    // Without this the hooks would call into a destroyed object. It clears whatever hooks are set,
    // so two watches must not overlap: assigning a new watch over a live one would build the new
    // one first and then remove its hooks.
    ~CursorWatch()
    {
        db::setStatementHook({});
        platform::setFileStepHook({});
    }

private:
    // Owned by the test, which reads the counts after the watch is gone.
    Watched& m_watched;
};

// Scripted boxes that look at the cursor they are answered with.
class ArrowBoxes : public ui::ScriptedUiServices {
public:
    // Counts from the start of the main window on, not only while a CursorWatch lives.
    int withoutArrow = 0;

protected:
    ui::Answer showMessageBox(const ui::MessageBoxRequest& request, QWidget* parent) override
    {
        look();
        return ui::ScriptedUiServices::showMessageBox(request, parent);
    }
    QString showSaveDialog(const ui::FileDialogRequest& request, QWidget* parent) override
    {
        look();
        return ui::ScriptedUiServices::showSaveDialog(request, parent);
    }
    QString showOpenDialog(const ui::FileDialogRequest& request, QWidget* parent) override
    {
        look();
        return ui::ScriptedUiServices::showOpenDialog(request, parent);
    }

private:
    void look()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        // With no override cursor a box shows its own cursor, which is accepted. Only an override
        // of another shape counts: none gives 0, an arrow gives 0, a wait cursor gives 1.
        if (cursor && cursor->shape() != Qt::ArrowCursor)
            ++withoutArrow;
    }
};

// Ends the whole run when the button is missing, hidden or disabled, since a click that reaches
// nothing would otherwise surface later as a step that did no work.
void click(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button || !button->isVisible() || !button->isEnabled())
        qFatal("%s: no button %s to click", qPrintable(window->objectName()), name);
    // A person's click: pressed and released over the button.
    QTest::mouseClick(button, Qt::LeftButton);
}

// Has to run before the main window starts on the folder. Edition 1 gets 2 units, the other
// edition none; the fixed seed is the same for every row.
void fill(const ProgramFolder& folder, int edition)
{
    fixtures::FixtureOptions options;
    options.persons = 12;
    options.units = edition == 1 ? 2 : 0;
    options.seed = 9;
    fixtures::FixtureGenerator(folder.file(QStringLiteral("ExpertKemb.mdb"))).generate(options);
}

// Runs the pending events before looking the window up, so that they are over before a caller
// starts its watch. Callers check the result for null.
Form* opened(FrmMain* main, const QString& item, const QString& windowClass)
{
    main->runCommand(item);
    QCoreApplication::processEvents();
    return shelltest::openForm(windowClass);
}

} // namespace

class TestWaitCursor : public QObject {
    Q_OBJECT

private slots:
    // Runs after every row, also one that a failed check left early with its windows still open.
    void cleanup() { shelltest::dropAllWindows(); }

    void longStepsShowTheWaitCursor_data()
    {
        QTest::addColumn<QString>("step");
        // The names are matched by the branches of the test below. A name without a branch of its
        // own falls into the last one and runs as the statistics workbook.
        for (const char* step : {"menu command", "person order", "funding state", "application forms", "export",
                                 "delete", "backup", "one-person copy", "review", "statistics", "statistics workbook"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }

    void longStepsShowTheWaitCursor()
    {
        QFETCH(QString, step);
        const int edition = (step == QLatin1String("review") || step.startsWith(QLatin1String("statistics"))) ? 1 : 2;
        ProgramFolder folder;
        fill(folder, edition);
        QVERIFY(QFile::copy(QStringLiteral(CORV_OSTREL_DIR "/StatX.xlsx"), folder.file(QStringLiteral("StatX.xlsx"))));
        ArrowBoxes boxes;
        ui::setServices(&boxes);
        // Declared after the boxes, so it runs before they are destroyed, on an early return too;
        // the services never point at a dead object.
        const auto unset = qScopeGuard([] { ui::setServices(nullptr); });
        boxes.setPrinters({QStringLiteral("打印机")});
        FrmMain* main = shelltest::startMainWindow(folder, short(edition));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTemporaryDir elsewhere;
        // Declared before the watch that refers to it, so it outlives that watch when a check
        // returns early.
        Watched watched;
        const auto watch = [&watched] { return std::make_unique<CursorWatch>(watched); };
        std::unique_ptr<CursorWatch> watching;

        if (step == QLatin1String("menu command")) {
            // Chosen from the menu: the window's set-up reads its list.
            watching = watch();
            main->menuItem(QStringLiteral("mnuReportSB"))->trigger();
            QTRY_VERIFY(shelltest::openForm(QStringLiteral("frmPersonApplyOut")));
        } else if (step == QLatin1String("person order")) {
            Form* window = opened(main, QStringLiteral("MnuPersonOrder"), QStringLiteral("frmPersonOrder"));
            QVERIFY(window);
            click(window, "cmdDown");
            watching = watch();
            click(window, "cmdSave");
        } else if (step == QLatin1String("funding state")) {
            Form* window = opened(main, QStringLiteral("menuPSType"), QStringLiteral("frmPSTypeSet"));
            QVERIFY(window);
            window->findChild<QTreeWidget*>(QStringLiteral("lvPerson"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
            window->findChild<QAbstractButton*>(QStringLiteral("optType02"))->setChecked(true);
            // Queued before the click, because the box is answered while the click is still being
            // handled.
            boxes.enqueue(ui::Answer::Yes);
            watching = watch();
            click(window, "cmdOK");
        } else if (step == QLatin1String("application forms")) {
            Form* window = opened(main, QStringLiteral("mnuReportSB"), QStringLiteral("frmPersonApplyOut"));
            QVERIFY(window);
            boxes.enqueue(ui::Answer::OK);
            boxes.enqueue(ui::Answer::No);
            watching = watch();
            click(window, "cmdPrint");
        } else if (step == QLatin1String("export")) {
            Form* window = opened(main, QStringLiteral("MnuDataEmport"), QStringLiteral("frmDataEmport"));
            QVERIFY(window);
            // The same button is pressed between the settings, and each press needs it visible and
            // enabled again. Only the last button, cmdNav4, is watched.
            click(window, "cmdNav3");
            window->findChild<QCheckBox*>(QStringLiteral("chkType1"))->setChecked(true);
            click(window, "cmdNav3");
            click(window, "cmdNav3");
            window->findChild<QLineEdit*>(QStringLiteral("txtFileDir"))->setText(elsewhere.filePath(QStringLiteral("上报.arj")));
            click(window, "cmdNav3");
            watching = watch();
            click(window, "cmdNav4");
        } else if (step == QLatin1String("delete")) {
            auto* records = shelltest::openForm(QStringLiteral("frmPersonWh"));
            QVERIFY(records);
            records->findChild<QTreeView*>(QStringLiteral("lstvPerson"))
                ->model()
                ->setData(records->findChild<QTreeView*>(QStringLiteral("lstvPerson"))->model()->index(0, 0), Qt::Checked,
                          Qt::CheckStateRole);
            QAction* remove = records->findChild<QAction*>(QStringLiteral("Delete"));
            // The tool bar's own button for the action is what a person clicks; it is null if the
            // action is not on the bar.
            QWidget* button = records->findChild<QToolBar*>(QStringLiteral("tbRecordSelect"))->widgetForAction(remove);
            QVERIFY(button);
            boxes.enqueue(ui::Answer::Yes);
            watching = watch();
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (step == QLatin1String("backup") || step == QLatin1String("one-person copy")) {
            const bool backup = step == QLatin1String("backup");
            boxes.enqueuePath(elsewhere.filePath(backup ? QStringLiteral("备份.mdb") : QStringLiteral("下发.mdb")));
            // Set up before the command, which shows a modal window and does not return until it
            // closes.
            shelltest::whenModal([&](Form* window) {
                if (backup) {
                    click(window, "cmdShowOpen");
                    watching = watch();
                    click(window, "cmdBackUp");
                } else {
                    auto* list = window->findChild<QListWidget*>(QStringLiteral("lstPerson"));
                    list->setCurrentRow(0);
                    watching = watch();
                    click(window, "cmdOk");
                }
                // Stops the watch before closing, so that closing is not judged as part of the
                // step. The later reset then finds nothing to do.
                watching.reset();
                window->closeWindow();
            });
            main->runCommand(backup ? QStringLiteral("MnuDataBackup") : QStringLiteral("MnuDataSend"));
        } else if (step == QLatin1String("review")) {
            Form* window = opened(main, QStringLiteral("mnuSelect"), QStringLiteral("frmPSfilter"));
            QVERIFY(window);
            watching = watch();
            click(window, "cmdOK");
        } else {
            Form* window = opened(main, QStringLiteral("MnuStatX"), QStringLiteral("frmPersonTongji"));
            QVERIFY(window);
            if (step == QLatin1String("statistics")) {
                watching = watch();
                click(window, "cmdTongji");
            } else {
                // The figures are worked out unwatched first, so only the work of cmdPrint is
                // judged in this row.
                click(window, "cmdTongji");
                watching = watch();
                click(window, "cmdPrint");
            }
        }
        watching.reset();
        QVERIFY2(watched.statements + watched.fileSteps > 0, "the step did no work");
        QVERIFY2(watched.notWaiting.isEmpty(), qPrintable(QStringLiteral("without the wait cursor: ")
                                                          + watched.notWaiting.mid(0, 5).join(QStringLiteral(" | "))));
        QCOMPARE(boxes.withoutArrow, 0);
        // An override cursor left on the stack after the step would fail here.
        QVERIFY(!QApplication::overrideCursor());
    }
};

// The program's own application object, on a clerk's screen.
int main(int argc, char** argv)
{
    // Declared first so that the folder outlasts the application. QTEST_MAIN is not used, as it
    // would build a plain QApplication instead of the program's own object.
    QTemporaryDir config;
    shelltest::onAClerksScreen(config);
    ui::CommandApplication app(argc, argv);
    TestWaitCursor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wait_cursor.moc"
