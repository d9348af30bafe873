// RowCursor: stepping a query's rows and reading columns in place.

#include "DbFixture.h"
#include "db/RowCursor.h"

#include <QtTest>

#include <cmath>
#include <limits>

using dbtest::Db;

// A cursor is built from a connection and a query, takes its values through bind(), moves with
// next() until that returns false, and is read by column index from 0 in between. The tests
// declare it after the Db, so its statement is released before the connection goes.
class TstDbRowCursor : public QObject {
    Q_OBJECT

private slots:
    void readsEachStorageClass_data();
    void readsEachStorageClass();
    void textIsUtf8BytesWithEmbeddedZeros();
    void columnsAreNamedAndCounted();
    void newBindingsStartOver();
    void resetKeepsBindings();
    void keptStatementsComeBackClean_data();
    void keptStatementsComeBackClean();
    void failures_data();
    void failures();
    void failedStepThrowsAndCursorRunsAgain();
    void closedConnectionIsRefused();
};

// One literal per row, read through every accessor.
void TstDbRowCursor::readsEachStorageClass_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("null");
    QTest::addColumn<qint64>("int64");
    QTest::addColumn<double>("real");
    QTest::addColumn<QByteArray>("text"); // as UTF-8; a null array for NULL
    QTest::addColumn<QVariant>("value");

    const qint64 big = std::numeric_limits<qint64>::max();
    QTest::newRow("integer") << "42" << false << qint64(42) << 42.0 << QByteArray("42") << QVariant(qlonglong(42));
    QTest::newRow("negative") << "-7" << false << qint64(-7) << -7.0 << QByteArray("-7") << QVariant(qlonglong(-7));
    // The largest integer has no exact double: double(big) rounds up to 9223372036854775808. The
    // integer and text readings must still show all digits.
    QTest::newRow("largest integer") << "9223372036854775807" << false << big << double(big)
                                     << QByteArray("9223372036854775807") << QVariant(qlonglong(big));
    // Reading a real as an integer cuts off the fraction, so 2.5 gives 2.
    QTest::newRow("real") << "2.5" << false << qint64(2) << 2.5 << QByteArray("2.5") << QVariant(2.5);
    QTest::newRow("text") << "'abc'" << false << qint64(0) << 0.0 << QByteArray("abc")
                          << QVariant(QStringLiteral("abc"));
    // The engine skips leading blanks and reads as far as the number goes, which gives 12. The
    // text keeps its blanks, and value() stays a string because the storage class is text.
    QTest::newRow("number as text") << "' 12 '" << false << qint64(12) << 12.0 << QByteArray(" 12 ")
                                    << QVariant(QStringLiteral(" 12 "));
    QTest::newRow("chinese") << "'张三'" << false << qint64(0) << 0.0 << QStringLiteral("张三").toUtf8()
                             << QVariant(QStringLiteral("张三"));
    QTest::newRow("empty text") << "''" << false << qint64(0) << 0.0 << QByteArray("") << QVariant(QString(""));
    // The three bytes spell ABC. They can be read as text, but value() returns a QByteArray, which
    // keeps a blob apart from a string.
    QTest::newRow("blob") << "x'414243'" << false << qint64(0) << 0.0 << QByteArray("ABC")
                          << QVariant(QByteArray("ABC"));
    // NULL reads as 0 through the numeric accessors, just like a real zero, so only isNull() or a
    // null text view tells them apart.
    QTest::newRow("null") << "NULL" << true << qint64(0) << 0.0 << QByteArray() << QVariant();
}

void TstDbRowCursor::readsEachStorageClass()
{
    QFETCH(QString, expression);
    QFETCH(bool, null);
    QFETCH(qint64, int64);
    QFETCH(double, real);
    QFETCH(QByteArray, text);
    QFETCH(QVariant, value);
    Db d;
    // Each accessor on a fresh row: reading a column as text may change
    // how the engine holds it.
    const QString sql = QStringLiteral("SELECT %1").arg(expression);
    // The cursor returned lives until the end of the statement that calls this, long enough for
    // one reading. qFatal stands in for QFAIL, whose plain return does not fit a lambda that
    // returns a value.
    const auto row = [&] {
        auto cursor = std::make_unique<db::RowCursor>(d.conn, sql);
        if (!cursor->next())
            qFatal("no row");
        return cursor;
    };
    QCOMPARE(row()->isNull(0), null);
    QCOMPARE(row()->int64(0), int64);
    QCOMPARE(row()->real(0), real);
    QCOMPARE(row()->value(0), value);
    QCOMPARE(row()->value(0).isNull(), null);
    // This one has a name because text() gives a view and not a copy: the cursor must outlive the
    // view, and the bytes are compared before next() is called again.
    const auto cursor = row();
    const QByteArrayView bytes = cursor->text(0);
    QCOMPARE(bytes.isNull(), text.isNull());
    QCOMPARE(bytes.toByteArray(), text);
    QVERIFY(!cursor->next());
}

void TstDbRowCursor::textIsUtf8BytesWithEmbeddedZeros()
{
    Db d;
    // Sizes come from the engine, not from a terminating zero.
    const QByteArray stored("a\0b", 3);
    // The cast stores the bytes as text without altering them, so the zero in the middle stays.
    // The value 9 in n marks the row for the query below.
    d.conn.Execute(QStringLiteral("INSERT INTO NoKey (name, n) VALUES (CAST(? AS TEXT), 9)"), {stored});
    db::RowCursor cursor(d.conn, QStringLiteral("SELECT name FROM NoKey WHERE n = 9"));
    QVERIFY(cursor.next());
    QCOMPARE(cursor.text(0).size(), 3);
    QCOMPARE(cursor.text(0).toByteArray(), stored);
}

void TstDbRowCursor::columnsAreNamedAndCounted()
{
    Db d;
    db::RowCursor cursor(d.conn, QStringLiteral("SELECT A00, A0101 AS 姓名, A0199 + 1 AS next FROM People"));
    // Count and names are known from the statement alone, before the first next(). A column
    // without an alias has its own name.
    QCOMPARE(cursor.columnCount(), 3);
    QCOMPARE(cursor.columnName(0), QStringLiteral("A00"));
    QCOMPARE(cursor.columnName(1), QStringLiteral("姓名"));
    QCOMPARE(cursor.columnName(2), QStringLiteral("next"));
}

void TstDbRowCursor::newBindingsStartOver()
{
    Db d;
    db::RowCursor cursor(d.conn, QStringLiteral("SELECT A00 FROM People WHERE A0101 = ? ORDER BY A00"));
    const auto keys = [&cursor](const QVariant& name) {
        // Binding also rewinds, so the lambda needs no reset() even when the last walk ended or
        // stopped half-way.
        cursor.bind({name});
        QStringList read;
        while (cursor.next())
            read << QString::fromUtf8(cursor.text(0));
        return read;
    };
    QCOMPARE(keys(QStringLiteral("alpha")), QStringList({"b", "c"}));
    QCOMPARE(keys(QStringLiteral("beta")), QStringList({"a", "e"}));
    // Left part-way: new values start at the first row of the new answer.
    cursor.bind({QStringLiteral("alpha")});
    QVERIFY(cursor.next());
    QCOMPARE(keys(QStringLiteral("BETA")), QStringList({"a", "e"}));
    // NULL matches nothing; the earlier value does not stick.
    QCOMPARE(keys(QVariant()), QStringList());
}

void TstDbRowCursor::resetKeepsBindings()
{
    Db d;
    db::RowCursor cursor(d.conn, QStringLiteral("SELECT n FROM NoKey WHERE name = ? ORDER BY rowid"));
    cursor.bind({QStringLiteral("same")});
    QVERIFY(cursor.next());
    QVERIFY(cursor.next());
    QVERIFY(!cursor.next());
    // Only the position goes back. If the bound name were lost too, the parameter would be NULL
    // and the second walk would find no row instead of two.
    cursor.reset();
    int rows = 0;
    while (cursor.next())
        ++rows;
    QCOMPARE(rows, 2);
}

// A cursor left part-way or with values bound gives its statement back
// clean (when kept) or drops it: the next user of the text sees neither.
void TstDbRowCursor::keptStatementsComeBackClean_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept") << true;
    QTest::newRow("once") << false;
}

void TstDbRowCursor::keptStatementsComeBackClean()
{
    QFETCH(bool, keep);
    Db d;
    const QString sql = QStringLiteral("SELECT name FROM NoKey WHERE n >= ? ORDER BY rowid DESC");
    const db::RowCursor::Reuse reuse = keep ? db::RowCursor::Reuse::Keep : db::RowCursor::Reuse::Once;
    // Taken as a base, since the fixture may already have left statements behind.
    const int keptBefore = d.conn.keptStatementCount();
    {
        db::RowCursor first(d.conn, sql, reuse);
        first.bind({2});
        QVERIFY(first.next());
        QCOMPARE(first.text(0).toByteArray(), QByteArray("other"));
        // A second user at the same time has a statement of its own.
        db::RowCursor second(d.conn, sql, reuse);
        second.bind({1});
        QVERIFY(second.next());
        QCOMPARE(second.text(0).toByteArray(), QByteArray("other"));
        QVERIFY(second.next());
        // The second cursor has moved to its second row by now. The first still stands on its own,
        // which it could not with a shared statement.
        QCOMPARE(first.value(0), QVariant(QStringLiteral("other")));
    }
    // One statement is kept per text.
    QCOMPARE(d.conn.keptStatementCount(), keep ? keptBefore + 1 : keptBefore);
    // Opened with the same text, so after the "kept" case it can get the statement the cursors
    // above have used.
    db::RowCursor again(d.conn, sql);
    // Unbound parameters are NULL: no row, whatever an earlier user bound.
    QVERIFY(!again.next());
    again.bind({1});
    int rows = 0;
    while (again.next())
        ++rows;
    QCOMPARE(rows, 3);
}

void TstDbRowCursor::failures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("words");

    QTest::newRow("no such table") << "SELECT x FROM Nowhere" << QVariantList() << "数据库中没有表 Nowhere";
    QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QVariantList() << "一次只能执行一条 SQL 语句。";
    QTest::newRow("too few values") << "SELECT ? + ?" << QVariantList({1}) << "参数个数不符";
    QTest::newRow("too many values") << "SELECT ?" << QVariantList({1, 2}) << "参数个数不符";
}

void TstDbRowCursor::failures()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, words);
    Db d;
    try {
        // Building the cursor and binding are both inside the try block, because a bad statement
        // and a wrong number of values need not fail at the same step.
        db::RowCursor cursor(d.conn, sql);
        cursor.bind(params);
        QFAIL("no error");
    } catch (const db::DbError& e) {
        QVERIFY2(e.description().contains(words), qPrintable(e.description()));
    }
}

void TstDbRowCursor::failedStepThrowsAndCursorRunsAgain()
{
    Db d;
    // abs() of the smallest integer overflows while the row is made.
    db::RowCursor cursor(d.conn, QStringLiteral("SELECT abs(?)"));
    // The smallest value is -9223372036854775808, and its positive counterpart is one more than a
    // 64-bit integer can hold. Binding it is fine; the error comes only from next().
    cursor.bind({qlonglong(std::numeric_limits<qint64>::min())});
    QVERIFY_THROWS_EXCEPTION(db::DbError, cursor.next());
    // A new bind() is enough to use the cursor again after the failed step.
    cursor.bind({qlonglong(-5)});
    QVERIFY(cursor.next());
    QCOMPARE(cursor.int64(0), qint64(5));
    QVERIFY(!cursor.next());
}

void TstDbRowCursor::closedConnectionIsRefused()
{
    // Never opened, so building a cursor must throw, whether the statement would be kept or used
    // once.
    db::Connection closed;
    for (const db::RowCursor::Reuse reuse : {db::RowCursor::Reuse::Keep, db::RowCursor::Reuse::Once})
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::RowCursor(closed, QStringLiteral("SELECT 1"), reuse));
}

// Unlike the APPLESS variant this creates a QCoreApplication, but no GUI.
QTEST_GUILESS_MAIN(TstDbRowCursor)
#include "tst_db_row_cursor.moc"
