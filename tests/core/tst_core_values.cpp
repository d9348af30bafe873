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
        QCOMPARE(corv::FieldToText(QVariant(0.1 + 0.2), 0), QStringLiteral("0.30000000000000004"));
        QCOMPARE(corv::FieldToText(QVariant(QStringLiteral("  ")), 1), QStringLiteral("0"));
        QCOMPARE(corv::FieldToText(QVariant(QStringLiteral("1990-3-5")), 2), QStringLiteral("1990-03-05"));
    }
};

QTEST_GUILESS_MAIN(TestCoreValues)
#include "tst_core_values.moc"
