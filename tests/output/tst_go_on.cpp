// The go-on question: the desktop window and its keys, a fresh window for
// every question, and the scripted answers with their log lines.
#include "../platform/PlatformTestMain.h"

#include "output/clsPrintGoOn.h"
#include "output/dlgPrintGoOn.h"
#include "ui/QtUiServices.h"
#include "ui/ScriptedUiServices.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>

using quenby::clsPrintGoOn;
using quenby::dlgPrintGoOn;

namespace {

// One constant feeds both the question and the values it is compared with, so the label text and
// the log lines cannot drift apart from what was asked.
const QString kQuestion = QStringLiteral("是否继续浏览下一条信息？");

// Answers the window once it shows, by the given action.
void whenShown(const std::function<void(dlgPrintGoOn*)>& action)
{
    // The poll has to be started before the question is asked, because blnGoOn returns only once
    // the window is answered; the timer then fires while that call is still waiting. It has no
    // parent and deletes itself after it has found its window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The action is captured by value, since the reference parameter is gone by the time the first
    // tick arrives.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null both when no modal window is up and when the modal window is of
        // another class, so either case just waits for the next tick.
        auto* window = qobject_cast<dlgPrintGoOn*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        // Keys reach only the active window: on a busy machine the question
        // may show before it is made active.
        if (!window->isActiveWindow()) {
            // Activation goes through the window system and may take effect later, so the action
            // is left to a later tick, 10 ms or more away, that finds the window active.
            window->activateWindow();
            return;
        }
        // Stopped before the action runs, so that events handled during the action cannot bring a
        // second tick and a second answer. The timer is inside its own signal here, hence
        // deleteLater instead of delete.
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
}

} // namespace

// The desktop tests install a local QtUiServices, arm whenShown and then ask through clsPrintGoOn,
// so the answer is given from inside the call under test. They put back nullptr before the local
// services object is destroyed. The scripted tests need no window: their answers come from a queue
// or a file, and the log is compared line by line.
class TestGoOn : public QObject {
    Q_OBJECT

private slots:
    // The text in "how" picks the branch in desktopWindowAnswers. "close" has no branch of its own
    // and lands in the final else, as would any misspelt name.
    void desktopWindowAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Enter") << QStringLiteral("enter") << true;
        QTest::newRow("Alt+Y") << QStringLiteral("alt+y") << true;
        QTest::newRow("click 确定(&Y)") << QStringLiteral("click ok") << true;
        QTest::newRow("Esc") << QStringLiteral("escape") << false;
        QTest::newRow("Alt+N") << QStringLiteral("alt+n") << false;
        QTest::newRow("click 放弃(&N)") << QStringLiteral("click cancel") << false;
        QTest::newRow("closed by the system") << QStringLiteral("close") << false;
    }
    void desktopWindowAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        ui::QtUiServices desktop;
        ui::setServices(&desktop);

        clsPrintGoOn question;
        question.setClsTitle(kQuestion);
        QList<dlgPrintGoOn*> windows;
        QList<bool> answersBefore;
        bool answer = !expected;
        // Two rounds on the same question object show that nothing carries over. In the Enter row
        // the first round ends in true; a reused window would then start the second round with
        // true, and answersBefore would hold {false, true}.
        for (int round = 0; round < 2; ++round) {
            // Armed again in each round, because one call of whenShown serves one window only.
            // Capturing by reference works because the action runs before blnGoOn returns in the
            // same scope.
            whenShown([&](dlgPrintGoOn* window) {
                // Only the number of pointers is used afterwards; they are not followed once the
                // window has been answered.
                windows.append(window);
                answersBefore.append(window->blnOkOrCancel);
                QCOMPARE(window->lblTitle->text(), kQuestion);
                // Keys are sent to the window and not to a button, so Enter depends on the default
                // button and Alt+Y and Alt+N on the mnemonics in the button texts.
                if (how == QLatin1String("enter"))
                    QTest::keyClick(window, Qt::Key_Return);
                else if (how == QLatin1String("alt+y"))
                    QTest::keyClick(window, Qt::Key_Y, Qt::AltModifier);
                else if (how == QLatin1String("click ok"))
                    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
                else if (how == QLatin1String("escape"))
                    QTest::keyClick(window, Qt::Key_Escape);
                else if (how == QLatin1String("alt+n"))
                    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
                else if (how == QLatin1String("click cancel"))
                    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
                else
                    window->close();
            });
            answer = question.blnGoOn();
            QCOMPARE(answer, expected);
        }
        ui::setServices(nullptr);
        // Each question had a window of its own, starting from "no".
        QCOMPARE(windows.size(), 2);
        QCOMPARE(answersBefore, QList<bool>({false, false}));
    }

    // The question stands over the middle of the window whose run asks it,
    // clear of that window's buttons at its foot, for a window of its own and
    // for one inside the main window.
    void centredOnItsOwner_data()
    {
        QTest::addColumn<bool>("insideMainWindow");
        QTest::newRow("window of its own") << false;
        QTest::newRow("window inside the main window") << true;
    }
    void centredOnItsOwner()
    {
        QFETCH(bool, insideMainWindow);
        ui::QtUiServices desktop;
        ui::setServices(&desktop);

        QWidget own;
        QMainWindow main;
        QWidget* owner = &own;
        if (insideMainWindow) {
            main.setGeometry(10, 10, 780, 760);
            auto* area = new QMdiArea;
            main.setCentralWidget(area);
            owner = new QWidget;
            owner->setFixedSize(500, 330);
            QMdiSubWindow* frame = area->addSubWindow(owner);
            frame->show();
            // Moved after show, so that the area's own placement does not override it. The owner's
            // centre then lies near x 10+260+250 = 520, while the main window's is near 400, so a
            // question centred on the main window would fail the check.
            frame->move(260, 300);
            main.show();
            // Global positions are reliable only once the window system has placed the window.
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        } else {
            own.setGeometry(30, 50, 745, 499);
            own.show();
            QVERIFY(QTest::qWaitForWindowExposed(&own));
        }
        auto* exitButton = new QPushButton(QStringLiteral("返回(&X)"), owner);
        // In the 500 by 330 owner the button starts at 415,298. A question 102 high, centred,
        // covers roughly rows 114 to 216 and so stays clear of it.
        exitButton->setGeometry(owner->width() - 85, owner->height() - 32, 79, 24);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        exitButton->show();

        clsPrintGoOn question;
        question.setClsTitle(kQuestion);
        question.setOwner(owner);
        QRect shown;
        QWidget* parent = nullptr;
        whenShown([&](dlgPrintGoOn* window) {
            // Position and parent are read while the question is up, before the click ends it.
            shown = window->frameGeometry();
            // Compared below with owner->window(). For the inner case that is the main window,
            // because an MDI subwindow does not count as a window in its own right.
            parent = window->parentWidget();
            window->cmdCancel->click();
        });
        QVERIFY(!question.blnGoOn());
        ui::setServices(nullptr);

        // geometry() would be relative to the parent for the inner owner; mapping to global
        // coordinates makes it comparable with the question's frame.
        const QRect ownerRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        const QPoint offset = shown.center() - ownerRect.center();
        // The Manhattan length adds both offsets: 2 across and 2 down passes, 3 and 2 does not.
        // The margin takes up rounding and frame borders.
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("centre %1,%2 beside the owner's %3,%4")
                                .arg(shown.center().x()).arg(shown.center().y())
                                .arg(ownerRect.center().x()).arg(ownerRect.center().y())));
        QVERIFY(!shown.intersects(QRect(exitButton->mapToGlobal(QPoint(0, 0)), exitButton->size())));
        // Kept above the owner's window.
        QCOMPARE(parent, owner->window());
    }

    void windowLayout()
    {
        dlgPrintGoOn window;
        window.lblTitle->setText(kQuestion);
        QCOMPARE(window.size(), QSize(356, 102));
        QVERIFY(!(window.windowFlags() & Qt::WindowTitleHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // With this hint Qt leaves out its default title bar hints, which is what lets the three
        // checks above hold.
        QVERIFY(window.windowFlags() & Qt::CustomizeWindowHint);
        QCOMPARE(window.windowTitle(), QString());
        QCOMPARE(window.cmdOK->text(), QStringLiteral("确定(&Y)"));
        QCOMPARE(window.cmdCancel->text(), QStringLiteral("放弃(&N)"));
        QVERIFY(window.cmdOK->isDefault());
        QCOMPARE(window.lblTitle->geometry(), QRect(19, 24, 313, 21));
        // OK ends at 188+73 = 261, 12 before Cancel, and Cancel ends at 346, 10 short of the width
        // of 356.
        QCOMPARE(window.cmdOK->geometry(), QRect(188, 67, 73, 25));
        QCOMPARE(window.cmdCancel->geometry(), QRect(273, 67, 73, 25));
        QCOMPARE(window.lblTitle->font().pointSizeF(), 10.5);
        QCOMPARE(window.lblTitle->font().family(), QStringLiteral("宋体"));
        QCOMPARE(window.blnOkOrCancel, false);
        // Every control lies inside the window.
        for (QWidget* child : window.findChildren<QWidget*>())
            QVERIFY(window.rect().contains(child->geometry()));
        window.show();
        const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
        if (!shot.isEmpty())
            window.grab().save(QDir(shot).filePath(QStringLiteral("dlgPrintGoOn.png")));
    }

    void scriptedAnswers()
    {
        ui::ScopedScriptedUi scripted;
        // Five answers are queued for six questions, so the last question finds the queue empty.
        // OK counts as yes and Cancel as no; Retry is not on offer.
        for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No, ui::Answer::OK, ui::Answer::Cancel, ui::Answer::Retry})
            scripted.services.enqueue(answer);
        clsPrintGoOn question;
        question.setClsTitle(kQuestion);
        QList<bool> answers;
        for (int i = 0; i < 6; ++i)
            answers.append(question.blnGoOn());
        // An answer the question does not offer, or none, goes on as its default button does.
        QCOMPARE(answers, QList<bool>({true, false, true, false, true, true}));
        QStringList lines;
        for (const ui::LoggedCall& call : scripted.services.calls())
            lines.append(ui::ScriptedUiServices::formatLine(call));
        const QString line = QStringLiteral("goon\ttext=") + kQuestion + QStringLiteral("\tanswer=");
        // The log holds the answer as the question took it: a queued OK is logged as Yes. The
        // fifth line names the refused answer, the sixth only marks that the default was used.
        QCOMPARE(lines, QStringList({line + QStringLiteral("Yes"), line + QStringLiteral("No"), line + QStringLiteral("Yes"),
                                     line + QStringLiteral("No"),
                                     line + QStringLiteral("Yes\tdefault=1\tmismatch=Retry"),
                                     line + QStringLiteral("Yes\tdefault=1")}));
    }

    void scriptFileAnswers()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("script.txt"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The "#" line uses up no answer, so "yes" serves the first question; "NO" shows that case
        // does not matter.
        file.write("# one record, then stop\nyes\nNO\n");
        // Closing flushes the buffered text to disk before the script is loaded from the same
        // path.
        file.close();
        ui::ScriptedUiServices services;
        QVERIFY(services.loadScript(script));
        services.setLogFile(dir.filePath(QStringLiteral("log.txt")));
        ui::setServices(&services);
        clsPrintGoOn question; // never given a text: the question is empty
        const bool first = question.blnGoOn();
        const bool second = question.blnGoOn();
        ui::setServices(nullptr);
        QCOMPARE(first, true);
        QCOMPARE(second, false);
        // The services object still exists here, so both log lines must have reached the file by
        // the time the second question returned.
        QFile log(dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("goon\ttext=\tanswer=Yes\ngoon\ttext=\tanswer=No\n"));
    }
};

CORV_PLATFORM_TEST_MAIN(TestGoOn)
#include "tst_go_on.moc"
