// Every window of the program as its row in the table of windows gives it:
// the frame it shows (border, caption, minimise, maximise and close buttons,
// whatever the window manager would add) and its place among the desktop's
// windows; that a window without a maximise button cannot be maximised, and
// that a fixed-size child stays as it is when it is activated while the
// record list is maximised; and that a close from the window manager of a
// window without a close box does what its exit or cancel button does.
#include "ShellFixture.h"
#include "WindowManagerClose.h"

#include "editors/fmGrpCod.h"
#include "output/dlgPrintGoOn.h"
#include "records/frmUserUnitSet.h"
#include "records/frmZZStyle.h"
#include "shell/frmSplash.h"
#include "shell/frmWelCome.h"
#include "widgets/WindowKinds.h"
#include "winkit/CommandTable.h"
#include "winkit/WindowFrame.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace quenby;
using platform::WindowFrame;
using platform::WindowKind;
using platform::WindowRole;
using shelltest::ProgramFolder;

namespace {

Qt::WindowType typeOfRole(WindowRole role)
{
    switch (role) {
    case WindowRole::Window:
        return Qt::Window;
    case WindowRole::Dialog:
        return Qt::Dialog;
    case WindowRole::Tool:
        return Qt::Tool;
    case WindowRole::Splash:
        return Qt::SplashScreen;
    }
    return Qt::Window;
}

// The frame the user sees around a window: its own for a window of its own,
// its sub-window for a child of the main window.
QWidget* outer(QWidget* window)
{
    return window->isWindow() ? window : window->parentWidget();
}

// Waits for a window to show, or to become the active one.
void waitExposed(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("%s not shown", qPrintable(window->objectName()));
}
void waitActive(QWidget* window)
{
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s not active", qPrintable(window->objectName()));
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

struct Seen {
    bool shown = false;
    QString frame;
    Qt::WindowType type = Qt::Widget;
    bool child = false;
    bool maximisedAfterAsking = false;
};

void look(QWidget* window, Seen& seen)
{
    seen.shown = window->isVisible();
    seen.frame = fixtures::describeFrame(platform::shownFrame(window));
    seen.child = !window->isWindow();
    seen.type = window->isWindow() ? window->windowType() : Qt::Widget;
    // Asked to maximise, as a double click on its caption or a window
    // manager's key would.
    QPointer<QWidget> frame(outer(window));
    frame->showMaximized();
    settle();
    seen.maximisedAfterAsking = frame && frame->isMaximized();
}

// Opens a window of the program as the program opens it and looks at it.
Seen openAndLook(FrmMain* main, const QString& windowClass)
{
    Seen seen;
    const auto lookAtOwn = [&seen](QWidget* window) {
        window->show();
        waitExposed(window);
        look(window, seen);
        window->close();
    };
    if (windowClass == QLatin1String("FrmMain")) {
        look(main, seen);
        return seen;
    }
    if (windowClass == QLatin1String("frmWelCome")) {
        auto* welcome = new frmWelCome;
        welcome->setUp();
        lookAtOwn(welcome);
        return seen;
    }
    if (windowClass == QLatin1String("frmSplash")) {
        lookAtOwn(frmSplash::instance());
        return seen;
    }
    if (windowClass == QLatin1String("frmZZStyle")) {
        auto* category = new frmZZStyle;
        category->setUp();
        lookAtOwn(category);
        return seen;
    }
    if (windowClass == QLatin1String("dlgPrintGoOn")) {
        auto* question = new dlgPrintGoOn(main);
        question->setAttribute(Qt::WA_DeleteOnClose);
        lookAtOwn(question);
        return seen;
    }
    if (windowClass == QLatin1String("fmGrpCod")) {
        auto* picker = new velmora::fmGrpCod;
        picker->setAttribute(Qt::WA_DeleteOnClose);
        lookAtOwn(picker);
        return seen;
    }
    // The record list: the one the start opened.
    const CommandRow* row = windowClass == QLatin1String("frmPersonWh") ? commandRow(QStringLiteral("MnuDataEdit"))
                                                                        : commandRowOfWindow(windowClass);
    if (!row)
        return seen;
    if (row->shownAs == ShownAs::Modal) {
        shelltest::whenModal([&](Form* window) {
            look(window, seen);
            window->closeWindow();
        });
        main->runCommand(row->item);
        return seen;
    }
    if (row->kind != CommandKind::RecordList)
        main->runCommand(row->item);
    Form* window = shelltest::openForm(windowClass);
    if (!window || !QTest::qWaitForWindowExposed(window->window()))
        return seen;
    settle();
    look(window, seen);
    return seen;
}

// What came of leaving a window: by its exit or cancel button, or by a close
// from the window manager.
struct Outcome {
    bool open = false;
    bool ended = false;
    QStringList messages;
    QString state;
    bool operator==(const Outcome&) const = default;
};

QString describe(const Outcome& outcome)
{
    return QStringLiteral("open %1, ended %2, state \"%3\", messages [%4]")
        .arg(outcome.open)
        .arg(outcome.ended)
        .arg(outcome.state, outcome.messages.join(QStringLiteral(" | ")));
}

enum class Leave { ExitButton, WindowManager };

// A window without a close box, opened for one way of leaving it: the window,
// the button that leaves it, the window's state that leaving changes, and
// the answers the questions get.
struct Case {
    QPointer<QWidget> window;
    QPointer<QAbstractButton> exitButton;
    std::function<QString()> state;
};

using Opener = std::function<Case(FrmMain*)>;

Case unitWindow(FrmMain* main, bool firstRun)
{
    Q_UNUSED(main);
    if (firstRun) {
        gConn->Execute(QStringLiteral("delete from TS_DeptInfo"));
        gUnitCode.clear();
        gUnitName.clear();
    }
    auto* window = qobject_cast<frmUserUnitSet*>(createWindow(QStringLiteral("frmUserUnitSet")));
    window->setUp();
    window->show();
    window->activateWindow();
    waitActive(window);
    settle();
    return {window, window->currentExitButton(), [window = QPointer<frmUserUnitSet>(window)] {
                return window ? (window->isEditing() ? QStringLiteral("editing") : QStringLiteral("viewing"))
                              : QString();
            }};
}

Case formByCommand(FrmMain* main, const QString& item, const QString& windowClass)
{
    Q_UNUSED(main);
    const CommandRow* row = commandRow(item);
    Form* window = createWindow(windowClass);
    window->setUp();
    for (const QString& name : row->disabledButtons)
        window->findChild<QWidget*>(name)->setEnabled(false);
    window->show();
    waitActive(window);
    return {window, window->currentExitButton(), [] { return QString(); }};
}

} // namespace

class TestWindowFrames : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { shelltest::dropAllWindows(); }

    // The table names every window a command opens.
    void everyCommandWindowHasARow()
    {
        for (const QList<CommandRow>* table : {&commandTable(), &recordListCommandTable()}) {
            for (const CommandRow& row : *table) {
                if (!row.window.isEmpty())
                    QVERIFY2(programWindow(row.window), qPrintable(row.window));
            }
        }
    }

    void frames_data()
    {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<int>("edition");
        for (const ProgramWindow& row : programWindows()) {
            for (const int edition : {1, 2}) {
                // The bureau edition's own windows are not reached in the other.
                const CommandRow* command = commandRowOfWindow(row.windowClass);
                if (edition == 2 && command
                    && (command->item == QLatin1String("mnuDeptInfo") || command->item.startsWith(QLatin1String("MnuStat"))
                        || QStringList{"mnuAwoke", "mnuSelect", "mnuPSManage", "mnuOutPutList"}.contains(command->item)))
                    continue;
                QTest::addRow("%s edition %d", qPrintable(row.windowClass), edition) << row.windowClass << edition;
            }
        }
    }

    // The window shows the frame of its kind (a drawn one for a window of
    // its own that lacks any of the usual buttons, whatever the window
    // manager does), stands among the windows as its role says, and stays
    // as it is when asked to maximise without a maximise button.
    void frames()
    {
        QFETCH(QString, windowClass);
        QFETCH(int, edition);
        const ProgramWindow* row = programWindow(windowClass);
        QVERIFY(row);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = shelltest::startMainWindow(folder, short(edition));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const Seen seen = openAndLook(main, windowClass);
        QVERIFY2(seen.shown, "the window did not show");
        const WindowFrame expected = platform::frameOfKind(row->kind);
        QCOMPARE(seen.frame, fixtures::describeFrame(expected));
        if (!seen.child)
            QCOMPARE(int(seen.type), int(typeOfRole(row->role)));
        QCOMPARE(seen.maximisedAfterAsking, expected.maximise);
    }

    void fixedChildStaysAsItIs_data()
    {
        QTest::addColumn<QString>("item");
        for (const CommandRow& row : commandTable()) {
            if (row.shownAs == ShownAs::Child && row.kind == CommandKind::OpenWindow)
                QTest::newRow(qPrintable(row.item)) << row.item;
        }
    }

    // A fixed-size child chosen from the window list (the help menu of the
    // record list) while the record list is maximised keeps its size and
    // place; the list stays maximised behind it.
    void fixedChildStaysAsItIs()
    {
        QFETCH(QString, item);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = shelltest::startMainWindow(folder);
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->runCommand(item);
        settle();
        Form* child = shelltest::openForm(commandRow(item)->window);
        QVERIFY(child && child->subWindow());
        QPointer<QMdiSubWindow> childFrame(child->subWindow());
        const QRect placed = childFrame->geometry();
        // The record list command opens a list without closing others: maximised, active.
        main->runCommand(QStringLiteral("MnuDataEdit"));
        settle();
        Form* list = nullptr;
        for (Form* form : shelltest::openForms(QStringLiteral("frmPersonWh")))
            list = form;
        QVERIFY(list && list->subWindow());
        QVERIFY(list->subWindow()->isMaximized());
        QCOMPARE(main->mdiArea()->activeSubWindow(), list->subWindow());
        // What the window list's entry does.
        main->mdiArea()->setActiveSubWindow(childFrame);
        settle();
        QVERIFY(childFrame);
        QCOMPARE(main->mdiArea()->activeSubWindow(), childFrame.data());
        QVERIFY2(!childFrame->isMaximized(), "the fixed-size child shows maximised");
        QCOMPARE(childFrame->geometry(), placed);
        QVERIFY(list->subWindow()->isMaximized());
    }

    void frameClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("messages");
        const QString question = QStringLiteral("Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？");
        QTest::newRow("unit window, first run, stay") << "unit first run" << QList<int>{int(ui::Answer::No)} << true
                                                      << false << "editing" << QStringList{question};
        QTest::newRow("unit window, first run, leave") << "unit first run" << QList<int>{int(ui::Answer::Yes)}
                                                       << true << true << "editing" << QStringList{question};
        QTest::newRow("unit window, viewing") << "unit viewing" << QList<int>{} << false << false << "" << QStringList{};
        QTest::newRow("unit window, editing a stored unit")
            << "unit editing" << QList<int>{} << true << false << "viewing" << QStringList{};
        QTest::newRow("category window") << "category" << QList<int>{} << false << false << "IsUnload" << QStringList{};
        QTest::newRow("backup") << "backup" << QList<int>{} << false << false << "" << QStringList{};
        QTest::newRow("restore") << "restore" << QList<int>{} << false << false << "" << QStringList{};
        QTest::newRow("one-person copy") << "copy" << QList<int>{} << false << false << "" << QStringList{};
        QTest::newRow("go-on question") << "go on" << QList<int>{} << false << false << "no" << QStringList{};
        // No button to press: the close is ignored.
        QTest::newRow("splash") << "splash" << QList<int>{} << true << false << "" << QStringList{};
    }

    // Leaving a window without a close box by the window manager's close does
    // what its exit or cancel button does, questions included.
    void frameClose()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, answers);
        QFETCH(bool, open);
        QFETCH(bool, ended);
        QFETCH(QString, state);
        QFETCH(QStringList, messages);

        const QHash<QString, Opener> openers{
            {"unit first run", [](FrmMain* main) { return unitWindow(main, true); }},
            {"unit viewing", [](FrmMain* main) { return unitWindow(main, false); }},
            {"unit editing",
             [](FrmMain* main) {
                 Case opened = unitWindow(main, false);
                 static_cast<frmUserUnitSet*>(opened.window.data())->cmdOK_Click(); // 编辑(&E)
                 return opened;
             }},
            {"category",
             [](FrmMain*) {
                 auto* window = new frmZZStyle;
                 window->setUp();
                 window->show();
                 waitActive(window);
                 return Case{window, window->cmdExit, [window = QPointer<frmZZStyle>(window)] {
                                 return window && window->IsUnload ? QStringLiteral("IsUnload") : QString();
                             }};
             }},
            {"backup", [](FrmMain* main) { return formByCommand(main, "MnuDataBackup", "FrmDataBackUp"); }},
            {"restore", [](FrmMain* main) { return formByCommand(main, "MnuResume", "FrmDataBackUp"); }},
            {"copy", [](FrmMain* main) { return formByCommand(main, "MnuDataSend", "frmDataSend"); }},
            {"go on",
             [](FrmMain* main) {
                 auto* window = new dlgPrintGoOn(main);
                 window->setModal(false);
                 window->show();
                 waitActive(window);
                 return Case{window, window->cmdCancel, [window = QPointer<dlgPrintGoOn>(window)] {
                                 return window && !window->blnOkOrCancel && window->result() == QDialog::Rejected
                                            ? QStringLiteral("no")
                                            : QStringLiteral("yes or open");
                             }};
             }},
            {"splash",
             [](FrmMain*) {
                 frmSplash* window = frmSplash::instance();
                 window->show();
                 waitExposed(window);
                 return Case{window, nullptr, [] { return QString(); }};
             }},
        };

        const auto leave = [&](Leave how) {
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = shelltest::startMainWindow(folder);
            waitExposed(main);
            Case opened = openers.value(name)(main);
            // The category window is read after it closed, as the add command reads it.
            auto* category = qobject_cast<frmZZStyle*>(opened.window.data());
            if (category)
                category->setAttribute(Qt::WA_DeleteOnClose, false);
            scripted.services.clearLog();
            for (const int answer : answers)
                scripted.services.enqueue(ui::Answer(answer));
            if (how == Leave::ExitButton) {
                if (opened.exitButton)
                    opened.exitButton->click();
            } else {
                fixtures::closeFromWindowManager(opened.window);
            }
            settle();
            Outcome outcome;
            outcome.open = opened.window && opened.window->isVisible();
            outcome.ended = scripted.services.ended();
            for (const ui::LoggedCall& call : scripted.services.messageBoxes())
                outcome.messages << call.text;
            outcome.state = opened.state();
            delete category;
            shelltest::dropAllWindows();
            return outcome;
        };

        Outcome expected;
        expected.open = open;
        expected.ended = ended;
        expected.messages = messages;
        expected.state = state;
        const Outcome byWindowManager = leave(Leave::WindowManager);
        QCOMPARE(describe(byWindowManager), describe(expected));
        if (name != QLatin1String("splash"))
            QCOMPARE(describe(leave(Leave::ExitButton)), describe(byWindowManager));
    }
};

QTEST_MAIN(TestWindowFrames)

#include "tst_window_frames.moc"
