// Recordset: typed snapshot, cursor and notifications, sorting.

#include "DbFixture.h"
#include "db/Recordset.h"

#include <QtTest>

using dbtest::Db;
using db::DataType;
using db::MoveReason;
using db::Recordset;

// Lets a DataType travel inside a QVariant, which is how addColumn and QFETCH carry test data. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(db::DataType)

namespace {

// The values of one column over the whole recordset, in its order, as text ("<null>" for null).
QStringList columnText(Recordset& rs, const QString& field)
{
    // The walk uses the recordset's own cursor and leaves it past the last row. Tests that check
    // AbsolutePosition() have to do so before they call this.
    QStringList out;
    if (rs.RecordCount() == 0)
        return out;
    rs.MoveFirst();
    while (!rs.Eof()) {
        const QVariant v = rs.value(field);
        // Null gets a text of its own, as toString() would make it look like an empty string.
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rs.MoveNext();
    }
    return out;
}

} // namespace

// Most tests read People in the order of A00, whose keys run from 'a' to 'e', so a key tells the
// position: 'c' is 3. Each test declares its Db before the Recordset, so the recordset is
// destroyed while the connection still exists.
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
    // One column can give two kinds of value: a QDate when the stored text has no time, a
    // QDateTime when it has one. The field's type is Date in both cases.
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
    // The declared names DOUBLE and FLOAT style columns aside, the value here and in the money and
    // decimal rows is a plain double; only the field's type tells Currency and Numeric apart.
    QTest::newRow("double") << 1 << "c_double" << QVariant(1.5) << DataType::Double;
    QTest::newRow("float") << 1 << "c_float" << QVariant(2.25) << DataType::Double;
    QTest::newRow("currency") << 1 << "c_money" << QVariant(12.3456) << DataType::Currency;
    QTest::newRow("decimal") << 1 << "c_dec" << QVariant(3.14) << DataType::Numeric;
    QTest::newRow("bit") << 1 << "c_bit" << QVariant(true) << DataType::Boolean;
    QTest::newRow("yesno") << 1 << "c_yesno" << QVariant(false) << DataType::Boolean;
    // A missing yes/no stays null and does not turn into false.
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
    rs.Open(QStringLiteral("SELECT * FROM T_Types WHERE id = ?"), d.conn, {id});
    QCOMPARE(rs.RecordCount(), 1);
    const QVariant v = rs.Fields(column).Value();
    QCOMPARE(rs.Fields(column).Type(), type);
    QCOMPARE(v.isNull(), expected.isNull());
    if (!expected.isNull()) {
        // The types are compared first because QVariant's == converts between numbers: an int 7
        // equals a double 7.0, so a wrong type would go unnoticed.
        QCOMPARE(v.typeId(), expected.typeId());
        QCOMPARE(v, expected);
    }
    // The size is that of the column's declaration. It is 10 for all rows, also where the text is
    // empty or null.
    QCOMPARE(rs.Fields(QStringLiteral("c_text")).DefinedSize(), 10);
}

void TstDbRecordset::expressionColumnsTakeTheStorageClass()
{
    Db d;
    Recordset rs;
    // Computed columns have no declared type, so it has to come from the value the engine
    // delivers. max(c_text) is 'abc', which gives 'abcx'; FORMAT_DATE returns text, so "1990.03"
    // must not be read as a date or a number.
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
    // Indexes start at 0 and an alias counts like a column name: SortKey is the fifth column,
    // hence 4.
    QTest::newRow("alias other case") << "SORTKEY" << 4;
    QTest::newRow("absent") << "A0102" << -1;
    // A name with its table in front is known only when two columns share the bare name, as in the
    // join test below. Here A0101 occurs once.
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
        // The two lookups report an unknown name differently: fieldIndex() returns -1, Fields()
        // throws.
        QVERIFY_THROWS_EXCEPTION(db::DbError, rs.Fields(name));
        return;
    }
    // Comparing addresses shows that name and index lead to the same field object, not to equal
    // copies.
    QCOMPARE(&rs.Fields(name), &rs.Fields(index));
    QCOMPARE(rs.Fields(name).Value(), rs.Fields(index).Value());
}

void TstDbRecordset::sharedColumnNamesAreQualified()
{
    Db d;
    Recordset rs;
    // WHERE 0 yields no rows, as only the column names matter here. A00 occurs in both tables, so
    // the fields are called People.A00 and P02.A00, while the bare A00 still finds a field.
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
    // Positions count from 1, and Open already stands on the first row. Past the end the position
    // is 0.
    QCOMPARE(rs.AbsolutePosition(), 1);
    QVERIFY(rs.MoveLast());
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("e")));
    // Stepping off the last row succeeds once and reaches Eof. Only a further MoveNext() throws,
    // and so does reading a value there.
    QVERIFY(rs.MoveNext());
    QVERIFY(rs.Eof());
    QCOMPARE(rs.AbsolutePosition(), 0);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value(0));
    // From Eof one step back lands on the last row, not on the one before it.
    QVERIFY(rs.MovePrevious());
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("e")));
    QVERIFY(rs.setAbsolutePosition(3));
    QCOMPARE(rs.value(0), QVariant(QStringLiteral("c")));
    // With five rows, 6 is out of range. The call throws and the cursor stays at 3.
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
    rs.Open(QStringLiteral("SELECT * FROM People WHERE A00 = ?"), d.conn, {QStringLiteral("none")});
    // With no rows both ends are true at once, and MoveFirst() answers false without throwing.
    // Names and types are known all the same, because they come from the columns and not from a
    // row.
    QVERIFY(rs.Bof() && rs.Eof());
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(!rs.MoveFirst());
    QCOMPARE(rs.fieldCount(), 4);
    QCOMPARE(rs.Fields(QStringLiteral("A0106")).Type(), DataType::Date);
}

void TstDbRecordset::refusedMoveKeepsPosition_data()
{
    QTest::addColumn<int>("move"); // 0 next, 1 previous, 2 first, 3 last, 4 position
    QTest::newRow("MoveNext") << 0;
    QTest::newRow("MovePrevious") << 1;
    QTest::newRow("MoveFirst") << 2;
    QTest::newRow("MoveLast") << 3;
    QTest::newRow("AbsolutePosition") << 4;
}

void TstDbRecordset::refusedMoveKeepsPosition()
{
    QFETCH(int, move);
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn);
    // This has to come before the handlers are connected, since the first one would refuse it too.
    rs.setAbsolutePosition(3);
    int completed = 0;
    connect(&rs, &Recordset::willMove, this, [](MoveReason, bool* cancel) { *cancel = true; });
    connect(&rs, &Recordset::moveComplete, this, [&](MoveReason) { ++completed; });
    // Starts as true, so a move number without a case in the switch fails the test and does not
    // pass as a refusal.
    bool moved = true;
    switch (move) {
    case 0: moved = rs.MoveNext(); break;
    case 1: moved = rs.MovePrevious(); break;
    case 2: moved = rs.MoveFirst(); break;
    case 3: moved = rs.MoveLast(); break;
    case 4: moved = rs.setAbsolutePosition(1); break;
    }
    QVERIFY(!moved);
    QCOMPARE(completed, 0);
    QCOMPARE(rs.AbsolutePosition(), 3);
    QCOMPARE(rs.RecordCount(), 5);
    QCOMPARE(rs.value(QStringLiteral("A00")), QVariant(QStringLiteral("c")));
}

void TstDbRecordset::moveCompleteFollowsEveryMove()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People ORDER BY A00"), d.conn);
    QList<MoveReason> will, done;
    QStringList seen;
    // The handler leaves the cancel flag alone, so the moves go ahead.
    connect(&rs, &Recordset::willMove, this, [&](MoveReason r, bool*) { will << r; });
    connect(&rs, &Recordset::moveComplete, this, [&](MoveReason r) {
        done << r;
        // Reading the key inside the handler shows that the cursor already stands on the new row
        // when moveComplete is sent. At either end value() would throw, hence the dash.
        seen << (rs.Eof() || rs.Bof() ? QStringLiteral("-") : rs.value(QStringLiteral("A00")).toString());
    });
    rs.MoveNext();
    rs.MoveLast();
    rs.MovePrevious();
    rs.MoveFirst();
    rs.setAbsolutePosition(2);
    const QList<MoveReason> expected{MoveReason::MoveNext, MoveReason::MoveLast, MoveReason::MovePrevious,
                                     MoveReason::MoveFirst, MoveReason::Move};
    QCOMPARE(will, expected);
    QCOMPARE(done, expected);
    // From 'a' the walk goes next to 'b', last to 'e', back to 'd', first to 'a' and to position
    // 2, 'b'.
    QCOMPARE(seen, (QStringList{"b", "e", "d", "a", "b"}));
}

void TstDbRecordset::sort_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("keys");
    // 'd' has no name and comes first; 'b' and 'c' share one name, 'a' and 'e' another. Rows with
    // equal keys keep the order of the query.
    QTest::newRow("text ascending, nulls first, case ignored, stable")
        << "A0101" << QStringList{"d", "b", "c", "a", "e"};
    // Descending turns the groups round but not the rows within them: it is a, e and not e, a.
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
    // An earlier sort shows whether the next one starts from the query's order. This one gives e,
    // d, a, c, b; sorting that by A0101 would give d, c, b, e, a instead of the expected d, b, c,
    // a, e.
    rs.setSort(QStringLiteral("A0199 DESC"));
    rs.setSort(spec);
    QCOMPARE(rs.Sort(), spec);
    // Sorting puts the cursor back on the first row.
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(columnText(rs, QStringLiteral("A00")), keys);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rs.setSort(QStringLiteral("Missing")));
}

void TstDbRecordset::requeryKeepsPositionAndSort()
{
    Db d;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People WHERE A0199 > ?"), d.conn, {1});
    rs.setSort(QStringLiteral("A0199 DESC"));
    rs.setAbsolutePosition(2);
    // Raising 'b' to 10 moves it to the top. Position 2 was 'd' before and is 'e' after the
    // requery: the position is kept as a number and does not follow the row.
    d.conn.Execute(QStringLiteral("UPDATE People SET A0199 = 10 WHERE A00 = 'b'"));
    // Runs the query again with the value 1 bound at Open and then applies the sort again.
    rs.Requery();
    QCOMPARE(rs.RecordCount(), 5);
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(columnText(rs, QStringLiteral("A00")), (QStringList{"b", "e", "d", "a", "c"}));
}

// The signals here call their handlers directly within one thread, so no event loop is needed.
QTEST_APPLESS_MAIN(TstDbRecordset)
#include "tst_db_recordset.moc"
