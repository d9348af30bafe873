// Every window of the program as a clerk meets it, written out below (not
// read from the program's table of windows, so that a changed row there
// fails here): the frame it shows (border, caption, minimise, maximise and
// close buttons, whatever the window manager would add), its place among
// the desktop's windows, and where it opens, at its first opening and at a
// later one alike, with its caption and its buttons on the screen (run under
// several screens, tests/shell/CMakeLists.txt); that a window without a
// maximise button cannot be maximised, and that a fixed-size child stays as
// it is when it is activated while the record list is maximised; and that a
// close from the window manager of a window without a close box does what
// its exit or cancel button does.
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
#include <QScreen>

using namespace quenby;
using platform::WindowFrame;
using platform::WindowKind;
using platform::WindowRole;
using shelltest::ProgramFolder;

namespace {

// Where a window stands: inside the main window, or as a window of its own
// in the task bar, over its owner and out of the task bar (a dialog, a small
// tool window), or as a splash screen above the others.
enum class Stands { Child, Window, Dialog, Tool, Splash };

// Where it opens, each time.
enum class Opens {
    Centred,     // in the middle of the screen
    AboveCentre, // across the middle, 600 twips above the middle (a child: of the main window's area)
    OnOwner,     // centred on the window it is opened from
    Maximised,   // maximised (the main window; the record list inside it)
};

struct Expected {
    const char* windowClass;
    const char* frame;
    Stands stands;
    Opens opens;
};

// Every window of the program.
const QList<Expected>& expectedWindows()
{
    static const QList<Expected> windows = {
        {"FrmMain", "sizeable, minimise, maximise, close box", Stands::Window, Opens::Maximised},
        {"frmWelCome", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        {"frmSplash", "fixed, no caption", Stands::Splash, Opens::Centred},
        {"frmAbout", "fixed, close box", Stands::Dialog, Opens::Centred},
        {"frmPersonWh", "sizeable, minimise, maximise, close box", Stands::Child, Opens::Maximised},
        {"frmUserUnitSet", "fixed", Stands::Window, Opens::AboveCentre},
        {"frmZZStyle", "fixed", Stands::Window, Opens::Centred},
        // Kept at the one size its list and buttons are laid out for.
        {"frmPSTypeSet", "fixed, minimise, close box", Stands::Window, Opens::AboveCentre},
        {"frmPersonOrder", "fixed, close box", Stands::Child, Opens::AboveCentre},
        {"frmDataSend", "fixed", Stands::Dialog, Opens::Centred},
        {"FrmDataBackUp", "fixed", Stands::Dialog, Opens::OnOwner},
        {"frmDataEmport", "fixed, close box", Stands::Child, Opens::AboveCentre},
        {"frmDataImport", "fixed, close box", Stands::Child, Opens::AboveCentre},
        {"frmPersonApplyOut", "fixed, minimise, close box", Stands::Child, Opens::AboveCentre},
        {"frmPlanApplyOut", "fixed, minimise, close box", Stands::Window, Opens::AboveCentre},
        {"frmDevApplyOut", "fixed, minimise, close box", Stands::Window, Opens::AboveCentre},
        {"frmListApplyOut", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        {"dlgPrintGoOn", "fixed, no caption", Stands::Tool, Opens::OnOwner},
        {"frmAwoke", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        {"frmPSfilter", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        {"frmPSfilterResult", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        {"frmPersonTongji", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        // Kept at the one size its figures are laid out for.
        {"frmGenZongTongji", "fixed, minimise, close box", Stands::Window, Opens::Centred},
        // The code picker, built in from the pickers.
        {"fmGrpCod", "fixed, close box", Stands::Dialog, Opens::OnOwner},
    };
    return windows;
}

const Expected* expectedWindow(const QString& windowClass)
{
    return fixtures::findExpected(expectedWindows(), windowClass);
}

Stands standsAs(Qt::WindowType type)
{
    switch (type) {
    case Qt::Dialog:
        return Stands::Dialog;
    case Qt::Tool:
        return Stands::Tool;
    case Qt::SplashScreen:
        return Stands::Splash;
    default:
        return Stands::Window;
    }
}

// The bureau edition's own windows, which the other edition never reaches.
bool bureauOnly(const QString& windowClass)
{
    const CommandRow* command = commandRowOfWindow(windowClass);
    return command
           && (command->item == QLatin1String("mnuDeptInfo") || command->item.startsWith(QLatin1String("MnuStat"))
               || QStringList{"mnuAwoke", "mnuSelect", "mnuPSManage", "mnuOutPutList"}.contains(command->item));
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
    Stands stands = Stands::Window;
    bool maximisedAfterAsking = false;
};

void look(QWidget* window, Seen& seen)
{
    seen.shown = window->isVisible();
    seen.frame = fixtures::describeFrame(platform::shownFrame(window));
    seen.stands = window->isWindow() ? standsAs(window->windowType()) : Stands::Child;
    // Asked to maximise, as a double click on its caption or a window
    // manager's key would.
    QPointer<QWidget> frame(outer(window));
    frame->showMaximized();
    settle();
    seen.maximisedAfterAsking = frame && frame->isMaximized();
}

// Opens a window of the program as the program opens it, hands it to
// `action` while it shows, and closes it again (the main window and the
// record list stay).
void openAnd(FrmMain* main, const QString& windowClass, const std::function<void(QWidget*)>& action)
{
    const auto lookAtOwn = [&action](QWidget* window) {
        window->show();
        waitExposed(window);
        action(window);
        window->close();
    };
    if (windowClass == QLatin1String("FrmMain")) {
        action(main);
        return;
    }
    if (windowClass == QLatin1String("frmWelCome")) {
        auto* welcome = new frmWelCome;
        welcome->setAttribute(Qt::WA_DeleteOnClose);
        welcome->setUp();
        lookAtOwn(welcome);
        return;
    }
    if (windowClass == QLatin1String("frmSplash")) {
        lookAtOwn(frmSplash::instance());
        return;
    }
    if (windowClass == QLatin1String("frmZZStyle")) {
        auto* category = new frmZZStyle;
        category->setUp();
        lookAtOwn(category);
        return;
    }
    if (windowClass == QLatin1String("dlgPrintGoOn")) {
        // Asked over the window the run was started from, as the output runs ask it.
        auto* question = new dlgPrintGoOn(main);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->centreOn(main);
        lookAtOwn(question);
        return;
    }
    if (windowClass == QLatin1String("fmGrpCod")) {
        // The one picker, opened over the window it picks for.
        main->activateWindow();
        waitActive(main);
        velmora::fmGrpCod& picker = velmora::fmGrpCod::instance();
        picker.setModal(false);
        lookAtOwn(&picker);
        return;
    }
    // The record list: the one the start opened.
    const CommandRow* row = windowClass == QLatin1String("frmPersonWh") ? commandRow(QStringLiteral("MnuDataEdit"))
                                                                        : commandRowOfWindow(windowClass);
    if (!row)
        return;
    if (row->shownAs == ShownAs::Modal) {
        shelltest::whenModal([&](Form* window) {
            if (!QTest::qWaitForWindowActive(window))
                qWarning("%s not active", qPrintable(window->objectName()));
            action(window);
            window->closeWindow();
        });
        main->runCommand(row->item);
        return;
    }
    if (row->kind != CommandKind::RecordList)
        main->runCommand(row->item);
    Form* window = shelltest::openForm(windowClass);
    if (!window || !QTest::qWaitForWindowExposed(window->window()))
        return;
    settle();
    action(window);
    if (row->kind != CommandKind::RecordList)
        window->closeWindow();
    settle();
}

Seen openAndLook(FrmMain* main, const QString& windowClass)
{
    Seen seen;
    openAnd(main, windowClass, [&seen](QWidget* window) { look(window, seen); });
    return seen;
}

// Where a window opened and where it was to open, both in screen
// coordinates (a child's in its main window's area), and whether its frame
// (caption and buttons) lies on the screen, or in the area.
struct Placed {
    QRect at;
    QRect expected;
    QRect room;
};

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The rule of each place, worked out here for the window's size: the
// middle, the middle less 1200 twips (80 pixels) of height halved, or the
// owner's middle; then moved the least onto the room there is.
QRect expectedRect(Opens opens, const QSize& size, const QRect& room, const QRect& owner)
{
    QPoint at;
    switch (opens) {
    case Opens::Centred:
        at = room.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2);
        break;
    case Opens::AboveCentre:
        at = room.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height() - 80) / 2);
        break;
    case Opens::OnOwner:
        at = owner.topLeft() + QPoint((owner.width() - size.width()) / 2, (owner.height() - size.height()) / 2);
        break;
    case Opens::Maximised:
        return room;
    }
    at.setX(std::max(room.left(), std::min(at.x(), room.left() + room.width() - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.top() + room.height() - size.height())));
    return QRect(at, size);
}

Placed placedOf(FrmMain* main, QWidget* window, Opens opens)
{
    Placed placed;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (window->isWindow()) {
        placed.at = window->frameGeometry();
        placed.room = available;
    } else {
        QWidget* area = main->mdiArea()->viewport();
        QWidget* frame = outer(window);
        placed.at = QRect(frame->mapTo(area, QPoint(0, 0)), frame->size());
        placed.room = QRect(QPoint(0, 0), area->size());
    }
    placed.expected = expectedRect(opens, placed.at.size(), placed.room, main->frameGeometry());
    return placed;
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

    // A row for every window in each edition that reaches it.
    static void addWindowRows(bool maximisedToo)
    {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<int>("edition");
        for (const Expected& window : expectedWindows()) {
            if (!maximisedToo && window.opens == Opens::Maximised)
                continue;
            const QString windowClass = QString::fromLatin1(window.windowClass);
            for (const int edition : {1, 2}) {
                if (edition == 2 && bureauOnly(windowClass))
                    continue;
                QTest::addRow("%s edition %d", window.windowClass, edition) << windowClass << edition;
            }
        }
    }

private slots:
    void cleanup() { shelltest::dropAllWindows(); }

    // The program's table of windows holds every window written out above
    // (but the code picker, which gives its frame itself) and no other, and
    // every window a command opens is one of them.
    void everyWindowHasARow()
    {
        QCOMPARE(fixtures::classesOf(programWindows()), fixtures::classesInTable(expectedWindows()));
        for (const QList<CommandRow>* table : {&commandTable(), &recordListCommandTable()}) {
            for (const CommandRow& row : *table) {
                if (!row.window.isEmpty())
                    QVERIFY2(expectedWindow(row.window), qPrintable(row.window));
            }
        }
    }

    void frames_data() { addWindowRows(true); }

    // The window shows its frame (a drawn one for a window of its own that
    // lacks any of the usual buttons, whatever the window manager does),
    // stands among the windows where it belongs, and stays as it is when
    // asked to maximise without a maximise button.
    void frames()
    {
        QFETCH(QString, windowClass);
        QFETCH(int, edition);
        const Expected* expected = expectedWindow(windowClass);
        QVERIFY(expected);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = shelltest::startMainWindow(folder, short(edition));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const Seen seen = openAndLook(main, windowClass);
        QVERIFY2(seen.shown, "the window did not show");
        QCOMPARE(seen.frame, QString::fromLatin1(expected->frame));
        QCOMPARE(int(seen.stands), int(expected->stands));
        QCOMPARE(seen.maximisedAfterAsking, seen.frame.contains(QLatin1String("maximise")));
    }

    // The maximised ones place themselves (FrmMain).
    void placement_data() { addWindowRows(false); }

    // Where the window opens, the first time and again after the user moved
    // it away and it was closed: its place each time, wholly on the screen
    // (a child: in the main window's area). The main window maximised, as
    // the program starts it; at its first-run size for a window centred on it.
    void placement()
    {
        QFETCH(QString, windowClass);
        QFETCH(int, edition);
        const Expected* expected = expectedWindow(windowClass);
        QVERIFY(expected);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = shelltest::startMainWindow(folder, short(edition));
        if (expected->opens != Opens::OnOwner)
            main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        settle();
        QList<Placed> openings;
        for (int opening = 0; opening < 2; ++opening) {
            openAnd(main, windowClass, [&](QWidget* window) {
                openings.append(placedOf(main, window, expected->opens));
                // Moved away by the user before it closes.
                outer(window)->move(outer(window)->pos() + QPoint(37, 23));
            });
        }
        QCOMPARE(openings.size(), 2);
        for (const Placed& placed : std::as_const(openings)) {
            QCOMPARE(describe(placed.at), describe(placed.expected));
            QVERIFY2(placed.room.contains(placed.at),
                     qPrintable(describe(placed.at) + QStringLiteral(" not within ") + describe(placed.room)));
        }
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
