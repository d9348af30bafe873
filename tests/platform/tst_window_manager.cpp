// The windows under a real X server and window manager, as a user's desktop
// shows them: what the Motif hints tell the window manager it may do with a
// window of each kind, at its first and at a later opening; and that a window
// without a minimise button that is minimised all the same (a window
// manager's menu offers it regardless: Alt+Space, Iconify) comes back, with
// the windows it blocks, while one with the button stays minimised.
//
// The test starts its own X server (Xvfb) and, when installed, its own window
// manager (openbox), and runs itself there; without Xvfb it is skipped, and
// without a window manager the minimising is.
#include "CoreTestMain.h"
#include "ui/QtUiServices.h"
#include "widgets/WindowKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using platform::WindowKind;
using platform::WindowRole;

namespace {

constexpr int kSkipped = 77;

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A property of 32-bit values as xprop shows it; empty when it is not set.
QList<quint32> windowProperty(QWidget* window, const char* name)
{
    const xcb_atom_t which = atom(name);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, xcb_window_t(window->winId()), which, XCB_ATOM_ANY, 0, 16),
        nullptr);
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

QString motifHints(QWidget* window)
{
    const QList<quint32> hints = windowProperty(window, "_MOTIF_WM_HINTS");
    if (hints.size() < 3)
        return QStringLiteral("none");
    return QStringLiteral("flags %1, functions %2, decorations %3")
        .arg(hints[0], 0, 16)
        .arg(hints[1], 0, 16)
        .arg(hints[2], 0, 16);
}

// The window's state as the window manager keeps it (ICCCM's WM_STATE).
QString wmState(QWidget* window)
{
    const QList<quint32> state = windowProperty(window, "WM_STATE");
    if (state.isEmpty())
        return QStringLiteral("unmapped");
    return state.first() == 1 ? QStringLiteral("normal") : state.first() == 3 ? QStringLiteral("iconic")
                                                                              : QStringLiteral("withdrawn");
}

// What xdotool's windowminimize sends: the window asks to be iconified, as a
// window manager's own menu does it.
void askToIconify(QWidget* window)
{
    const xcb_setup_t* setup = xcb_get_setup(connection());
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3; // IconicState
    xcb_send_event(connection(), 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection());
}

// Until the window manager manages the window (it ignores a request about
// a window it has not taken on yet).
bool waitManaged(QWidget* window)
{
    return QTest::qWaitFor([window] { return wmState(window) == QLatin1String("normal"); }, 5000);
}

QString atomName(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection(), xcb_get_atom_name(connection(), atom), nullptr);
    QString name;
    if (reply) {
        name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
    }
    return name;
}

// What the window manager lets the user do with the window (EWMH's list).
QStringList allowedActions(QWidget* window)
{
    QStringList names;
    for (const quint32 action : windowProperty(window, "_NET_WM_ALLOWED_ACTIONS"))
        names << atomName(action);
    return names;
}

bool haveWindowManager()
{
    return qEnvironmentVariable("CORV_WINDOW_MANAGER") != QLatin1String("none");
}

// Lets the window manager and the program answer each other.
void settle(int ms = 600)
{
    QTest::qWait(ms);
}

// A program's main window with the window manager's frame, shown.
QWidget* mainWindow(bool maximised)
{
    auto* main = new QWidget;
    main->setWindowTitle(QStringLiteral("主窗口"));
    main->resize(600, 400);
    platform::giveWindowKind(main, WindowKind::Sizeable, WindowRole::Window, platform::WindowPlace::Centred);
    if (maximised)
        main->showMaximized();
    else
        main->show();
    return main;
}

// Starts the X server and the window manager, runs this test under them and
// stops them again.
int runUnderOwnXServer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The window manager reads its settings from the user's folders too.
    QTemporaryDir userFolders;
    if (!userFolders.isValid())
        return 2;
    platform_test::isolateUserFolders(userFolders.path());
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        qInfo("SKIP: no Xvfb to run the windows under");
        return kSkipped;
    }
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    if (!number.contains('\n')) {
        qWarning("Xvfb gave no display");
        return 1;
    }
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("CORV_OWN_X_SERVER"), QStringLiteral("1"));

    QProcess manager;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        manager.setProcessEnvironment(environment);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        manager.waitForStarted();
        // Until it manages the screen.
        QThread::msleep(1500);
    }
    environment.insert(QStringLiteral("CORV_WINDOW_MANAGER"), openbox.isEmpty() ? QStringLiteral("none")
                                                                                : QStringLiteral("openbox"));
    QProcess test;
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
    test.waitForFinished(240000);
    const int code = test.exitStatus() == QProcess::NormalExit ? test.exitCode() : 1;
    for (QProcess* process : {&manager, &server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
    return code;
}

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void functions_data()
    {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<WindowRole>("role");
        QTest::addColumn<QString>("hints");
        QTest::addColumn<bool>("moves");
        // A window that draws its frame: no decorations of the window
        // manager, and only the functions its caption offers (moving by its
        // caption, minimising and closing by its buttons; 4 move, 8
        // minimise, 20 close).
        for (const WindowRole role : {WindowRole::Window, WindowRole::Dialog}) {
            const char* stands = role == WindowRole::Window ? "window" : "dialog";
            QTest::addRow("%s, fixed, minimise and close box", stands)
                << WindowKind::FixedMinimise << role << QStringLiteral("flags 3, functions 2c, decorations 0") << true;
            QTest::addRow("%s, fixed, close box", stands)
                << WindowKind::FixedClose << role << QStringLiteral("flags 3, functions 24, decorations 0") << true;
            QTest::addRow("%s, fixed, caption without buttons", stands)
                << WindowKind::FixedNoButtons << role << QStringLiteral("flags 3, functions 4, decorations 0") << true;
            QTest::addRow("%s, fixed, no caption", stands)
                << WindowKind::NoCaption << role << QStringLiteral("flags 3, functions 0, decorations 0") << false;
        }
    }

    // What the window manager is told, at the first opening and at a later
    // one; and what it then lets the user do: move a window by its caption,
    // neither resize nor maximise a fixed one.
    void functions()
    {
        QFETCH(WindowKind, kind);
        QFETCH(WindowRole, role);
        QFETCH(QString, hints);
        QFETCH(bool, moves);
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("窗口"));
        window->setFixedSize(300, 200);
        platform::giveWindowKind(window, kind, role, platform::WindowPlace::Centred);
        for (int opening = 1; opening <= 2; ++opening) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(motifHints(window), hints);
            if (haveWindowManager()) {
                QVERIFY(waitManaged(window));
                const QStringList allowed = allowedActions(window);
                QCOMPARE(allowed.contains(QLatin1String("_NET_WM_ACTION_MOVE")), moves);
                QVERIFY2(!allowed.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(allowed.join(' ')));
                QVERIFY2(!allowed.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")), qPrintable(allowed.join(' ')));
            }
            window->hide();
            settle(100);
        }
    }

    void minimised_data()
    {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("owner");
        // Blocking the program: back at once, and the window it blocks with it.
        QTest::newRow("modal, close box") << WindowKind::FixedClose << true << "normal" << "normal";
        QTest::newRow("modal, caption without buttons") << WindowKind::FixedNoButtons << true << "normal" << "normal";
        QTest::newRow("modal, no caption") << WindowKind::NoCaption << true << "normal" << "normal";
        // With a minimise button of its own: minimised it stays, with the
        // window it belongs to.
        QTest::newRow("minimise button") << WindowKind::FixedMinimise << false << "iconic" << "any";
    }

    // A window the window manager minimises (its menu's Iconify, a program
    // asking it) comes back when its kind has no minimise button.
    void minimised()
    {
        if (!haveWindowManager())
            QSKIP("no window manager to minimise windows");
        QFETCH(WindowKind, kind);
        QFETCH(bool, modal);
        QFETCH(QString, window);
        QFETCH(QString, owner);
        QWidget* main = mainWindow(false);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* dialog = new QDialog(main);
        dialog->setWindowTitle(QStringLiteral("对话框"));
        dialog->setFixedSize(300, 150);
        platform::giveWindowKind(dialog, kind, modal ? WindowRole::Dialog : WindowRole::Window,
                                 platform::WindowPlace::OnOwner);
        dialog->setModal(modal);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(waitManaged(main));
        QVERIFY(waitManaged(dialog));
        askToIconify(dialog);
        settle();
        QCOMPARE(wmState(dialog), window);
        if (owner != QLatin1String("any"))
            QCOMPARE(wmState(main), owner);
        QCOMPARE(dialog->isMinimized(), window == QLatin1String("iconic"));
    }

    // The program's question box minimised: back with its program, whose
    // main window is maximised again as it was.
    void minimisedQuestionComesBack()
    {
        if (!haveWindowManager())
            QSKIP("no window manager to minimise windows");
        QWidget* main = mainWindow(true);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QString boxState, mainState;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            poll.stop();
            if (!waitManaged(box))
                qWarning("the box was not managed");
            askToIconify(box);
            settle();
            boxState = wmState(box);
            mainState = wmState(main);
            if (!main->isMaximized())
                mainState += QStringLiteral(", not maximised");
            box->button(QMessageBox::No)->click();
        });
        poll.start();
        ui::MessageBoxRequest question;
        question.title = QStringLiteral("请确认");
        question.text = QStringLiteral("要退出系统吗？");
        question.buttons = ui::Buttons::YesNo;
        question.icon = ui::Icon::Question;
        ui::QtUiServices desktop;
        QCOMPARE(desktop.messageBox(question, main), ui::Answer::No);
        QCOMPARE(boxState, QStringLiteral("normal"));
        QCOMPARE(mainState, QStringLiteral("normal"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("CORV_OWN_X_SERVER"))
        return runUnderOwnXServer(argc, argv);
    QTemporaryDir userFolders;
    if (!userFolders.isValid())
        return 2;
    platform_test::isolateUserFolders(userFolders.path());
    QApplication app(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_manager.moc"
