// The masked edit box: typing, the whole text with prompts, setting texts,
// and what counts as empty or complete.
#include "PlatformTestMain.h"

#include "widgets/MaskedEdit.h"

using platform::MaskedEdit;

namespace {

// Each # takes one digit and the other characters are literals that appear in the text. Counting
// from 0, the digits here sit at 0 to 3 and 5 to 6, with 年 at 4 and 月 at 7.
const QString kYearMonth = QStringLiteral("####年##月");
const QString kDate = QStringLiteral("####年##月##日");
const QString kYear = QStringLiteral("####");

// Keystrokes written as text: "<" Backspace, "~" Delete, "^" Home, "{" Left,
// "}" Right; every other character is typed as itself.
void typeInto(QWidget* widget, const QString& keys)
{
    for (QChar c : keys) {
        switch (c.unicode()) {
        case '<': QTest::keyClick(widget, Qt::Key_Backspace); break;
        case '~': QTest::keyClick(widget, Qt::Key_Delete); break;
        case '^': QTest::keyClick(widget, Qt::Key_Home); break;
        case '{': QTest::keyClick(widget, Qt::Key_Left); break;
        case '}': QTest::keyClick(widget, Qt::Key_Right); break;
        // The character travels as the text of the key event, since the char overload of keyClick
        // cannot carry one such as the full-width １.
        default: QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

class TestMaskedEdit : public QObject {
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");

        QTest::newRow("year and month") << kYearMonth << "" << "199003" << "1990年03月";
        QTest::newRow("date") << kDate << "" << "19900305" << "1990年03月05日";
        QTest::newRow("year") << kYear << "" << "2024" << "2024";
        // The fifth digit finds no place left and is dropped; it does not push out an earlier one.
        QTest::newRow("full mask takes no more") << kYear << "" << "20245" << "2024";
        QTest::newRow("part typed") << kYearMonth << "" << "19900" << "1990年0_月";
        // The letters, the hyphen and the space are dropped without moving the caret, so 1, 9, 9
        // and 0 fill the year in a row.
        QTest::newRow("non-digits refused") << kYearMonth << "" << "19a9-x0 " << "1990年__月";
        // Only the ASCII digits count. A test with QChar::isDigit would let the full-width １ and ９
        // through.
        QTest::newRow("other digits refused") << kYearMonth << "" << "１９²" << "____年__月";
        QTest::newRow("backspace clears") << kYearMonth << "" << "199003<<" << "1990年__月";
        // Two Backspaces clear the month; the third steps over 年 and clears the last digit of the
        // year, leaving the literal in place.
        QTest::newRow("backspace over a literal") << kYearMonth << "" << "199003<<<" << "199_年__月";
        QTest::newRow("retype after backspace") << kYearMonth << "" << "199003<<12" << "1990年12月";
        // Delete puts a prompt in the place of the digit and does not pull the later digits to the
        // left.
        QTest::newRow("delete clears at the caret") << kYearMonth << "1990年03月" << "^~" << "_990年03月";
        QTest::newRow("typing overwrites") << kYearMonth << "1990年03月" << "^2" << "2990年03月";
        // Four steps right from Home pass the year, and the 1 lands in the first place of the
        // month beyond 年, turning 03 into 13.
        QTest::newRow("cursor skips the literal") << kYearMonth << "1990年03月" << "^}}}}1" << "1990年13月";
        QTest::newRow("no mask takes any text") << "" << "" << "abc 1" << "abc 1";
    }

    void typing()
    {
        QFETCH(QString, mask);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, text);

        MaskedEdit edit;
        edit.setMask(mask);
        edit.setText(start);
        edit.show();
        edit.setFocus();
        // Placed after setText and setFocus, so that the keys start from the first position
        // wherever those calls leave the caret.
        edit.setCursorPosition(0);
        typeInto(&edit, keys);
        QCOMPARE(edit.Text(), text);
    }

    void setText_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");

        QTest::newRow("masked text") << kYearMonth << "1990年03月" << "1990年03月";
        QTest::newRow("plain digits") << kYearMonth << "199003" << "1990年03月";
        // The hyphen is not in the mask, so the digits 199003 are taken out and laid into the
        // places in order.
        QTest::newRow("a date text") << kYearMonth << "1990-03" << "1990年03月";
        QTest::newRow("empty") << kYearMonth << "" << "____年__月";
        QTest::newRow("empty mask text") << kYearMonth << "____年__月" << "____年__月";
        // A prompt in the input holds its place, so the 0 stays the first digit of the month.
        QTest::newRow("partly filled") << kYearMonth << "1990年0_月" << "1990年0_月";
        QTest::newRow("date digits") << kDate << "19900305" << "1990年03月05日";
        // Digits beyond the last place are cut off at the end: the first four stay.
        QTest::newRow("too many digits") << kYear << "199003" << "1990";
        QTest::newRow("year") << kYear << "2024" << "2024";
        QTest::newRow("no mask") << "" << "任意 text" << "任意 text";
    }

    void setText()
    {
        QFETCH(QString, mask);
        QFETCH(QString, input);
        QFETCH(QString, text);
        MaskedEdit edit;
        edit.setMask(mask);
        edit.setText(input);
        QCOMPARE(edit.Text(), text);
    }

    void emptyAndComplete_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("complete");

        QTest::newRow("year-month nothing") << kYearMonth << "" << true << false;
        QTest::newRow("year-month one digit missing") << kYearMonth << "1990年0_月" << false << false;
        QTest::newRow("year-month full") << kYearMonth << "1990年03月" << false << true;
        QTest::newRow("date nothing") << kDate << "____年__月__日" << true << false;
        // The text lacks the day, so its two places stay prompts: the value is neither empty nor
        // complete.
        QTest::newRow("date day missing") << kDate << "1990年03月" << false << false;
        QTest::newRow("date full") << kDate << "1990年03月05日" << false << true;
        QTest::newRow("year nothing") << kYear << "" << true << false;
        QTest::newRow("year partly") << kYear << "19" << false << false;
        QTest::newRow("year full") << kYear << "2024" << false << true;
        // Without a mask no place has to be filled, so even the empty text is complete, and it is
        // the one row that is both empty and complete.
        QTest::newRow("no mask empty") << "" << "" << true << true;
        QTest::newRow("no mask text") << "" << "____" << false << true;
    }

    void emptyAndComplete()
    {
        QFETCH(QString, mask);
        QFETCH(QString, input);
        QFETCH(bool, empty);
        QFETCH(bool, complete);
        MaskedEdit edit;
        edit.setMask(mask);
        edit.setText(input);
        QCOMPARE(edit.isEmptyValue(), empty);
        QCOMPARE(edit.isComplete(), complete);
        // The free function, given the text, mask and prompt of the box, must agree with the box's
        // own answer.
        QCOMPARE(platform::maskedTextIsEmpty(edit.Text(), edit.Mask(), edit.PromptChar()), empty);
    }

    void maskedTextIsEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("empty");

        QTest::newRow("empty text") << "" << kYearMonth << "_" << true;
        QTest::newRow("empty mask text") << "____年__月" << kYearMonth << "_" << true;
        // The empty text of the year mask is four prompts alone, so the literals and further
        // prompts here make the text count as filled.
        QTest::newRow("empty text of another mask") << "____年__月" << kYear << "_" << false;
        QTest::newRow("blanks are not prompts") << "    年  月" << kYearMonth << "_" << false;
        // The same text as in the row above, but now the blank is the prompt, so it equals the
        // empty text of the mask.
        QTest::newRow("another prompt") << "    年  月" << kYearMonth << " " << true;
        QTest::newRow("filled") << "1990年03月" << kYearMonth << "_" << false;
        QTest::newRow("no mask, prompts are text") << "____" << "" << "_" << false;
    }

    void maskedTextIsEmpty()
    {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, prompt);
        QFETCH(bool, empty);
        // Taking the first character requires a non-empty prompt in every row, including the row
        // without a mask.
        QCOMPARE(platform::maskedTextIsEmpty(text, mask, prompt.at(0)), empty);
    }

    void freshMaskShowsItsEmptyText()
    {
        MaskedEdit edit;
        edit.setMask(kDate);
        QCOMPARE(edit.Mask(), kDate);
        QCOMPARE(edit.PromptChar(), QLatin1Char('_'));
        QCOMPARE(edit.emptyMaskText(), QStringLiteral("____年__月__日"));
        QCOMPARE(edit.Text(), edit.emptyMaskText());
    }

    void promptCharKeepsTheDigits()
    {
        MaskedEdit edit;
        edit.setMask(kYearMonth);
        edit.setText(QStringLiteral("1990年0_月"));
        // The new prompt replaces the old one only in the open place: the digits 1990 and 0 stay
        // where they were.
        edit.setPromptChar(QLatin1Char('*'));
        QCOMPARE(edit.Text(), QStringLiteral("1990年0*月"));
        QCOMPARE(edit.emptyMaskText(), QStringLiteral("****年**月"));
        edit.setText(QString());
        QVERIFY(edit.isEmptyValue());
    }

    void changingTheMaskKeepsTheDigits()
    {
        MaskedEdit edit;
        // With no mask set yet, the text is held as given, hyphens included; setting the mask then
        // picks out its digits.
        edit.setText(QStringLiteral("1990-03-05"));
        edit.setMask(kDate);
        QCOMPARE(edit.Text(), QStringLiteral("1990年03月05日"));
        // The shorter mask has six places for the eight digits, so the year and month stay and the
        // day 05 is lost.
        edit.setMask(kYearMonth);
        QCOMPARE(edit.Text(), QStringLiteral("1990年03月"));
        // Removing the mask keeps the text as shown, and 年 and 月 become ordinary characters of it.
        edit.setMask(QString());
        QCOMPARE(edit.Text(), QStringLiteral("1990年03月"));
    }
};

CORV_PLATFORM_TEST_MAIN(TestMaskedEdit)
#include "tst_masked_edit.moc"
