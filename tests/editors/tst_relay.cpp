// The event relay over plain widgets, and the key filters of the editors.
// Mouse events go through the native window, as real clicks do.
#define QTEST_QPA_MOUSE_HANDLING
#include "ControlItems.h"
#include "EditingKeys.h"
#include "KeyFilters.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using velmora::ControlItems;

namespace {

// A window with a text box, a masked box, a check box, a multi-line box, a
// label and a button outside the relay, in that tab order.
struct Form {
    // The window comes first in the struct so that it exists when the initializers below name it
    // as parent, and it is destroyed last, deleting the controls with it. The relay is declared
    // last and so is gone before the controls it was given.
    QWidget window;
    QLineEdit* text = new QLineEdit(&window);
    platform::MaskedEdit* masked = new platform::MaskedEdit(&window);
    QCheckBox* check = new QCheckBox(QStringLiteral("是"), &window);
    QLineEdit* after = new QLineEdit(&window);
    QPlainTextEdit* lines = new QPlainTextEdit(&window);
    QLabel* label = new QLabel(QStringLiteral("标签"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("按钮"), &window);
    ControlItems items;

    // Qt chains focus in the order the widgets are constructed, so the order of the members above
    // is the tab order the tests count on: from after, Tab leads to lines and Shift+Tab to check.
    // Reordering the members changes those results.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(masked), static_cast<QWidget*>(check),
                           static_cast<QWidget*>(after), static_cast<QWidget*>(lines), static_cast<QWidget*>(label),
                           static_cast<QWidget*>(button)})
            layout->addWidget(w);
        // The mask has six digit places, so an entry such as 199003 fills it completely.
        masked->setMask(QStringLiteral("####年##月"));
        text->setText(QStringLiteral("文本"));
        // This box needs some text, because enterInMaskedAndCheckBoxMovesOnAndSelects checks that
        // it is selected on entry, and an empty box could not show that.
        after->setText(QStringLiteral("后一个"));
        // The order here sets the item indexes, 0 for text up to 5 for label, which
        // controlsAreBoundByKind reads. The button is left out so that a click on it means leaving
        // a field for a control the relay was not given.
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(masked), static_cast<QWidget*>(check),
                           static_cast<QWidget*>(after), static_cast<QWidget*>(lines), static_cast<QWidget*>(label)})
            items.AddControl(w);
    }

    // A widget has the keyboard focus only while its window is active, so the focus tests must
    // wait for that. Returns false if the window is not active within Qt's default wait; callers
    // check the result before going on.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test but fills the table for the slot of the same name, so the two must be renamed together.
class TestRelay : public QObject {
    Q_OBJECT

private slots:
    void controlsAreBoundByKind();
    void validateCancelKeepsTheFocus_data();
    void validateCancelKeepsTheFocus();
    void focusEventsAndValidateOrder();
    void enterInMaskedAndCheckBoxMovesOnAndSelects();
    void enterInTextBoxStays();
    void doubleClicks();
    void programChangeRaisesChange();
    void keyFilters_data();
    void keyFilters();
    void pasteIntoFilteredBox_data();
    void pasteIntoFilteredBox();
    void enterInFilteredBoxMovesOn();
    void editingKeysInFilteredBoxes_data();
    void editingKeysInFilteredBoxes();
    void keysThatTypeNothingGoOn_data();
    void keysThatTypeNothingGoOn();
};

void TestRelay::controlsAreBoundByKind()
{
    // The form is not shown here: the kinds are already settled when AddControl returns. The label
    // gets kind None, yet it still counts as an item and can be reached through m_Ctl().
    Form form;
    QCOMPARE(form.items.Count(), 6);
    QCOMPARE(form.items.Item(0)->kind(), corv::ControlKind::TextBox);
    QCOMPARE(form.items.Item(1)->kind(), corv::ControlKind::MaskedEdit);
    QCOMPARE(form.items.Item(2)->kind(), corv::ControlKind::CheckBox);
    QCOMPARE(form.items.Item(4)->kind(), corv::ControlKind::MultiLineTextBox);
    QCOMPARE(form.items.Item(5)->kind(), corv::ControlKind::None);
    QCOMPARE(form.items.Item(5)->m_Ctl(), form.label);
}

void TestRelay::validateCancelKeepsTheFocus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cancel");
    // Four ways of leaving the field, each once cancelled and once allowed, make eight rows.
    for (const char* how : {"Tab", "Shift+Tab", "click field", "click button"}) {
        QTest::addRow("%s, cancelled", how) << how << true;
        QTest::addRow("%s, allowed", how) << how << false;
    }
}

void TestRelay::validateCancelKeepsTheFocus()
{
    QFETCH(QString, how);
    QFETCH(bool, cancel);
    Form form;
    QVERIFY(form.show());
    // The focus is placed before the slots and spies below are connected, so they record the
    // attempt to leave and not the arrival.
    form.after->setFocus();
    QVERIFY(form.after->hasFocus());

    int validated = 0;
    // The slot answers through the bool reference. That works because the connection is direct:
    // the slot runs inside the emission, and the emitter can read the answer as soon as it
    // returns.
    QObject::connect(&form.items, &ControlItems::Validate, [&](QWidget* control, bool& c) {
        QCOMPARE(control, form.after);
        ++validated;
        c = cancel;
    });
    QSignalSpy lost(&form.items, &ControlItems::LostFocus);
    QSignalSpy clicked(form.button, &QPushButton::clicked);

    QWidget* expected = nullptr;
    if (how == QLatin1String("Tab")) {
        QTest::keyClick(form.after, Qt::Key_Tab);
        expected = form.lines;
    } else if (how == QLatin1String("Shift+Tab")) {
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(form.after, Qt::Key_Backtab, Qt::ShiftModifier);
        expected = form.check;
    } else if (how == QLatin1String("click field")) {
        QTest::mouseClick(form.text, Qt::LeftButton);
        expected = form.text;
    } else {
        QTest::mouseClick(form.button, Qt::LeftButton);
        expected = form.button;
    }
    // Validate must come exactly once however the field is left, even where the focus then really
    // moves and could raise it again.
    QCOMPARE(validated, 1);
    // A cancel has to hold back more than the focus: the click on the button must not take effect
    // either, or its command would run while the field is still unchecked.
    if (cancel) {
        QVERIFY(form.after->hasFocus());
        QCOMPARE(lost.count(), 0);
        QCOMPARE(clicked.count(), 0);
    } else {
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(clicked.count(), how == QLatin1String("click button") ? 1 : 0);
    }
}

void TestRelay::focusEventsAndValidateOrder()
{
    Form form;
    QVERIFY(form.show());
    // The focus starts in after, before the slots are connected, so the log opens with after
    // losing it.
    form.after->setFocus();
    QStringList events;
    QObject::connect(&form.items, &ControlItems::GotFocus,
                     [&](QWidget* c) { events << QStringLiteral("GotFocus ") + c->metaObject()->className(); });
    QObject::connect(&form.items, &ControlItems::LostFocus,
                     [&](QWidget* c) { events << QStringLiteral("LostFocus ") + c->metaObject()->className(); });
    QObject::connect(&form.items, &ControlItems::Validate, [&](QWidget* c, bool&) {
        events << QStringLiteral("Validate ") + c->metaObject()->className();
    });
    // The program moving the focus checks nothing; the user leaving a field does.
    form.text->setFocus();
    QTest::keyClick(form.text, Qt::Key_Tab);
    // The first two entries come from setFocus: after loses the focus and text gains it, with no
    // Validate. The last three come from the Tab key, where Validate precedes LostFocus because a
    // cancel must still be able to keep the focus.
    QCOMPARE(events, (QStringList{"LostFocus QLineEdit", "GotFocus QLineEdit", "Validate QLineEdit",
                                  "LostFocus QLineEdit", "GotFocus platform::MaskedEdit"}));
    // A check box raises no focus events; clicking a label takes no focus.
    events.clear();
    QTest::mouseClick(form.label, Qt::LeftButton);
    QCOMPARE(events, QStringList());
    QVERIFY(form.masked->hasFocus());
}

void TestRelay::enterInMaskedAndCheckBoxMovesOnAndSelects()
{
    Form form;
    QVERIFY(form.show());
    form.masked->setFocus();
    // Return on the main keyboard and Enter on the keypad are different keys in Qt. The two steps
    // of this test use one each.
    QTest::keyClick(form.masked, Qt::Key_Return);
    QVERIFY(form.check->hasFocus());
    QTest::keyClick(form.check, Qt::Key_Enter);
    QVERIFY(form.after->hasFocus());
    QCOMPARE(form.after->selectedText(), QStringLiteral("后一个"));
}

void TestRelay::enterInTextBoxStays()
{
    Form form;
    QVERIFY(form.show());
    form.text->setFocus();
    // Without a key filter Return leaves the focus where it is. enterInFilteredBoxMovesOn presses
    // the same key in the same box with a filter installed and expects the opposite.
    QTest::keyClick(form.text, Qt::Key_Return);
    QVERIFY(form.text->hasFocus());
}

void TestRelay::doubleClicks()
{
    Form form;
    QVERIFY(form.show());
    QSignalSpy dbl(&form.items, &ControlItems::Dblclick);
    QTest::mouseDClick(form.masked, Qt::LeftButton);
    QTest::mouseDClick(form.label, Qt::LeftButton);
    QCOMPARE(dbl.count(), 0);
    QTest::mouseDClick(form.text, Qt::LeftButton);
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.at(0).at(0).value<QWidget*>(), form.text);
    // A multi-line box is a scroll area, so its mouse events arrive at the viewport. The relay
    // must still report the editor itself, which is the control it was given.
    QTest::mouseDClick(form.lines->viewport(), Qt::LeftButton);
    QCOMPARE(dbl.count(), 2);
    QCOMPARE(dbl.at(1).at(0).value<QWidget*>(), form.lines);
}

void TestRelay::programChangeRaisesChange()
{
    Form form;
    QSignalSpy change(&form.items, &ControlItems::Change);
    form.text->setText(QStringLiteral("程序"));
    form.masked->setText(QStringLiteral("199003"));
    form.lines->setPlainText(QStringLiteral("多行"));
    // One Change for each call, also for the masked box, although its text fills six places at
    // once. The window need not be shown for this.
    QCOMPARE(change.count(), 3);
    // A tick is a change too.
    form.check->setChecked(true);
    QCOMPARE(change.count(), 4);
    QCOMPARE(change.at(3).at(0).value<QWidget*>(), form.check);
}

void TestRelay::keyFilters_data()
{
    // The filter travels through the table as an int and is cast back to KeyFilter in the test.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const int digits = int(velmora::KeyFilter::Digits);
    const int phone = int(velmora::KeyFilter::Phone);
    const int decimal = int(velmora::KeyFilter::Decimal);
    QTest::newRow("digits take digits") << digits << "100081" << "100081";
    QTest::newRow("digits refuse others") << digits << "1a2 -.3" << "123";
    QTest::newRow("phone takes its signs") << phone << "010-6512 3456.8" << "010-6512 3456.8";
    QTest::newRow("phone refuses letters") << phone << "010x(8)" << "0108";
    QTest::newRow("decimal takes one point") << decimal << "12.5" << "12.5";
    // A refused key loses only its own character and typing goes on: 1, point and 2 are taken, the
    // second point is dropped, 3 is taken, which gives 1.23.
    QTest::newRow("decimal refuses a second point") << decimal << "1.2.3" << "1.23";
    QTest::newRow("decimal refuses signs") << decimal << "-1,5" << "15";
    // Unlike Decimal, Amount does not limit the points: the letter and the minus sign fall away,
    // and both points stay.
    QTest::newRow("amount takes points") << int(velmora::KeyFilter::Amount) << "1a2.5.-" << "12.5.";
    QTest::newRow("no filter takes all") << int(velmora::KeyFilter::None) << "a-1.2.x" << "a-1.2.x";
}

void TestRelay::keyFilters()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit box;
    velmora::InstallKeyFilter(&box, velmora::KeyFilter(filter));
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), expected);
    // Backspace always works.
    QTest::keyClick(&box, Qt::Key_Backspace);
    // This relies on each row's expected text having at least one character to remove.
    QCOMPARE(box.text(), expected.chopped(1));
}

void TestRelay::pasteIntoFilteredBox_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    const int phone = int(velmora::KeyFilter::Phone);
    const int decimal = int(velmora::KeyFilter::Decimal);
    QTest::newRow("decimal number") << decimal << "" << "12.75" << "12.75";
    // A paste is taken or refused as a whole. Typed, 12a would leave 12; pasted, it leaves the box
    // empty.
    QTest::newRow("decimal with letters") << decimal << "" << "12a" << "";
    // The pasted text alone would be a valid number. It is refused because the box would then hold
    // 1.52.5, with two points.
    QTest::newRow("second point") << decimal << "1.5" << "2.5" << "1.5";
    QTest::newRow("phone number") << phone << "" << "010-1234 5678" << "010-1234 5678";
    QTest::newRow("phone with brackets") << phone << "" << "(010)1234" << "";
}

void TestRelay::pasteIntoFilteredBox()
{
    QFETCH(int, filter);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QLineEdit box;
    velmora::InstallKeyFilter(&box, velmora::KeyFilter(filter));
    // setText leaves the caret at the end, so the paste is added after the text already there.
    box.setText(before);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), expected);
    // The context menu's paste goes through the same rule.
    box.setText(before);
    // paste() involves no key press, so a rule that watched only the keyboard would miss it. The
    // text is set back first, since the paste above may have changed it.
    box.paste();
    QCOMPARE(box.text(), expected);
}

void TestRelay::enterInFilteredBoxMovesOn()
{
    Form form;
    velmora::InstallKeyFilter(form.text, velmora::KeyFilter::Digits);
    QVERIFY(form.show());
    form.text->setFocus();
    QTest::keyClick(form.text, Qt::Key_Return);
    QVERIFY(form.masked->hasFocus());
}

// Every filter lets the standard editing keys act as in a box without a
// filter, and still refuses pasted text it would refuse typed.
void TestRelay::editingKeysInFilteredBoxes_data()
{
    // The table carries an index into editkeys::cases() instead of the case itself. The test calls
    // cases() again, so the list must come back in the same order.
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("index");
    const QList<std::pair<const char*, velmora::KeyFilter>> filters{{"digits", velmora::KeyFilter::Digits},
                                                                     {"phone", velmora::KeyFilter::Phone},
                                                                     {"decimal", velmora::KeyFilter::Decimal},
                                                                     {"amount", velmora::KeyFilter::Amount}};
    const QList<editkeys::Case> cases = editkeys::cases();
    for (const auto& [name, filter] : filters) {
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s, %s", name, cases.at(i).name) << int(filter) << i;
    }
}

void TestRelay::editingKeysInFilteredBoxes()
{
    QFETCH(int, filter);
    QFETCH(int, index);
    // How the filter treats Enter must make no difference to the editing keys, so each case runs
    // with both settings, on a fresh box each time.
    for (velmora::FilterEnter enter : {velmora::FilterEnter::SendsTab, velmora::FilterEnter::LeftToWindow}) {
        QLineEdit box;
        box.setObjectName(QStringLiteral("box"));
        velmora::InstallKeyFilter(&box, velmora::KeyFilter(filter), enter);
        // An empty list means the case passed. Otherwise the faults are joined, one to a line, so
        // that a single failure reports them together.
        const QStringList faults = editkeys::faults(&box, editkeys::cases().at(index), QStringLiteral("filtered"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

// Keys that type no character are not the filter's: they reach the window
// as from a box without a filter (Escape closes a window, for one).
void TestRelay::keysThatTypeNothingGoOn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "\x1b";
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "";
    // A key with Ctrl can carry a control character as its text: S is 0x53, and with Ctrl it
    // becomes 0x13. A filter therefore cannot take a non-empty text as a sign that the key types
    // something.
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "\x13";
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "\x0e";
}

void TestRelay::keysThatTypeNothingGoOn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    // Qt passes a key event that the focused box ignores on to its parent, so this window records
    // exactly the keys that the box and its filter let go.
    struct Window : QWidget {
        QList<int> reached;
        void keyPressEvent(QKeyEvent* event) override { reached << event->key(); }
    };
    Window window;
    auto* box = new QLineEdit(&window);
    velmora::InstallKeyFilter(box, velmora::KeyFilter::Digits);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    // The event is built by hand so that it carries the text given in the row. sendEvent delivers
    // it before returning, so it can live on the stack.
    QApplication::sendEvent(box, &press);
    QCOMPARE(window.reached, QList<int>{key});
}

QTEST_MAIN(TestRelay)
#include "tst_relay.moc"
