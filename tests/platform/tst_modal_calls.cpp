// While a message box, dialog or go-on question runs, the windows open when
// it came up wait: their closes are refused, keys wait and then reach them in
// the order typed, clicks are dropped, steps queued for later run afterwards;
// the windows that came up with the box are free. Under the wait cursor a
// box is answered with the arrow, and once answered the windows repaint
// before the step goes on.
#include "PlatformTestMain.h"
#include "ui/ModalCalls.h"
#include "ui/QtUiServices.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A working window: a text box, a button, and an exit key that closes it.
struct Window {
    QWidget widget;
    QLineEdit* text = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("确定"));
    QShortcut* exitKey = new QShortcut(QKeySequence(Qt::Key_Escape), &widget);
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(text);
        layout->addWidget(button);
        exitKey->setContext(Qt::WindowShortcut);
        QObject::connect(exitKey, &QShortcut::activated, &widget, &QWidget::close);
        widget.show();
        widget.activateWindow();
        text->setFocus();
    }
};

// Runs `whileShown` inside a box's own event loop, as a box the person takes
// a moment to answer.
void boxShown(const std::function<void()>& whileShown)
{
    const ui::ModalCall box;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        whileShown();
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
    });
    loop.exec(QEventLoop::DialogExec);
}

// Lets what waited for the box arrive.
void afterwards()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestModalCalls : public QObject {
    Q_OBJECT

private slots:
    void whatReachesTheWindowsBelow_data()
    {
        QTest::addColumn<QString>("what");
        for (const char* what : {"exit key", "typing", "close", "click", "later step", "too many keys"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }

    void whatReachesTheWindowsBelow()
    {
        QFETCH(QString, what);
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        QSignalSpy clicks(window.button, &QPushButton::clicked);
        QStringList ran;
        bool openWhileShown = false;
        boxShown([&] {
            if (what == QLatin1String("exit key")) {
                QTest::keyClick(window.text, Qt::Key_Escape);
            } else if (what == QLatin1String("typing")) {
                QTest::keyClicks(window.text, QStringLiteral("ab"));
            } else if (what == QLatin1String("close")) {
                QVERIFY(!window.widget.close());
            } else if (what == QLatin1String("click")) {
                QTest::mouseClick(window.button, Qt::LeftButton);
            } else if (what == QLatin1String("later step")) {
                ui::whenNoModalCall(&window.widget, [&ran] { ran << QStringLiteral("first"); });
                ui::whenNoModalCall(&window.widget, [&ran] { ran << QStringLiteral("second"); });
            } else {
                for (int i = 0; i < 100; ++i)
                    QTest::keyClick(window.text, Qt::Key_A);
            }
            QCoreApplication::processEvents();
            openWhileShown = window.widget.isVisible();
        });
        QVERIFY2(openWhileShown, "the window closed under the box");
        QVERIFY(window.text->text().isEmpty());
        QVERIFY(ran.isEmpty());
        afterwards();
        if (what == QLatin1String("exit key"))
            QVERIFY(!window.widget.isVisible());
        else
            QVERIFY(window.widget.isVisible());
        if (what == QLatin1String("typing"))
            QCOMPARE(window.text->text(), QStringLiteral("ab"));
        if (what == QLatin1String("too many keys"))
            QCOMPARE(window.text->text(), QString(64, QLatin1Char('a')));
        if (what == QLatin1String("later step"))
            QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!ui::modalCallRunning());
    }

    // The box itself, and a window it opens, are the person's to use.
    void windowsOfTheBoxAreFree()
    {
        Window below;
        QVERIFY(QTest::qWaitForWindowActive(&below.widget));
        bool closed = false;
        boxShown([&] {
            Window ofTheBox;
            QVERIFY(QTest::qWaitForWindowActive(&ofTheBox.widget));
            QTest::keyClicks(ofTheBox.text, QStringLiteral("ok"));
            QCOMPARE(ofTheBox.text->text(), QStringLiteral("ok"));
            closed = ofTheBox.widget.close();
        });
        QVERIFY(closed);
        QVERIFY(below.widget.isVisible());
    }

    // A box shown by a step under the wait cursor is answered with the arrow,
    // and the windows have repainted by the time the step goes on.
    void boxesUnderTheWaitCursor()
    {
        Painted below;
        below.resize(200, 100);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        QCoreApplication::processEvents();
        Qt::CursorShape inTheBox = Qt::BlankCursor;
        int paintsWhenAnswered = -1;
        {
            const ui::WaitCursor working;
            QTimer::singleShot(50, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                inTheBox = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
                // What the box covered needs painting once it is gone.
                below.update();
                paintsWhenAnswered = below.paints;
                QTest::keyClick(box, Qt::Key_Return);
            });
            ui::QtUiServices desktop;
            ui::MessageBoxRequest request;
            request.text = QStringLiteral("完成");
            desktop.messageBox(request, &below);
            QVERIFY(paintsWhenAnswered >= 0);
            QVERIFY2(below.paints > paintsWhenAnswered, "the window below was not repainted before the step went on");
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(inTheBox, Qt::ArrowCursor);
        QVERIFY(!QApplication::overrideCursor());
    }
};

CORV_PLATFORM_TEST_MAIN(TestModalCalls)
#include "tst_modal_calls.moc"
