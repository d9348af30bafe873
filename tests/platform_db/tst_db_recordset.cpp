// Recordset: typed snapshot, cursor and notifications, sorting, write-back.

#include "DbFixture.h"
#include "db/Recordset.h"

#include <QtTest>

using dbtest::Db;
using db::DataType;
using db::LockType;
using db::MoveReason;
using db::Recordset;

Q_DECLARE_METATYPE(db::DataType)

namespace {

// The values of one column over the whole recordset, in its order, as text ("<null>" for null).
QStringList columnText(Recordset& rs, const QString& field)
{
    QStringList out;
    if (rs.RecordCount() == 0)
        return out;
    rs.MoveFirst();
    while (!rs.Eof()) {
        const QVariant v = rs.value(field);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rs.MoveNext();
    }
    return out;
}

QStringList queryText(db::Connection& conn, const QString& sql)
{
    Recordset rs;
    rs.Open(sql, conn);
    return columnText(rs, rs.Fields(0).Name());
}

} // namespace

class TstDbRecordset : public QObject {
    Q_OBJECT

private slots:
    void typedReads_data();
    void typedReads();
    void expressionColumnsTakeTheStorageClass();
    void fieldsByNameIgnoreCase_data();
    void fieldsByNameIgnoreCase();
    void sharedColumnNamesAreQualified();
    void cursorWalk();
    void emptyRecordset();
    void refusedMoveKeepsPosition_data();
    void refusedMoveKeepsPosition();
    void moveCompleteFollowsEveryMove();
    void sort_data();
    void sort();
    void writeBack_data();
    void writeBack();
    void writtenDatesAreConverted_data();
    void writtenDatesAreConverted();
    void deleteOneOfTwoEqualRows();
    void changedRowCannotBeLocated();
    void readOnlyRefusesWrites();
    void cancelUpdateDropsNewRow();
    void movingOffAnEditWritesIt();
    void requeryKeepsPositionAndSort();
};

void TstDbRecordset::typedReads_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<DataType>("type");

    const QVariant null;
    QTest::newRow("date") << 1 << "c_date" << QVariant(QDate(1990, 3, 5)) << DataType::Date;
    QTest::newRow("date and time") << 2 << "c_date" << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30))) << DataType::Date;
    QTest::newRow("text") << 1 << "c_text" << QVariant(QStringLiteral("abc")) << DataType::VarWChar;
    QTest::newRow("empty text") << 2 << "c_text" << QVariant(QStringLiteral("")) << DataType::VarWChar;
    QTest::newRow("null text") << 3 << "c_text" << null << DataType::VarWChar;
    QTest::newRow("memo") << 1 << "c_memo" << QVariant(QStringLiteral("long text")) << DataType::LongVarWChar;
    QTest::newRow("empty memo") << 2 << "c_memo" << QVariant(QStringLiteral("")) << DataType::LongVarWChar;
    QTest::newRow("smallint") << 1 << "c_small" << QVariant(7) << DataType::SmallInt;
    QTest::newRow("integer") << 1 << "c_int" << QVariant(70000) << DataType::Integer;
    QTest::newRow("long") << 1 << "c_long" << QVariant(123456) << DataType::Integer;
    QTest::newRow("null integer") << 2 << "c_int" << null << DataType::Integer;
    QTest::newRow("double") << 1 << "c_double" << QVariant(1.5) << DataType::Double;
    QTest::newRow("float") << 1 << "c_float" << QVariant(2.25) << DataType::Double;
    QTest::newRow("currency") << 1 << "c_money" << QVariant(12.3456) << DataType::Currency;
    QTest::newRow("decimal") << 1 << "c_dec" << QVariant(3.14) << DataType::Numeric;
    QTest::newRow("bit") << 1 << "c_bit" << QVariant(true) << DataType::Boolean;
    QTest::newRow("yesno") << 1 << "c_yesno" << QVariant(false) << DataType::Boolean;
    QTest::newRow("null yesno") << 2 << "c_yesno" << null << DataType::Boolean;
}

void TstDbRecordset::typedReads()
{
    QFETCH(int, id);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    QFETCH(DataType, type);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_Types WHERE id = ?"), d.conn, LockType::ReadOnly, {id});
    QCOMPARE(rs.RecordCount(), 1);
    const QVariant v = rs.Fields(column).Value();
    QCOMPARE(rs.Fields(column).Type(), type);
    QCOMPARE(v.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(v.typeId(), expected.typeId());
        QCOMPARE(v, expected);
    }
    QCOMPARE(rs.Fields(QStringLiteral("c_text")).DefinedSize(), 10);
}

void TstDbRecordset::expressionColumnsTakeTheStorageClass()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT count(*) AS n, avg(c_double) AS a, max(c_text) || 'x' AS t, "
                           "FORMAT_DATE(max(c_date), 'yyyy.mm') AS f FROM T_Types"), d.conn);
    QCOMPARE(rs.Fields(QStringLiteral("n")).Type(), DataType::Integer);
    QCOMPARE(rs.value(QStringLiteral("n")), QVariant(3));
    QCOMPARE(rs.Fields(QStringLiteral("a")).Type(), DataType::Double);
    QCOMPARE(rs.value(QStringLiteral("a")), QVariant(1.5));
    QCOMPARE(rs.value(QStringLiteral("t")), QVariant(QStringLiteral("abcx")));
    QCOMPARE(rs.value(QStringLiteral("f")), QVariant(QStringLiteral("1990.03")));
}

void TstDbRecordset::fieldsByNameIgnoreCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // -1: absent
    QTest::newRow("as declared") << "A0101" << 1;
    QTest::newRow("lower") << "a0101" << 1;
    QTest::newRow("alias other case") << "SORTKEY" << 4;
    QTest::newRow("absent") << "A0102" << -1;
    QTest::newRow("table-qualified unknown") << "People.A0101" << -1;
}

void TstDbRecordset::fieldsByNameIgnoreCase()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A00, A0101, A0106, A0199, A0199 * 2 AS SortKey FROM People WHERE A00 = 'a'"), d.conn);
    QCOMPARE(rs.fieldIndex(name), index);
    if (index < 0) {
        QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Fields(name));
        return;
    }
    QCOMPARE(&rs.Fields(name), &rs.Fields(index));
    QCOMPARE(rs.Fields(name).Value(), rs.Fields(index).Value());
}

void TstDbRecordset::sharedColumnNamesAreQualified()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People INNER JOIN P02 ON People.A00 = P02.A00 WHERE 0"), d.conn);
    QCOMPARE(rs.Fields(0).Name(), QStringLiteral("People.A00"));
    QVERIFY(rs.hasField(QStringLiteral("p02.a00")));
    QVERIFY(rs.hasField(QStringLiteral("A00")));
    QCOMPARE(rs.Fields(QStringLiteral("P0203")).sourceTable(), QStringLiteral("P02"));
}

void TstDbRecordset::cursorWalk()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A00 FROM People ORDER BY A00"), d.conn);
    QCOMPARE(rs.RecordCount(), 5);
    QVERIFY(!rs.Bof());
    QCOMPARE(rs.AbsolutePosition(), 1);
    QVERIFY(rs.MoveLast());
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("e")));
    QVERIFY(rs.MoveNext());
    QVERIFY(rs.Eof());
    QCOMPARE(rs.AbsolutePosition(), 0);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value(0));
    QVERIFY(rs.MovePrevious());
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("e")));
    QVERIFY(rs.setAbsolutePosition(3));
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("c")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.setAbsolutePosition(6));
    QCOMPARE(rs.AbsolutePosition(), 3);
    rs.MoveFirst();
    QVERIFY(rs.MovePrevious());
    QVERIFY(rs.Bof());
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.MovePrevious());
}

void TstDbRecordset::emptyRecordset()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People WHERE A00 = ?"), d.conn, LockType::ReadOnly, {QStringLiteral("none")});
    QVERIFY(rs.Bof() && rs.Eof());
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(!rs.MoveFirst());
    QCOMPARE(rs.fieldCount(), 4);
    QCOMPARE(rs.Fields(QStringLiteral("A0106")).Type(), DataType::Date);
}

void TstDbRecordset::refusedMoveKeepsPosition_data()
{
    QTest::addColumn<int>("move"); // 0 next, 1 previous, 2 first, 3 last, 4 position, 5 add
    QTest::newRow("MoveNext") << 0;
    QTest::newRow("MovePrevious") << 1;
    QTest::newRow("MoveFirst") << 2;
    QTest::newRow("MoveLast") << 3;
    QTest::newRow("AbsolutePosition") << 4;
    QTest::newRow("AddNew") << 5;
}

void TstDbRecordset::refusedMoveKeepsPosition()
{
    QFETCH(int, move);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn, LockType::Optimistic);
    rs.setAbsolutePosition(3);
    rs.Fields(QStringLiteral("A0101")).setValue(QStringLiteral("edited"));
    int completed = 0;
    connect(&rs, &Recordset::willMove, this, [](MoveReason, bool* cancel) { *cancel = true; });
    connect(&rs, &Recordset::moveComplete, this, [&](MoveReason) { ++completed; });
    bool moved = true;
    switch (move) {
    case 0: moved = rs.MoveNext(); break;
    case 1: moved = rs.MovePrevious(); break;
    case 2: moved = rs.MoveFirst(); break;
    case 3: moved = rs.MoveLast(); break;
    case 4: moved = rs.setAbsolutePosition(1); break;
    case 5: moved = rs.AddNew(); break;
    }
    QVERIFY(!moved);
    QCOMPARE(completed, 0);
    QCOMPARE(rs.AbsolutePosition(), 3);
    QCOMPARE(rs.RecordCount(), 5);
    // The edit stays pending and unwritten.
    QVERIFY(rs.editing());
    QCOMPARE(rs.value(QStringLiteral("A0101")), QVariant(QStringLiteral("edited")));
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT A0101 FROM People WHERE A00 = 'c'")), QVariant(QStringLiteral("alpha")));
}

void TstDbRecordset::moveCompleteFollowsEveryMove()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn, LockType::Optimistic);
    QList<MoveReason> will, done;
    QStringList seen;
    connect(&rs, &Recordset::willMove, this, [&](MoveReason r, bool*) { will << r; });
    connect(&rs, &Recordset::moveComplete, this, [&](MoveReason r) {
        done << r;
        seen << (rs.Eof() || rs.Bof() ? QStringLiteral("-") : rs.value(QStringLiteral("A00")).toString());
    });
    rs.MoveNext();
    rs.MoveLast();
    rs.MovePrevious();
    rs.MoveFirst();
    rs.setAbsolutePosition(2);
    rs.AddNew();
    const QList<MoveReason> expected{MoveReason::MoveNext, MoveReason::MoveLast, MoveReason::MovePrevious,
                                     MoveReason::MoveFirst, MoveReason::Move, MoveReason::AddNew};
    QCOMPARE(will, expected);
    QCOMPARE(done, expected);
    QCOMPARE(seen, (QStringList{"b", "e", "d", "a", "b", ""}));
}

void TstDbRecordset::sort_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("text ascending, nulls first, case ignored, stable")
        << "A0101" << QStringList{"d", "b", "c", "a", "e"};
    QTest::newRow("text descending")
        << "A0101 DESC" << QStringList{"a", "e", "b", "c", "d"};
    QTest::newRow("two keys") << "A0101 ASC, A0199 DESC" << QStringList{"d", "c", "b", "e", "a"};
    QTest::newRow("date, other case, brackets") << "[a0106]" << QStringList{"b", "e", "c", "d", "a"};
    QTest::newRow("number descending") << "A0199 desc" << QStringList{"e", "d", "a", "c", "b"};
    QTest::newRow("empty restores query order") << "" << QStringList{"a", "b", "c", "d", "e"};
}

void TstDbRecordset::sort()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, keys);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn);
    rs.setSort(QStringLiteral("A0199 DESC"));
    rs.setSort(spec);
    QCOMPARE(rs.Sort(), spec);
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(columnText(rs, QStringLiteral("A00")), keys);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.setSort(QStringLiteral("Missing")));
}

void TstDbRecordset::writeBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("select");
    QTest::newRow("composite primary key") << "P02" << "SELECT A00, P0299, P0201, P0203 FROM P02 WHERE A00 = 'k1' ORDER BY P0299";
    QTest::newRow("no primary key") << "NoKey" << "SELECT name AS A00, n AS P0299, born AS P0201, name AS P0203 FROM NoKey";
    QTest::newRow("key not in snapshot") << "P02" << "SELECT P0201, P0203, P0299 FROM P02 ORDER BY P0299";
}

void TstDbRecordset::writeBack()
{
    QFETCH(QString, table);
    QFETCH(QString, select);
    Db d;
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
    const int rowsBefore = d.conn.scalar(count).toInt();
    Recordset rs;
    rs.Open(select, d.conn, LockType::Optimistic);
    const int visible = rs.RecordCount();

    // Update the second row.
    rs.setAbsolutePosition(2);
    const QVariant key = rs.value(QStringLiteral("P0299"));
    rs.Fields(QStringLiteral("P0201")).setValue(QStringLiteral("1999-9"));
    QCOMPARE(rs.value(QStringLiteral("P0201")), QVariant(QDate(1999, 9, 1)));
    rs.Update();
    QVERIFY(!rs.editing());
    QCOMPARE(rs.value(QStringLiteral("P0201")), QVariant(QDate(1999, 9, 1)));
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '1999-09-01'")
                               .arg(table, rs.Fields(QStringLiteral("P0201")).sourceColumn())).toInt(), 1);

    // Add a row with an apostrophe and Chinese text.
    QVERIFY(rs.AddNew());
    QVERIFY(rs.value(QStringLiteral("P0299")).isNull());
    if (rs.hasField(QStringLiteral("A00"))) {
        db::Field& a00 = rs.Fields(QStringLiteral("A00"));
        a00.setValue(a00.sourceColumn() == QLatin1String("A00") ? QStringLiteral("k1") : QStringLiteral("张三's"));
    }
    rs.Fields(QStringLiteral("P0299")).setValue(QStringLiteral("9"));
    rs.Fields(QStringLiteral("P0201")).setValue(QDate(2010, 10, 10));
    rs.Update();
    QCOMPARE(rs.RecordCount(), visible + 1);
    QCOMPARE(rs.AbsolutePosition(), visible + 1);
    QCOMPARE(rs.value(QStringLiteral("P0299")), QVariant(9));
    QCOMPARE(d.conn.scalar(count).toInt(), rowsBefore + 1);

    // Delete the updated row; the position stays until the next move.
    rs.setAbsolutePosition(2);
    QCOMPARE(rs.value(QStringLiteral("P0299")), key);
    rs.Delete();
    QCOMPARE(rs.RecordCount(), visible);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value(0));
    QVERIFY(rs.MoveNext());
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(d.conn.scalar(count).toInt(), rowsBefore);
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '1999-09-01'")
                               .arg(table, rs.Fields(QStringLiteral("P0201")).sourceColumn())).toInt(), 0);

    // A fresh snapshot agrees with the edited one.
    Recordset again;
    again.Open(select, d.conn);
    QStringList fresh = columnText(again, QStringLiteral("P0201"));
    QStringList edited = columnText(rs, QStringLiteral("P0201"));
    fresh.sort();
    edited.sort();
    QCOMPARE(fresh, edited);
}

void TstDbRecordset::writtenDatesAreConverted_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    QTest::newRow("year-month") << QVariant("1990-03") << QVariant("1990-03-01");
    QTest::newRow("unpadded") << QVariant("1990-3-5") << QVariant("1990-03-05");
    QTest::newRow("slashes") << QVariant("1990/03/05") << QVariant("1990-03-05");
    QTest::newRow("time") << QVariant("1990-03-05 10:20:30") << QVariant("1990-03-05 10:20:30");
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(1990, 3, 5), QTime(8, 0))) << QVariant("1990-03-05 08:00:00");
    QTest::newRow("empty is null") << QVariant("") << QVariant();
    QTest::newRow("month 13") << QVariant("1990-13") << QVariant(QStringLiteral("refused"));
    QTest::newRow("letters") << QVariant("abc") << QVariant(QStringLiteral("refused"));
}

void TstDbRecordset::writtenDatesAreConverted()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A00, A0106 FROM People WHERE A00 = 'a'"), d.conn, LockType::Optimistic);
    const QString read = QStringLiteral("SELECT A0106 FROM People WHERE A00 = 'a'");
    if (stored == QVariant(QStringLiteral("refused"))) {
        try {
            rs.Fields(QStringLiteral("a0106")).setValue(value);
            QFAIL("accepted");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description().contains(QLatin1String("A0106")), qPrintable(e.description()));
        }
        QVERIFY(!rs.editing());
        QCOMPARE(d.conn.scalar(read), QVariant(QStringLiteral("1990-01-01")));
        return;
    }
    rs.Fields(QStringLiteral("A0106")).setValue(value);
    rs.Update();
    QCOMPARE(d.conn.scalar(read), stored);
}

void TstDbRecordset::deleteOneOfTwoEqualRows()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM NoKey WHERE name = 'same'"), d.conn, LockType::Optimistic);
    QCOMPARE(rs.RecordCount(), 2);
    rs.Delete();
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM NoKey WHERE name = 'same'")).toInt(), 1);
    rs.MoveNext();
    rs.Fields(QStringLiteral("n")).setValue(5);
    rs.Update();
    QCOMPARE(queryText(d.conn, QStringLiteral("SELECT n FROM NoKey ORDER BY rowid")), (QStringList{"5", "2"}));
}

void TstDbRecordset::changedRowCannotBeLocated()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM NoKey WHERE name = 'other'"), d.conn, LockType::Optimistic);
    d.conn.Execute(QStringLiteral("UPDATE NoKey SET n = 3 WHERE name = 'other'"));
    rs.Fields(QStringLiteral("born")).setValue(QDate(2000, 1, 1));
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Update());
    QVERIFY(rs.editing());
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.MoveNext()); // the move writes, and fails the same way
    QCOMPARE(rs.AbsolutePosition(), 1);
    rs.CancelUpdate();
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Delete());
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT born FROM NoKey WHERE name = 'other'")), QVariant());
}

void TstDbRecordset::readOnlyRefusesWrites()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People"), d.conn);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Fields(QStringLiteral("A0101")).setValue(QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.AddNew());
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Delete());
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 5);
    Recordset expr;
    expr.Open(QStringLiteral("SELECT A00, A0199 * 2 AS twice FROM People"), d.conn, LockType::Optimistic);
    QVERIFY_THROWS_EXCEPTION(db::DbError, expr.Fields(QStringLiteral("twice")).setValue(4));
}

void TstDbRecordset::cancelUpdateDropsNewRow()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn, LockType::Optimistic);
    rs.setAbsolutePosition(2);
    rs.AddNew();
    rs.Fields(QStringLiteral("A00")).setValue(QStringLiteral("z"));
    rs.CancelUpdate();
    QCOMPARE(rs.RecordCount(), 5);
    QCOMPARE(rs.value(QStringLiteral("A00")), QVariant(QStringLiteral("b")));
    // A new row left without values is dropped by the next move.
    rs.AddNew();
    rs.MoveFirst();
    QCOMPARE(rs.RecordCount(), 5);
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 5);
}

void TstDbRecordset::movingOffAnEditWritesIt()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn, LockType::Optimistic);
    rs.Fields(QStringLiteral("A0199")).setValue(QStringLiteral("12.5"));
    QCOMPARE(rs.Fields(QStringLiteral("A0199")).OriginalValue(), QVariant(3));
    rs.MoveNext();
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT A0199 FROM People WHERE A00 = 'a'")), QVariant(qlonglong(12)));
    rs.AddNew();
    rs.Fields(QStringLiteral("A00")).setValue(QStringLiteral("O'Neil 王"));
    rs.MoveFirst();
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM People WHERE A00 = ?"), {QStringLiteral("O'Neil 王")}).toInt(), 1);
}

void TstDbRecordset::requeryKeepsPositionAndSort()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People WHERE A0199 > ?"), d.conn, LockType::ReadOnly, {1});
    rs.setSort(QStringLiteral("A0199 DESC"));
    rs.setAbsolutePosition(2);
    d.conn.Execute(QStringLiteral("UPDATE People SET A0199 = 10 WHERE A00 = 'b'"));
    rs.Requery();
    QCOMPARE(rs.RecordCount(), 5);
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(columnText(rs, QStringLiteral("A00")), (QStringList{"b", "e", "d", "a", "c"}));
}

QTEST_APPLESS_MAIN(TstDbRecordset)
#include "tst_db_recordset.moc"
