// The list model over a query and the key lists bound into statements.
#include "core/KeyLists.h"
#include "core/Keys.h"
#include "core/RecordsetModel.h"
#include "db/Recordset.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using corv::RecordsetModel;
using corv::TextKind;

namespace {

// The first two keys hold digits only. The third has letters, so its upper-case form differs and
// can show that keys compare without regard to case.
const QString kK1 = QStringLiteral("11111111-1111-1111-1111-111111111111");
const QString kK2 = QStringLiteral("22222222-2222-2222-2222-222222222222");
const QString kK3 = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// A key of the minted shape made from a number.
QString keyOf(int n)
{
    // Zeros fill the number up to the twelve digits of the last group: 7 becomes
    // 00000000-0000-0000-0000-000000000007.
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A fresh database with three rows in its own temporary folder. The folder is declared before the
// connection, so the connection is destroyed before the folder that holds its file.
struct Db {
    QTemporaryDir dir;
    db::Connection conn;
    Db()
    {
        conn.Open(dir.filePath(QStringLiteral("t.mdb")), false);
        // Does not wait for the disk to confirm writes; a database that lives for one test needs
        // no protection against a power failure.
        conn.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        conn.executeScript(QStringLiteral(
            "BEGIN;"
            "CREATE TABLE A01 (A00 VARCHAR(36) PRIMARY KEY COLLATE NOCASE, A0101 VARCHAR(20) COLLATE NOCASE,"
            " A0136 VARCHAR(2), A0107 DATETIME, A0199 INTEGER);"
            "INSERT INTO A01 VALUES ('%1', '张三', '01', '1990-03-05', 2), ('%2', '李四', '06', NULL, 1),"
            " ('%3', NULL, '03', '1980-01-01', 3);"
            "COMMIT;")
                                   .arg(kK1, kK2, kK3));
    }
};

} // namespace

class TestCoreLists : public QObject {
    Q_OBJECT

private slots:
    void modelShowsColumnsAndCarriesKeysAndCategories()
    {
        Db d;
        RecordsetModel model;
        // Every change below is also checked against the model contract.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({{QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed},
                          {QStringLiteral("出生"), QStringLiteral("A0107"), TextKind::Date}});
        model.setCategoryField(QStringLiteral("A0136"));
        // Sorting by A0199 changes the stored order: row 0 is key 2, row 1 is key 1 and row 2 is
        // key 3. The row numbers below rely on this.
        model.load(d.conn, QStringLiteral("select * from A01 order by A0199"));

        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("李四"));
        QCOMPARE(model.index(0, 1).data().toString(), QString()); // an empty date shows nothing
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("1990-03-05"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral(" ")); // trimmed text: one blank when empty
        // Key and category on every cell, whatever the captions say.
        QCOMPARE(model.index(0, 1).data(RecordsetModel::KeyRole).toString(), kK2);
        QCOMPARE(model.index(0, 1).data(RecordsetModel::CategoryRole).toString(), QStringLiteral("06"));
        QCOMPARE(model.categoryAt(1).toString(), QStringLiteral("01"));
        // Fields not shown are kept.
        QCOMPARE(model.value(2, QStringLiteral("a0199")).toInt(), 3);
        // Row 7 lies beyond the three rows: the answer is an invalid variant, not a failure.
        QVERIFY(!model.value(7, QStringLiteral("A0199")).isValid());
        QCOMPARE(model.rowOfKey(kK3.toUpper()), 2);
        QCOMPARE(model.rowOfKey(QStringLiteral("nothing")), -1);

        model.setCategoryField(QString());
        model.setFixedCategory(QStringLiteral("06"));
        QCOMPARE(model.categoryAt(0).toString(), QStringLiteral("06"));

        // Reloading with other columns, then emptying, keeps the contract.
        model.setColumns({{QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed}});
        // The condition leaves the rows with 2 and 3. The second load must replace the earlier
        // rows, so the count is 2 and not 5.
        model.load(d.conn, QStringLiteral("select * from A01 where A0199 > 1"));
        QCOMPARE(model.rowCount(), 2);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void modelWithoutColumnsShowsEveryField()
    {
        Db d;
        db::Recordset rs;
        rs.Open(QStringLiteral("select A0101, A0199 from A01 order by A0199 desc"), d.conn);
        // Starts away from the first row, so the position check below proves that load returns
        // there. The counter is connected after this move, so that only moves made by load can
        // count.
        rs.MoveLast();
        int moves = 0;
        connect(&rs, &db::Recordset::moveComplete, this, [&] { ++moves; });
        RecordsetModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.load(rs);
        QCOMPARE(moves, 0);                  // copied without notifications
        QCOMPARE(rs.AbsolutePosition(), 1);  // and left on the first row
        QCOMPARE(model.columnCount(), 2);
        // Without set columns the captions are the field names in the order of the select list;
        // the descending sort puts 3 in the first row.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("A0199"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("3"));
        QVERIFY(model.keyAt(0).isEmpty()); // no key field in this query
    }

    // A list of any length is one parameter, its keys in order.
    void keyListParameter_data()
    {
        QTest::addColumn<int>("keys");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("five hundred") << 500;
        QTest::newRow("beyond a statement's parameters") << 1200;
    }

    void keyListParameter()
    {
        QFETCH(int, keys);
        QStringList list;
        for (int i = 0; i < keys; ++i)
            list.append(keyOf(i));
        // The keys travel as one JSON array text, so their number does not count against the limit
        // on bound parameters.
        const QString parameter = corv::keyListParameter(list);
        // None of the generated keys holds an apostrophe; one found here would mean they had been
        // quoted for SQL text.
        QVERIFY(!parameter.contains(QLatin1Char('\'')));
        const QJsonArray array = QJsonDocument::fromJson(parameter.toUtf8()).array();
        QCOMPARE(array.size(), keys);
        for (int i = 0; i < keys; ++i)
            QCOMPARE(array.at(i).toString(), keyOf(i)); // order kept
        QVERIFY(!corv::keyListSql().contains(QLatin1Char('\'')));
    }

    // A stored key of any shape is bound as it is: it selects exactly its
    // own row, and nothing it holds reaches the statement's text.
    void keysOfAnyShapeAreBoundAsStored_data()
    {
        QTest::addColumn<QString>("key");
        // Pasted into a statement, this key would end its literal early and the next would make
        // the condition true for every row. The braced, short and trailing-blank keys are near
        // misses of keys 1 and 2 and must not match them.
        QTest::newRow("apostrophe") << QStringLiteral("k'3");
        QTest::newRow("injection") << QStringLiteral("') OR 1=1 --");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("braced") << QLatin1Char('{') + kK1 + QLatin1Char('}');
        QTest::newRow("short") << kK1.left(35);
        QTest::newRow("trailing blank") << kK2 + QLatin1Char(' ');
        QTest::newRow("not a key at all") << QStringLiteral("abc");
    }

    void keysOfAnyShapeAreBoundAsStored()
    {
        QFETCH(QString, key);
        QCOMPARE(QJsonDocument::fromJson(corv::keyListParameter({kK1, key}).toUtf8()).array().at(1).toString(), key);
        Db d;
        // Adds a fourth row under the odd key. Deleting it together with key 1 must report 2 and
        // leave 4 - 2 = 2 rows, so a key that matches too much or too little changes a number.
        d.conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0199) VALUES (?, 9)"), {key});
        QCOMPARE(corv::ExecuteForKeys(d.conn, QStringLiteral("DELETE FROM A01 WHERE A00 IN {keys}"), {kK1, key}), 2);
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*) from A01")).toInt(), 2); // K2 and K3 stay
        // The count alone could hide a wrong pair of survivors, so they are also looked up by key.
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*) from A01 where A00 in (?, ?)"), {kK2, kK3}).toInt(), 2);
    }

    void boundKeysSelectExactlyThoseRows()
    {
        // keyListSql gives the right side of IN and keyListParameter the one value bound to it;
        // they are used as a pair.
        Db d;
        // Keys compare as the database compares them (letter case aside).
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*) from A01 where A00 in ") + corv::keyListSql(),
                               {corv::keyListParameter({kK3.toUpper(), kK2})}).toInt(), 2);
    }

    // Lists over every record leave out the rows whose key another record
    // row shares (letter case aside); rows without a key share none, however
    // many there are, whether the key is NULL or the empty text.
    void soleKeysOnly()
    {
        // Db's table has a case-blind primary key, which would refuse 'abc' beside 'ABC', so this
        // test makes tables without one.
        QTemporaryDir dir;
        db::Connection conn;
        conn.Open(dir.filePath(QStringLiteral("t.mdb")), false);
        conn.executeScript(QStringLiteral(
            "CREATE TABLE A01 (A00 VARCHAR(36) COLLATE NOCASE, A0101 VARCHAR(20));"
            "CREATE TABLE B01 (A00 VARCHAR(36) COLLATE NOCASE, B0101 VARCHAR(20));"
            "INSERT INTO A01 VALUES ('abc', '甲'), ('ABC', '乙'), ('', '丙'), ('', '丁'), (NULL, '戊'), (NULL, '己'),"
            " ('solo', '庚'), ('unit', '辛');"
            "INSERT INTO B01 VALUES ('unit', '单位'), ('', '无编号单位');"));
        // Joins the names of the rows the condition keeps. The inner query sorts by rowid so that
        // they arrive in insertion order and can be compared as one text.
        const auto names = [&conn](const QString& table, corv::ListKind kind) {
            return conn
                .scalar(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT %2 AS name FROM %1 WHERE %3 ORDER BY rowid)")
                            .arg(table, table == QLatin1String("A01") ? QStringLiteral("A0101") : QStringLiteral("B0101"),
                                 corv::SoleKeySql(kind)))
                .toString();
        };
        // 甲 and 乙 share abc in different letter case, and 辛 shares unit with a row of B01, so
        // these three drop out.
        QCOMPARE(names(QStringLiteral("A01"), corv::ListKind::Persons), QStringLiteral("丙,丁,戊,己,庚"));
        // Sharing also counts from the other side: 单位 drops out because A01 has a row with the key
        // unit.
        QCOMPARE(names(QStringLiteral("B01"), corv::ListKind::Units), QStringLiteral("无编号单位"));
    }

    void executeForKeysBindsTheListAmongTheOtherParameters()
    {
        Db d;
        QStringList keys{kK1, kK3};
        for (int i = 0; i < 1200; ++i)
            keys.append(keyOf(i)); // beyond one statement's parameters, most of them not stored
        // Values for the marks before {keys} go in the first list and those after it in the
        // second, which keeps each in its place in the statement.
        const int changed = corv::ExecuteForKeys(
            d.conn, QStringLiteral("UPDATE A01 SET A0101 = ? WHERE A0199 > ? AND A00 IN {keys}"), keys,
            {QStringLiteral("改"), 0}, {});
        QCOMPARE(changed, 2);
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*) from A01 where A0101 = '改'")).toInt(), 2);
        // No row is below 1. In the next call the limit of 3 follows the key list: key 1 (2) goes,
        // key 3 (3) is not below it, and key 2 (1) is not listed, which gives 1.
        QCOMPARE(corv::ExecuteForKeys(d.conn, QStringLiteral("DELETE FROM A01 WHERE A0199 < ? AND A00 IN {keys}"),
                                      keys, {1}, {}), 0);
        QCOMPARE(corv::ExecuteForKeys(d.conn, QStringLiteral("DELETE FROM A01 WHERE A00 IN {keys} AND A0199 < ?"),
                                      keys, {}, {3}), 1);
        // An empty key list matches no row, so a delete without keys removes nothing instead of
        // everything.
        QCOMPARE(corv::ExecuteForKeys(d.conn, QStringLiteral("DELETE FROM A01 WHERE A00 IN {keys}"), {}), 0);
    }

    void aFailingRowUndoesTheEarlierOnes()
    {
        Db d;
        // The trigger refuses only key 3, which stands last in the list. The final count of 3
        // shows that keys 1 and 2 are still there after the failed call.
        d.conn.Execute(QStringLiteral("CREATE TRIGGER no_k3 BEFORE DELETE ON A01 WHEN old.A00 = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END").arg(kK3));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            corv::ExecuteForKeys(d.conn, QStringLiteral("DELETE FROM A01 WHERE A00 IN {keys}"), {kK1, kK2, kK3}));
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*) from A01")).toInt(), 3);
    }
};

// Runs without a GUI application, so no display is needed; the model is checked through its data,
// not through a view.
QTEST_GUILESS_MAIN(TestCoreLists)
#include "tst_core_lists.moc"
