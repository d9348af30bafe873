// Value-to-text: one function, with the number modes of library and program.
#include "core/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

#include <limits>

using corv::NumberText;

class TestCoreValues : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a value and its text in two number modes. FieldValue rounds a fraction to 15
    // significant digits; Shortest writes the fewest digits that read back as the same double.
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("null") << QVariant() << "" << "";
        // A null that has a type reads as empty, just like one without.
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << "" << "";
        QTest::newRow("whole double") << QVariant(2.0) << "2" << "2";
        QTest::newRow("fraction") << QVariant(2.5) << "2.5" << "2.5";
        // The binary sum lies slightly above 0.3. Seventeen digits are needed to read it back
        // exactly, while rounding to 15 removes the noise.
        QTest::newRow("binary fraction") << QVariant(0.1 + 0.2) << "0.3" << "0.30000000000000004";
        QTest::newRow("integer") << QVariant(qlonglong(70000)) << "70000" << "70000";
        // No number is ever written with an exponent.
        QTest::newRow("beyond 15 digits") << QVariant(920000000000000.0) << "920000000000000" << "920000000000000";
        QTest::newRow("ten to the fifteenth") << QVariant(1e15) << "1000000000000000" << "1000000000000000";
        // Whole numbers are not cut to 15 digits in either mode: the 17 digits of
        // 1.2345678901234568e18 are kept and zeros fill the rest.
        QTest::newRow("whole beyond exact") << QVariant(1234567890123456789.0) << "1234567890123456800"
                                            << "1234567890123456800";
        QTest::newRow("huge") << QVariant(1e300) << "1" + QString(300, QLatin1Char('0'))
                              << "1" + QString(300, QLatin1Char('0'));
        QTest::newRow("negative huge") << QVariant(-2.5e20) << "-250000000000000000000" << "-250000000000000000000";
        QTest::newRow("tiny") << QVariant(1e-7) << "0.0000001" << "0.0000001";
        // Zeros after the point are not significant digits: FieldValue keeps 123456789012346 (15
        // digits) and Shortest 12345678901234568 (17).
        QTest::newRow("tiny with noise") << QVariant(1.2345678901234567e-10) << "0.000000000123456789012346"
                                         << "0.00000000012345678901234568";
        QTest::newRow("negative fraction") << QVariant(-0.000012) << "-0.000012" << "-0.000012";
        // Must not pass through a double, which would round it to 9223372036854775808.
        QTest::newRow("very large integer") << QVariant(qlonglong(9223372036854775807LL)) << "9223372036854775807"
                                            << "9223372036854775807";
        QTest::newRow("yes") << QVariant(true) << "True" << "True";
        QTest::newRow("date") << QVariant(QDate(1990, 3, 5)) << "1990-03-05" << "1990-03-05";
        // A time of exactly midnight counts as no time, so only the date is written.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(0, 0))) << "1990-03-05"
                                  << "1990-03-05";
        QTest::newRow("time") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30)))
                              << "1990-03-05 10:20:30" << "1990-03-05 10:20:30";
        QTest::newRow("text kept") << QVariant(QStringLiteral(" a ")) << " a " << " a ";
    }

    void valueText()
    {
        QFETCH(QVariant, value);
        // QTEST compares with the column of the given name, so one row checks both modes.
        QTEST(corv::ValueText(value, NumberText::FieldValue), "fieldValue");
        QTEST(corv::ValueText(value, NumberText::Shortest), "shortest");
    }

    void fieldToTextWritesNumbersTheProgramsWay()
    {
        // The 17 digits show that numbers are written here in the Shortest way; FieldValue would
        // give 0.3.
        QCOMPARE(corv::FieldToText(QVariant(0.1 + 0.2), corv::TextKind::Trimmed), QStringLiteral("0.30000000000000004"));
        // Blank text becomes 0 in a number field. The next line shows a date text without leading
        // zeros brought to the full form.
        QCOMPARE(corv::FieldToText(QVariant(QStringLiteral("  ")), corv::TextKind::Number), QStringLiteral("0"));
        QCOMPARE(corv::FieldToText(QVariant(QStringLiteral("1990-3-5")), corv::TextKind::Date), QStringLiteral("1990-03-05"));
    }

    // An amount as printed: at most four decimals, plain digits.
    void currencyText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("binary noise") << QVariant(1.8199999999999998) << "1.82";
        QTest::newRow("five decimals") << QVariant(1.23456) << "1.2346";
        // Exactly half of the last kept decimal goes up, not to the even digit 0.
        QTest::newRow("half up") << QVariant(0.00005) << "0.0001";
        QTest::newRow("negative") << QVariant(-12.5) << "-12.5";
        QTest::newRow("whole") << QVariant(30.0) << "30";
        QTest::newRow("large") << QVariant(99999999.1234) << "99999999.1234";
        QTest::newRow("no exponent") << QVariant(1e14) << "100000000000000";
        QTest::newRow("beyond the old limit") << QVariant(920000000000000.0) << "920000000000000";
        QTest::newRow("ten to the fifteenth") << QVariant(1e15) << "1000000000000000";
        QTest::newRow("huge") << QVariant(1e25) << "10000000000000000000000000";
        QTest::newRow("huge with a fraction") << QVariant(123456789012.34567) << "123456789012.3457";
        QTest::newRow("negative beyond the old limit") << QVariant(-920000000000000.5) << "-920000000000000.5";
        // An amount that rounds to zero loses its sign: the text is 0, not -0.
        QTest::newRow("negative rounding to zero") << QVariant(-0.00004) << "0";
        QTest::newRow("tiny") << QVariant(1e-7) << "0";
        QTest::newRow("very large integer") << QVariant(qlonglong(9223372036854775807LL)) << "9223372036854775807";
        // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
        // literal, and the minus sign would be applied only afterwards.
        QTest::newRow("smallest integer") << QVariant(qlonglong(-9223372036854775807LL - 1)) << "-9223372036854775808";
        QTest::newRow("unsigned") << QVariant(qulonglong(18446744073709551615ULL)) << "18446744073709551615";
        // Its 29 digits are more than a double can hold, so the text has to be rounded as decimal
        // digits.
        QTest::newRow("text of many digits") << QVariant(QStringLiteral("123456789012345678901234.56789"))
                                             << "123456789012345678901234.5679";
        QTest::newRow("text with an exponent") << QVariant(QStringLiteral("9.2e+14")) << "920000000000000";
        QTest::newRow("text with a sign") << QVariant(QStringLiteral("+.5")) << "0.5";
        // Plain digits would need 999999 zeros; the text comes back unchanged, as does text that
        // is no number.
        QTest::newRow("text of an exponent out of reach") << QVariant(QStringLiteral("1e999999")) << "1e999999";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "inf";
        QTest::newRow("integer") << QVariant(qlonglong(7)) << "7";
        QTest::newRow("text number") << QVariant(QStringLiteral(" 3.14159 ")) << "3.1416";
        QTest::newRow("text not a number") << QVariant(QStringLiteral("约5万")) << "约5万";
    }

    void currencyText()
    {
        QFETCH(QVariant, value);
        QTEST(corv::CurrencyText(value), "printed");
    }

    // Amounts add up exactly, whatever their size and sign.
    void amountsAddUp_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("sum");
        QTest::newRow("nothing") << QVariantList{} << "0";
        // Twice 2^63 - 1 is 2^64 - 2, more than a signed 64-bit sum can hold.
        QTest::newRow("beyond 64 bits") << QVariantList{qlonglong(9223372036854775807LL), qlonglong(9223372036854775807LL)}
                                        << "18446744073709551614";
        // The exact sum has 30 significant digits; added as doubles, the 0.0001 would be lost.
        QTest::newRow("huge and small") << QVariantList{1e25, 0.0001} << "10000000000000000000000000.0001";
        QTest::newRow("signs cancel") << QVariantList{920000000000000.5, -920000000000000.5} << "0";
        // 1.25 - 3.5 is -2.25, and adding 0.2 gives -2.05. The sum crosses zero, and text and
        // numbers mix freely.
        QTest::newRow("below zero") << QVariantList{1.25, -3.5, QStringLiteral("0.2")} << "-2.05";
        // Taking one unit from the last decimal place has to borrow through the zeros up to the
        // leading 1.
        QTest::newRow("borrows across digits") << QVariantList{1000000, -0.0001} << "999999.9999";
        // Each 0.00004 becomes 0 before it is added. Rounding the plain sum 0.00012 would give
        // 0.0001 instead.
        QTest::newRow("each rounded first") << QVariantList{0.00004, 0.00004, 0.00004} << "0";
    }

    void amountsAddUp()
    {
        QFETCH(QVariantList, amounts);
        // A new Amount is zero, which is also the expected result for the empty list.
        corv::Amount sum;
        for (const QVariant& value : amounts) {
            corv::Amount one;
            // A value that cannot be read as an amount stops the test, so it cannot pass as an
            // addition of nothing.
            QVERIFY(corv::ParseAmount(value, &one));
            sum += one;
        }
        QTEST(sum.text(), "sum");
    }
};

QTEST_GUILESS_MAIN(TestCoreValues)
#include "tst_core_values.moc"
