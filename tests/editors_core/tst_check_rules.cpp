// The field check rules, as one table of cases with the exact messages, and
// the number test and length limit that saving and the editors share.
#include "core/fields/CheckFieldValue.h"

#include <QTest>


namespace {
// Compared exactly, including the blank at the end.
const QString kApostrophe = QStringLiteral("输入存在非法字符 ” ' “，请您将其改为 “ ‘ ”，或者去掉。 ");
// Passed as today's date so that results do not depend on when the tests run. Five years later is
// 2015-04-15, the source of 2015-04, 2015-04-15 and 2015 in the expected messages.
const QDate kToday(2010, 4, 15);
} // namespace

// Qt Test finds the tests through the private slots, and runs a test once for each row that the
// slot with the same name plus _data has added.
class TestCheckRules : public QObject {
    Q_OBJECT

private slots:
    // A row must supply its values in the order of the columns declared here, since they are
    // matched by position.
    void checkFieldValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // after the caption "字段"; empty: passes

        // The lower bound fills %1 and the upper bound, after any replacement, fills %2.
        const QString range = QStringLiteral("应该在%1至%2之间。");
        // Returns the row by reference so that the values can be streamed into it; plain literals
        // are stored as QString, which is what the columns expect.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // The apostrophe is refused for every field, before any rule.
        row("apostrophe, no rule") << "varchar" << "" << "" << "" << "O'Neil" << kApostrophe;
        // A single character would satisfy A 10, so only the apostrophe test can refuse it.
        row("apostrophe before rule") << "varchar" << "" << "" << "A 10" << "'" << kApostrophe;
        // This text is not a number either; getting the apostrophe message shows which test comes
        // first.
        row("apostrophe on a number rule") << "int" << "" << "" << "N 10,2" << "1'2" << kApostrophe;

        // Rules that check nothing.
        row("no rule") << "varchar" << "" << "" << "" << "anything" << "";
        // The kind letter must be followed by a blank. With one, 1800-01 would be below the bound.
        row("rule without blank") << "datetime" << "yyyy-MM" << "" << "B1900,2000" << "1800-01" << "";
        row("unknown kind") << "varchar" << "" << "" << "X 1,2" << "abc" << "";
        // A range is checked for datetime and varchar fields; on int, 9 passes although it lies
        // outside 1 to 5.
        row("range on int") << "int" << "" << "" << "B 1,5" << "9" << "";
        row("range on ntext") << "ntext" << "" << "" << "B 1,5" << "9" << "";

        // L: one of the lengths.
        row("L 15 passes") << "varchar" << "" << "" << "L 15,18" << "123456789012345" << "";
        row("L 18 passes") << "varchar" << "" << "" << "L 15,18" << "12345678901234567X" << "";
        // 16 lies between the two numbers and is still refused: they are a list of permitted
        // lengths, not a range.
        row("L 16 refused") << "varchar" << "" << "" << "L 15,18" << "1234567890123456" << "长度应该为15或18位。";
        // An empty text counts as length 0. Unlike N and A, an L rule thus makes the field
        // mandatory unless 0 is in its list.
        row("L empty refused") << "varchar" << "" << "" << "L 15,18" << "" << "长度应该为15或18位。";
        row("L 0 lets empty pass") << "varchar" << "" << "" << "L 0,6" << "" << "";
        row("l lower case") << "varchar" << "" << "" << "l 15,18" << "1" << "长度应该为15或18位。";
        // Two characters, though six bytes in UTF-8.
        row("L counts characters") << "varchar" << "" << "" << "L 2" << "中文" << "";

        // N: a number of at most total characters, total-decimals before the point.
        row("N 8.1 passes") << "varchar" << "" << "" << "N 10,2" << "12345678.9" << "";
        // The point counts towards the total: 12345678.9 has 10 characters and passes, one more
        // decimal makes 11.
        row("N 11 characters") << "varchar" << "" << "" << "N 10,2" << "12345678.91" << "数据长度应小于10！";
        // Nine characters fit the total of 10, but only 10 - 2 = 8 may stand before the point.
        row("N 9 digits") << "varchar" << "" << "" << "N 10,2" << "123456789" << "整数位数最多为8位！";
        row("N sign and 7 digits") << "varchar" << "" << "" << "N 10,2" << "-1234567" << "";
        // The sign takes one of the 8 places before the point, so -1234567 passes and one more
        // digit is too many.
        row("N sign counts") << "varchar" << "" << "" << "N 10,2" << "-12345678" << "整数位数最多为8位！";
        row("N not a number") << "varchar" << "" << "" << "N 10,2" << "1a" << "应该为数字！";
        row("N empty passes") << "varchar" << "" << "" << "N 10,2" << "" << "";
        row("n lower case") << "varchar" << "" << "" << "n 10,2" << "x" << "应该为数字！";
        // Grouping commas are accepted as part of a number; here 7 characters in all, 5 of them
        // before the point.
        row("N grouping") << "varchar" << "" << "" << "N 10,2" << "1,234.5" << "";
        row("N two points") << "varchar" << "" << "" << "N 10,2" << "1.2.3" << "应该为数字！";

        // A: at most n characters, counted as characters.
        row("A 10 passes") << "varchar" << "" << "" << "A 10" << "0123456789" << "";
        row("A 11 refused") << "varchar" << "" << "" << "A 10" << "01234567890" << "最多可以录入10个字符！";
        row("A ten Chinese") << "varchar" << "" << "" << "A 10" << "一二三四五六七八九十" << "";
        row("A eleven Chinese") << "varchar" << "" << "" << "A 10" << "一二三四五六七八九十百" << "最多可以录入10个字符！";
        // Each of these characters takes two UTF-16 units, so QString::size() gives 4. Passing A 2
        // requires counting code points.
        row("A outside the basic plane") << "varchar" << "" << "" << "A 2" << "𠀀𠀁" << "";
        row("A empty passes") << "varchar" << "" << "" << "A 10" << "" << "";

        // B on dates: the upper bound moves to today + 5 years for month and day styles.
        row("B month above") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "2016-01"
                             << range.arg("1949-10", "2015-04");
        // The bounds are inclusive. The upper one is 2015-04, from today plus five years, and no
        // longer the 2020-12 of the rule.
        row("B month at upper") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "2015-04" << "";
        row("B month below") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "1949-09"
                             << range.arg("1949-10", "2015-04");
        row("B month at lower") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "1949-10" << "";
        // Text in the form of an input mask is read as the date 2015-03.
        row("B masked month text") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "2015年03月" << "";
        // The day style keeps the day in the moved bound, so 2015-04-15 is the last date to pass
        // and the next day fails.
        row("B day style") << "datetime" << "yyyy-MM-dd" << "" << "B 1900-01-01,2050-12-31" << "2015-04-16"
                           << range.arg("1900-01-01", "2015-04-15");
        row("B day at upper") << "datetime" << "yyyy-MM-dd" << "" << "B 1900-01-01,2050-12-31" << "2015-04-15" << "";
        // Only the styles yyyy-MM and yyyy-MM-dd, and the dotted month below, show a moved bound;
        // here 2020-12 passes, well after 2015-04.
        row("B other style keeps bound") << "datetime" << "yyyy年MM月" << "" << "B 1949-10,2020-12" << "2020-12" << "";
        row("B other style above") << "datetime" << "" << "" << "B 1949-10,2020-12" << "2021-01"
                                   << range.arg("1949-10", "2020-12");
        row("B type letter case") << "DateTime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "2016-01"
                                  << range.arg("1949-10", "2015-04");
        row("b lower case kind") << "datetime" << "yyyy-MM" << "" << "b 1949-10,2020-12" << "2016-01"
                                 << range.arg("1949-10", "2015-04");
        // Unreadable text gets the range message, not one of its own.
        row("B not a date") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << "abc"
                            << range.arg("1949-10", "2015-04");
        // A date range also refuses an empty field.
        row("B empty refused") << "datetime" << "yyyy-MM" << "" << "B 1949-10,2020-12" << ""
                               << range.arg("1949-10", "2015-04");
        // Without a comma there is no pair of bounds, so even 1800-01 passes.
        row("B one bound checks nothing") << "datetime" << "yyyy-MM" << "" << "B 1949-10" << "1800-01" << "";
        // Dates compare as dates: with a dotted style a date early in the
        // bound's year passes, and the replaced bound keeps its hyphen.
        row("B dotted passes") << "datetime" << "yyyy.MM" << "" << "B 1949.10,2020.12" << "2015-01" << "";
        row("B dotted text passes") << "datetime" << "yyyy.MM" << "" << "B 1949.10,2020.12" << "2015.03" << "";
        // The message mixes both forms: the lower bound as the rule writes it, the replaced upper
        // bound with a hyphen.
        row("B dotted above") << "datetime" << "yyyy.MM" << "" << "B 1949.10,2020.12" << "2015.05"
                              << range.arg("1949.10", "2015-04");
        row("B dotted below") << "datetime" << "yyyy.MM" << "" << "B 1949.10,2020.12" << "1949.09"
                              << range.arg("1949.10", "2015-04");

        // B on texts: a four-character field's upper bound becomes the year in five years.
        row("B year below") << "varchar" << "" << "4" << "B 1900,2100" << "999" << range.arg("1900", "2015");
        row("B year passes") << "varchar" << "" << "4" << "B 1900,2100" << "2012" << "";
        // 2016 is within the written bound of 2100 and fails only because of the replacement.
        row("B year above") << "Varchar" << "" << "4" << "B 1900,2100" << "2016" << range.arg("1900", "2015");
        row("B year not a number") << "varchar" << "" << "4" << "B 1900,2100" << "20a0" << range.arg("1900", "2015");
        // Numbers compare as numbers, not as texts.
        row("B numbers, 20 in 5..100") << "varchar" << "" << "3" << "B 5,100" << "20" << "";
        // Length 3 leaves the bound of 100 alone. In the row above, 20 passes only as a number: as
        // a text, "20" sorts before "5".
        row("B numbers, 101 above") << "varchar" << "" << "3" << "B 5,100" << "101" << range.arg("5", "100");
        row("B numbers, 4 below") << "varchar" << "" << "3" << "B 5,100" << "4" << range.arg("5", "100");
        row("B text with one bound") << "varchar" << "" << "3" << "B 5" << "1" << "";
        // Bounds that are not numbers are compared as texts.
        row("B text bounds") << "varchar" << "" << "3" << "B b,d" << "c" << "";
        row("B text bounds above") << "varchar" << "" << "3" << "B b,d" << "e" << range.arg("b", "d");
    }

    void checkFieldValue()
    {
        QFETCH(QString, type);
        QFETCH(QString, style);
        QFETCH(QString, length);
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        corv::cFieldItem item;
        item.ItemDesc = QStringLiteral("字段");
        item.FieldType = type;
        item.Style = style;
        item.FieldLength = length;
        item.Check = rule;
        const QString message = corv::CheckFieldValue(item, text, kToday);
        // The message starts with the caption, which the rows leave out; a passing value gives an
        // empty message.
        QCOMPARE(message, expected.isEmpty() ? QString() : item.ItemDesc + expected);
    }

    // Leaves out the date argument, so the bound follows the machine's clock: in a year Y, Y + 5
    // passes and Y + 6 is refused with Y + 5 in the message.
    void todayDefaultsToTheMachineDate()
    {
        corv::cFieldItem item;
        item.ItemDesc = QStringLiteral("年度");
        item.FieldType = QStringLiteral("varchar");
        item.FieldLength = QStringLiteral("4");
        item.Check = QStringLiteral("B 1900,2100");
        const int limit = QDate::currentDate().addYears(5).year();
        QCOMPARE(corv::CheckFieldValue(item, QString::number(limit)), QString());
        QCOMPARE(corv::CheckFieldValue(item, QString::number(limit + 1)),
                 QStringLiteral("年度应该在1900至%1之间。").arg(limit));
    }

    void numberTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // Signs, a missing digit on one side of the point, and commas that separate groups of
        // three are all accepted.
        for (const char* yes : {"0", "12", "-3", "+4", "1.5", ".5", "5.", "1,234", "1,234,567.25"})
            QTest::newRow(yes) << QString::fromUtf8(yes) << true;
        // Refused are wrong grouping (12,34), blanks, exponents and full-width digits. The empty
        // text needs a row name of its own.
        for (const char* no : {"", "-", ".", "1.2.3", "12,34", "1 2", " 1", "1e5", "abc", "１２"})
            QTest::newRow(no[0] ? no : "empty") << QString::fromUtf8(no) << false;
    }

    void numberTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(corv::IsNumericText(text), numeric);
    }

    void inputLimit_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("codeTable");
        QTest::addColumn<int>("limit");
        QTest::newRow("Varchar") << "Varchar" << "20" << "" << 20;
        QTest::newRow("varchar in lower case") << "varchar" << "20" << "" << 20;
        QTest::newRow("Ntext") << "Ntext" << "2000" << "" << 2000;
        QTest::newRow("NTEXT") << "NTEXT" << "200" << "" << 200;
        // Varchar with length 6 would give 6; the code table alone turns the result into 0.
        QTest::newRow("coded") << "Varchar" << "6" << "GB2659" << 0;
        // Only the text types give their length; other types return 0, as does a missing length.
        QTest::newRow("int") << "int" << "4" << "" << 0;
        QTest::newRow("datetime") << "datetime" << "8" << "" << 0;
        QTest::newRow("no length") << "Varchar" << "" << "" << 0;
        QTest::newRow("length 0") << "Varchar" << "0" << "" << 0;
    }

    void inputLimit()
    {
        QFETCH(QString, type);
        QFETCH(QString, length);
        QFETCH(QString, codeTable);
        QFETCH(int, limit);
        corv::cFieldItem item;
        item.FieldType = type;
        item.FieldLength = length;
        item.CodeTable = codeTable;
        QCOMPARE(corv::FieldInputLimit(item), limit);
    }
};

// Defines main(). The class carries Q_OBJECT inside a source file, so the generated moc file has
// to be included after it.
QTEST_MAIN(TestCheckRules)
#include "tst_check_rules.moc"
