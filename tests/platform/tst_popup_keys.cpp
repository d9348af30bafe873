// Escape with a pop-up open closes the pop-up only, whatever kind it is (a
// drop-down list, a date box's calendar, a completer's list, a menu): the
// window's own Escape shortcut, which would close the window, waits for the
// next Escape. Other keys in a pop-up are the pop-up's as before.
#include "PlatformTestMain.h"
#include "widgets/PopupKeys.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>

class TestPopupKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::escapeClosesPopupFirst();
        platform::escapeClosesPopupFirst(); // once is enough
        QCOMPARE(qApp->findChildren<QObject*>(QStringLiteral("corvEscapeClosesPopupFirst")).size(), 1);
    }

    void escapeClosesThePopupFirst_data()
    {
        QTest::addColumn<QString>("popup");
        for (const char* popup : {"drop-down", "calendar", "completer", "menu"})
            QTest::newRow(popup) << QString::fromLatin1(popup);
    }

    void escapeClosesThePopupFirst()
    {
        QFETCH(QString, popup);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QComboBox;
        box->addItems({QStringLiteral("申报"), QStringLiteral("资助"), QStringLiteral("结题")});
        box->setCurrentIndex(1);
        auto* date = new QDateEdit(QDate(2020, 5, 1));
        date->setCalendarPopup(true);
        auto* text = new QLineEdit;
        auto* completer = new QCompleter(QStringList{QStringLiteral("abc"), QStringLiteral("abd")}, text);
        text->setCompleter(completer);
        layout->addWidget(box);
        layout->addWidget(date);
        layout->addWidget(text);
        QMenu menu(&window);
        menu.addAction(QStringLiteral("复制"));
        // The window's exit key, as every working window has one.
        auto* exitKey = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        exitKey->setContext(Qt::WindowShortcut);
        QSignalSpy exits(exitKey, &QShortcut::activated);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        if (popup == QLatin1String("drop-down")) {
            box->setFocus();
            box->showPopup();
        } else if (popup == QLatin1String("calendar")) {
            date->setFocus();
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
        } else if (popup == QLatin1String("completer")) {
            text->setFocus();
            QTest::keyClicks(text, QStringLiteral("ab"));
        } else {
            menu.popup(window.mapToGlobal(QPoint(10, 10)));
        }
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        // To the pop-up, which holds the keyboard while it is open.
        QWidget* open = QApplication::activePopupWidget();
        QTest::keyClick(open->focusWidget() ? open->focusWidget() : open, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        QCOMPARE(exits.count(), 0);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(date->date(), QDate(2020, 5, 1));

        // The next Escape is the window's.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
        QCOMPARE(exits.count(), 1);
    }
};

CORV_PLATFORM_TEST_MAIN(TestPopupKeys)
#include "tst_popup_keys.moc"
