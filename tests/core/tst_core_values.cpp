// Value-to-text: one function, with the number modes of library and program.
#include "core/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

using corv::NumberText;

class TestCoreValues : public QObject {
    Q_OBJECT

private slots:
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("null") << QVariant() << "" << "";
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << "" << "";
        QTest::newRow("whole double") << QVariant(2.0) << "2" << "2";
        QTest::newRow("fraction") << QVariant(2.5) << "2.5" << "2.5";
        QTest::newRow("binary fraction") << QVariant(0.1 + 0.2) << "0.3" << "0.30000000000000004";
        QTest::newRow("integer") << QVariant(qlonglong(70000)) << "70000" << "70000";
        QTest::newRow("yes") << QVariant(true) << "True" << "True";
        QTest::newRow("date") << QVariant(QDate(1990, 3, 5)) << "1990-03-05" << "1990-03-05";
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(0, 0))) << "1990-03-05"
                                  << "1990-03-05";
        QTest::newRow("time") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30)))
                              << "1990-03-05 10:20:30" << "1990-03-05 10:20:30";
        QTest::newRow("text kept") << QVariant(QStringLiteral(" a ")) << " a " << " a ";
    }

    void valueText()
    {
        QFETCH(QVariant, value);
        QTEST(corv::ValueText(value, NumberText::FieldValue), "fieldValue");
        QTEST(corv::ValueText(value, NumberText::Shortest), "shortest");
    }

    void fieldToTextWritesNumbersTheProgramsWay()
    {
        QCOMPARE(corv::FieldToText(QVariant(0.1 + 0.2), corv::TextKind::Trimmed), QStringLiteral("0.30000000000000004"));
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
        QTest::newRow("half up") << QVariant(0.00005) << "0.0001";
        QTest::newRow("negative") << QVariant(-12.5) << "-12.5";
        QTest::newRow("whole") << QVariant(30.0) << "30";
        QTest::newRow("large") << QVariant(99999999.1234) << "99999999.1234";
        QTest::newRow("no exponent") << QVariant(1e14) << "100000000000000";
        QTest::newRow("integer") << QVariant(qlonglong(7)) << "7";
        QTest::newRow("text number") << QVariant(QStringLiteral(" 3.14159 ")) << "3.1416";
        QTest::newRow("text not a number") << QVariant(QStringLiteral("约5万")) << "约5万";
    }

    void currencyText()
    {
        QFETCH(QVariant, value);
        QTEST(corv::CurrencyText(value), "printed");
    }
};

QTEST_GUILESS_MAIN(TestCoreValues)
#include "tst_core_values.moc"
