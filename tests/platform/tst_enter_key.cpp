// Return and keypad Enter press the focused push or tool button in any
// window, dialog or not; other widgets keep their own handling of the key.
#include "PlatformTestMain.h"
#include "widgets/EnterKey.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

// Sends a key to one focused widget in a plain window and counts the clicks of its push and tool
// buttons. The handling is installed on the application once, before the data rows run, so each
// row's new window is covered without any set-up of its own. A row names the widget, the key with
// its modifiers and the clicks expected, then repeats the key on a disabled button.
class TestEnterKey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::enterPressesFocusedButton();
        platform::enterPressesFocusedButton(); // once is enough
        // Looks the object up by name among the application's children: one match after two calls
        // means the second added nothing.
        QCOMPARE(qApp->findChildren<QObject*>(QStringLiteral("corvEnterPressesFocusedButton")).size(), 1);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("widget"); // push, tool, disabled, tick, text
        QTest::addColumn<int>("key");
        // Keys and modifiers travel through the table as plain int and are cast back to their Qt
        // types when the key is sent.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");

        QTest::newRow("Return on a button") << "push" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // Keypad Enter carries KeypadModifier, so that modifier must be let through while Control,
        // two rows down, must not.
        QTest::newRow("keypad Enter on a button") << "push" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Return on a tool button") << "tool" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Ctrl+Return") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Return on a tick box") << "tick" << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
        QTest::newRow("Return in a text box") << "text" << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, widget);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);

        QWidget window; // a plain window: no dialog's default buttons
        auto* layout = new QVBoxLayout(&window);
        auto* push = new QPushButton(QStringLiteral("进入系统"), &window);
        auto* tool = new QToolButton(&window);
        auto* tick = new QCheckBox(QStringLiteral("选中"), &window);
        auto* text = new QLineEdit(&window);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QWidget* w : {static_cast<QWidget*>(push), static_cast<QWidget*>(tool), static_cast<QWidget*>(tick),
                           static_cast<QWidget*>(text)})
            layout->addWidget(w);
        QSignalSpy pushed(push, &QAbstractButton::clicked);
        QSignalSpy tooled(tool, &QAbstractButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus takes effect only in the active window, so activation comes before
        // setFocus.
        window.activateWindow();
        QWidget* target = widget == QLatin1String("push")   ? static_cast<QWidget*>(push)
                          : widget == QLatin1String("tool") ? static_cast<QWidget*>(tool)
                          : widget == QLatin1String("tick") ? static_cast<QWidget*>(tick)
                                                            : static_cast<QWidget*>(text);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Both buttons are added up, so a row expecting 0 also fails if the key reaches a button
        // that was not the target.
        QCOMPARE(pushed.size() + tooled.size(), clicks);
        // The spies do not watch the tick box, so its state is what shows that Return left it
        // alone.
        QVERIFY(!tick->isChecked());

        // A disabled button takes no key at all.
        push->setFocus();
        push->setEnabled(false);
        QTest::keyClick(push, Qt::Key_Return);
        // The total must stay as it was: 1 in the "Return on a button" row, not 2.
        QCOMPARE(pushed.size() + tooled.size(), clicks);
    }
};

CORV_PLATFORM_TEST_MAIN(TestEnterKey)
#include "tst_enter_key.moc"
