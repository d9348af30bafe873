// Value typing and conversion of the database layer, without a database.

#include "db/Connection.h"

#include <QtTest>

using db::DataType;

// QTest::addColumn and QFETCH carry DataType inside a QVariant, so the type is declared to the
// meta-type system. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(db::DataType)

class TstDbValues : public QObject {
    Q_OBJECT

private slots:
    void declaredTypes_data();
    void declaredTypes();
    void writeConversion_data();
    void writeConversion();
    void writeRefusal_data();
    void writeRefusal();
    void textSizeIsEnforced();
    void readTyping_data();
    void readTyping();
    void formatPatterns_data();
    void formatPatterns();
};

// The size column is the number in brackets for sized text and a fixed number for the other types.
// Upper and lower case are mixed in the declarations because the lookup must ignore case.
void TstDbValues::declaredTypes_data()
{
    QTest::addColumn<QString>("decl");
    QTest::addColumn<DataType>("type");
    QTest::addColumn<int>("size");

    QTest::newRow("varchar(50)") << "VARCHAR(50)" << DataType::VarWChar << 50;
    QTest::newRow("nvarchar(8)") << "nvarchar(8)" << DataType::VarWChar << 8;
    QTest::newRow("char(36)") << "CHAR(36)" << DataType::VarWChar << 36;
    // The bracketed length decides the type here: TEXT(20) is a sized text of 20, while a bare
    // TEXT in the next row is a long text.
    QTest::newRow("text(20) is sized") << "TEXT(20)" << DataType::VarWChar << 20;
    QTest::newRow("text") << "TEXT" << DataType::LongVarWChar << 536870910;
    QTest::newRow("memo") << "MEMO" << DataType::LongVarWChar << 536870910;
    QTest::newRow("longtext") << "LONGTEXT" << DataType::LongVarWChar << 536870910;
    QTest::newRow("ntext") << "NTEXT" << DataType::LongVarWChar << 536870910;
    QTest::newRow("datetime") << "DATETIME" << DataType::Date << 8;
    QTest::newRow("date") << "date" << DataType::Date << 8;
    QTest::newRow("smallint") << "SMALLINT" << DataType::SmallInt << 2;
    QTest::newRow("integer") << "INTEGER" << DataType::Integer << 4;
    QTest::newRow("int") << "INT" << DataType::Integer << 4;
    QTest::newRow("long") << "LONG" << DataType::Integer << 4;
    QTest::newRow("counter") << "COUNTER" << DataType::Integer << 4;
    QTest::newRow("autoincrement") << "AUTOINCREMENT" << DataType::Integer << 4;
    QTest::newRow("double") << "DOUBLE" << DataType::Double << 8;
    QTest::newRow("float") << "FLOAT" << DataType::Double << 8;
    QTest::newRow("real") << "REAL" << DataType::Double << 8;
    QTest::newRow("currency") << "CURRENCY" << DataType::Currency << 8;
    QTest::newRow("money") << "MONEY" << DataType::Currency << 8;
    // Precision and scale do not reach the size. DECIMAL(10, 2), with a blank after the comma,
    // gives 19 just as a bare NUMERIC does.
    QTest::newRow("decimal(10,2)") << "DECIMAL(10, 2)" << DataType::Numeric << 19;
    QTest::newRow("numeric") << "NUMERIC" << DataType::Numeric << 19;
    QTest::newRow("bit") << "BIT" << DataType::Boolean << 2;
    QTest::newRow("yesno") << "YESNO" << DataType::Boolean << 2;
    QTest::newRow("boolean") << "BOOLEAN" << DataType::Boolean << 2;
    QTest::newRow("no declared type") << "" << DataType::Empty << 0;
}

void TstDbValues::declaredTypes()
{
    QFETCH(QString, decl);
    QFETCH(DataType, type);
    QFETCH(int, size);
    // No row expects -1, so a call that leaves the size unwritten fails, even in the row without a
    // declared type, which expects 0.
    int actualSize = -1;
    QCOMPARE(db::dataTypeFromDecl(decl, &actualSize), type);
    QCOMPARE(actualSize, size);
}

// The type of the stored value counts as much as the value: text for dates and texts, qlonglong
// for integers and yes/no, double for Double and Currency.
void TstDbValues::writeConversion_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<DataType>("type");
    QTest::addColumn<QVariant>("stored");

    // A default-constructed QVariant is invalid, and that is how these rows write null, both as
    // input and as expected result.
    const QVariant null;
    // Dates, as the original provider read user text.
    QTest::newRow("year-month") << QVariant("1990-03") << DataType::Date << QVariant("1990-03-01");
    QTest::newRow("unpadded") << QVariant("1990-3-5") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("slashes") << QVariant("1990/03/05") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("dots") << QVariant("1990.03.05") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("chinese year-month") << QVariant("1990年3月") << DataType::Date << QVariant("1990-03-01");
    QTest::newRow("chinese full") << QVariant("1990年03月05日") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("with time") << QVariant("1990-03-05 10:20:30") << DataType::Date << QVariant("1990-03-05 10:20:30");
    // A time of 00:00:00 is dropped, so a date typed with midnight is stored as the same text as
    // the plain date. Any other time in these rows is kept after a blank.
    QTest::newRow("midnight is a date") << QVariant("1990-03-05 00:00:00") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("padded blanks") << QVariant(" 1990-03-05 ") << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("QDate") << QVariant(QDate(1990, 3, 5)) << DataType::Date << QVariant("1990-03-05");
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30))) << DataType::Date
                               << QVariant("1990-03-05 10:20:30");
    // Empty input for a date or a number means null and is not an error. For a text column the
    // empty text stays a value, as a later row checks.
    QTest::newRow("empty date") << QVariant("") << DataType::Date << null;
    QTest::newRow("null date") << null << DataType::Date << null;
    // Numbers.
    QTest::newRow("double text") << QVariant("12.5") << DataType::Double << QVariant(12.5);
    QTest::newRow("empty number") << QVariant("") << DataType::Double << null;
    QTest::newRow("blank number") << QVariant("  ") << DataType::Integer << null;
    QTest::newRow("integer text") << QVariant(" 42 ") << DataType::Integer << QVariant(qlonglong(42));
    // The two ties tell the rounding rule apart. 12.5 goes down to 12, where rounding halves up
    // would give 13, and 13.5 goes up to 14, where cutting off would give 13.
    QTest::newRow("half to even") << QVariant("12.5") << DataType::Integer << QVariant(qlonglong(12));
    QTest::newRow("half to even up") << QVariant(13.5) << DataType::SmallInt << QVariant(qlonglong(14));
    // Currency keeps four decimals: 1.234567 becomes 1.2346.
    QTest::newRow("currency rounds") << QVariant(1.234567) << DataType::Currency << QVariant(1.2346);
    // Yes/no.
    QTest::newRow("true") << QVariant(true) << DataType::Boolean << QVariant(qlonglong(1));
    QTest::newRow("false") << QVariant(false) << DataType::Boolean << QVariant(qlonglong(0));
    QTest::newRow("'1'") << QVariant("1") << DataType::Boolean << QVariant(qlonglong(1));
    QTest::newRow("'0'") << QVariant("0") << DataType::Boolean << QVariant(qlonglong(0));
    QTest::newRow("'True'") << QVariant("True") << DataType::Boolean << QVariant(qlonglong(1));
    QTest::newRow("'False'") << QVariant("False") << DataType::Boolean << QVariant(qlonglong(0));
    // A true value may arrive as -1 but is stored as 1, so stored yes/no values stay uniform.
    QTest::newRow("-1") << QVariant(-1) << DataType::Boolean << QVariant(qlonglong(1));
    // Texts keep the empty text apart from null.
    QTest::newRow("empty text") << QVariant("") << DataType::VarWChar << QVariant("");
    QTest::newRow("date into text") << QVariant(QDate(1990, 3, 5)) << DataType::VarWChar << QVariant("1990-03-05");
}

void TstDbValues::writeConversion()
{
    QFETCH(QVariant, value);
    QFETCH(DataType, type);
    QFETCH(QVariant, stored);
    const QVariant actual = db::toStorage(value, type, QStringLiteral("A0106"));
    // Validity is compared first because a null row has no type or value worth comparing. The type
    // comes before the value because QVariant treats an int 12 and a qlonglong 12 as equal, which
    // would hide a wrong storage type.
    QCOMPARE(actual.isValid(), stored.isValid());
    if (stored.isValid()) {
        QCOMPARE(actual.typeId(), stored.typeId());
        QCOMPARE(actual, stored);
    }
}

// Each value here must raise DbError; storing a corrected or shortened value would also fail the
// test.
void TstDbValues::writeRefusal_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<DataType>("type");

    QTest::newRow("month 13") << QVariant("1990-13") << DataType::Date;
    QTest::newRow("letters as date") << QVariant("abc") << DataType::Date;
    QTest::newRow("february 30") << QVariant("1990-02-30") << DataType::Date;
    // A year alone is refused although year and month are accepted, with the day then set to 1.
    QTest::newRow("year alone") << QVariant("1990") << DataType::Date;
    QTest::newRow("trailing junk") << QVariant("1990-03-05x") << DataType::Date;
    QTest::newRow("letters as number") << QVariant("abc") << DataType::Double;
    QTest::newRow("letters as integer") << QVariant("12a") << DataType::Integer;
    // 40000 is above 32767, the largest 16-bit value. The next row does the same for 32 bits, with
    // 3000000000 against 2147483647.
    QTest::newRow("smallint overflow") << QVariant(40000) << DataType::SmallInt;
    QTest::newRow("integer overflow") << QVariant(qlonglong(3000000000LL)) << DataType::Integer;
    QTest::newRow("letters as yes/no") << QVariant("maybe") << DataType::Boolean;
}

void TstDbValues::writeRefusal()
{
    QFETCH(QVariant, value);
    QFETCH(DataType, type);
    try {
        const QVariant stored = db::toStorage(value, type, QStringLiteral("A0106"));
        // Reached when the call returned without throwing. QFAIL leaves the test function, and its
        // message shows what would have been stored.
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(stored.toString())));
    } catch (const db::DbError& e) {
        // The column name passed in has to appear in the message, so that a user can tell which
        // field was refused.
        QVERIFY2(e.description().contains(QLatin1String("A0106")), qPrintable(e.description()));
    }
}

// This overload of toStorage takes the name, type and size from a ColumnInfo, so the length limit
// applies here.
void TstDbValues::textSizeIsEnforced()
{
    db::ColumnInfo c;
    c.name = QStringLiteral("A0101");
    c.type = DataType::VarWChar;
    c.definedSize = 4;
    // The limit counts characters, not UTF-8 bytes: these four characters take twelve bytes in
    // UTF-8 and still fit a size of 4. A fifth one is refused.
    QCOMPARE(db::toStorage(QStringLiteral("张三李四"), c), QVariant(QStringLiteral("张三李四")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::toStorage(QStringLiteral("张三李四五"), c));
}

void TstDbValues::readTyping_data()
{
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<DataType>("type");
    QTest::addColumn<QVariant>("typed");

    // The text decides the type: without a time it reads as QDate, with a time as QDateTime.
    QTest::newRow("pure date") << QVariant("1990-03-05") << DataType::Date << QVariant(QDate(1990, 3, 5));
    QTest::newRow("date with time") << QVariant("1990-03-05 10:20:30") << DataType::Date
                                    << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30)));
    QTest::newRow("yes") << QVariant(qlonglong(1)) << DataType::Boolean << QVariant(true);
    QTest::newRow("no") << QVariant(qlonglong(0)) << DataType::Boolean << QVariant(false);
    QTest::newRow("smallint") << QVariant(qlonglong(7)) << DataType::SmallInt << QVariant(7);
    QTest::newRow("double from integer") << QVariant(qlonglong(7)) << DataType::Double << QVariant(7.0);
    QTest::newRow("text from number") << QVariant(qlonglong(7)) << DataType::VarWChar << QVariant("7");
    // A whole amount a double cannot hold exactly keeps every digit.
    QTest::newRow("largest exact amount") << QVariant(qlonglong(9007199254740992LL)) << DataType::Currency
                                          << QVariant(9007199254740992.0);
    // A double holds whole numbers exactly up to 2^53, which is 9007199254740992. One more would
    // round to a neighbour, so the value stays a qlonglong even in a Currency column.
    QTest::newRow("amount beyond a double") << QVariant(qlonglong(9007199254740993LL)) << DataType::Currency
                                            << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("negative beyond a double") << QVariant(qlonglong(-9223372036854775807LL)) << DataType::Double
                                              << QVariant(qlonglong(-9223372036854775807LL));
    QTest::newRow("empty text") << QVariant("") << DataType::VarWChar << QVariant("");
    // Reading is more lenient than writing. Text that is no date comes back as it is, while
    // toStorage throws for such text.
    QTest::newRow("unreadable date stays text") << QVariant("soon") << DataType::Date << QVariant("soon");
}

void TstDbValues::readTyping()
{
    QFETCH(QVariant, raw);
    QFETCH(DataType, type);
    QFETCH(QVariant, typed);
    const QVariant actual = db::fromStorage(raw, type);
    // The type is compared first, since a qlonglong 7 that was not converted would still equal the
    // expected int 7.
    QCOMPARE(actual.typeId(), typed.typeId());
    QCOMPARE(actual, typed);
}

void TstDbValues::formatPatterns_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    const QVariant d(QDate(1990, 3, 5));
    QTest::newRow("yyyy-mm-dd") << d << "yyyy-mm-dd" << "1990-03-05";
    QTest::newRow("yyyy-MM-dd") << d << "yyyy-MM-dd" << "1990-03-05";
    // Characters that are not pattern letters are copied into the result.
    QTest::newRow("yyyy年mm月") << d << "yyyy年mm月" << "1990年03月";
    QTest::newRow("yyyy年mm月dd日") << d << "yyyy年mm月dd日" << "1990年03月05日";
    QTest::newRow("yyyy.mm") << d << "yyyy.mm" << "1990.03";
    QTest::newRow("yyyy.MM.dd") << d << "yyyy.MM.dd" << "1990.03.05";
    QTest::newRow("yyyymmdd") << d << "yyyymmdd" << "19900305";
    QTest::newRow("yyyy") << d << "yyyy" << "1990";
    // Here mm stands for two things: the month 03 after the year, and the minutes 07 after hh. The
    // position decides, not the case of the letters.
    QTest::newRow("minutes after hours") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 7, 9))) << "yyyy-mm-dd hh:mm:ss"
                                         << "1990-03-05 10:07:09";
    // Text is parsed before it is formatted, so the unpadded 1990-3-5 gives 1990-03. Text that
    // cannot be parsed comes back unchanged, and null gives an empty text.
    QTest::newRow("stored text") << QVariant("1990-3-5") << "yyyy-mm" << "1990-03";
    QTest::newRow("not a date") << QVariant("abc") << "yyyy-mm" << "abc";
    QTest::newRow("null") << QVariant() << "yyyy-mm" << "";
}

void TstDbValues::formatPatterns()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(db::formatDate(value, pattern), text);
}

// No application object is created, which is enough for plain conversion functions.
QTEST_APPLESS_MAIN(TstDbValues)
#include "tst_db_values.moc"
