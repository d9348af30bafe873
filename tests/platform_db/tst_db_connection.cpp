// Connection: parameters, transactions, schema checks and SQL helpers.

#include "DbFixture.h"
#include "db/SqliteSupport.h"

#include <QtTest>

using dbtest::Db;

namespace {

// Every row of a table as text, in rowid order, to compare a table with itself later.
QStringList tableText(db::Connection& conn, const QString& table)
{
    // The whole table is folded into one string, one entry per row. quote() keeps NULL apart from
    // the text 'NULL' and stops a NULL from swallowing the row, since joining NULL with || gives
    // NULL, which group_concat skips. The inserted row of the rollback test reads
    // 'new'|'2000-01-01'|5. The table needs columns name, born and n, and its name is pasted in,
    // not bound.
    const QString sql = QStringLiteral("SELECT group_concat(quote(name) || '|' || quote(born) || '|' || quote(n), ';') "
                                       "FROM (SELECT * FROM %1 ORDER BY rowid)").arg(table);
    // An empty table gives NULL here, so the list holds one empty string and not nothing. A
    // semicolon inside a value would cut an entry in two, but equally in both lists being
    // compared.
    return conn.scalar(sql).toString().split(QLatin1Char(';'));
}

} // namespace

// Qt Test finds the private slots through moc and runs X once for each row that X_data() adds. All
// tests but openRefusesMissingOrForeignFiles() build their own Db, so they may drop tables or
// change rows without putting them back. Expected numbers rest on the fixture's rows: a new row in
// NoKey or People shifts counts in several tests.
class TstDbConnection : public QObject {
    Q_OBJECT

private slots:
    void parametersRoundTrip_data();
    void parametersRoundTrip();
    void executeCountsChangedRows();
    void rollbackLeavesTableAsItWas_data();
    void rollbackLeavesTableAsItWas();
    void checkedTable_data();
    void checkedTable();
    void checkedColumn_data();
    void checkedColumn();
    void schemaCacheFollowsDdl();
    void schemaCacheFollowsRollbacksScriptsAndOtherConnections_data();
    void schemaCacheFollowsRollbacksScriptsAndOtherConnections();
    void keptStatementsAreReusedSafely();
    void changeStampMovesWithEveryChange_data();
    void changeStampMovesWithEveryChange();
    void formatDateFunction_data();
    void formatDateFunction();
    void textComparisonIgnoresCase();
    void oneStatementPerExecute();
    void failuresCarryTheEnginesMessage();
    void failuresNameTheCauseNotTheStatement_data();
    void failuresNameTheCauseNotTheStatement();
    void openRefusesMissingOrForeignFiles();
    void connectionSettings();
};

void TstDbConnection::parametersRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("apostrophe") << QVariant(QStringLiteral("O'Brien"));
    QTest::newRow("chinese") << QVariant(QStringLiteral("张三丰"));
    // This value closes a string and appends a statement if it is ever pasted into SQL. Bound as a
    // parameter it must come back as plain data, and the table it names must still exist at the
    // end of the test.
    QTest::newRow("mixed quotes") << QVariant(QStringLiteral("它's \"中文\" '; DROP TABLE NoKey; --"));
    // Empty text and NULL have to stay different in the database. Both turn into "" through
    // toString(), which is why the test compares isNull() on its own as well.
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("null") << QVariant();
}

void TstDbConnection::parametersRoundTrip()
{
    QFETCH(QVariant, value);
    Db d;
    // 99 in column n is the mark by which the row is found again. The name cannot serve for that,
    // because one of the tested names is NULL.
    QCOMPARE(d.conn.Execute(QStringLiteral("INSERT INTO NoKey (name, n) VALUES (?, ?)"), {value, 99}), 1);
    const QVariant back = d.conn.scalar(QStringLiteral("SELECT name FROM NoKey WHERE n = ?"), {99});
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back.toString(), value.toString());
    // NULL is left out because name = NULL is never true in SQL: the count would be 0 although the
    // row is there.
    if (!value.isNull()) {
        QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM NoKey WHERE name = ?"), {value}).toInt(), 1);
    }
    QVERIFY(d.conn.tableExists(QStringLiteral("NoKey")));
}

void TstDbConnection::executeCountsChangedRows()
{
    Db d;
    // The argument is in capitals and still finds two rows, so the count also relies on names
    // being compared without case.
    QCOMPARE(d.conn.Execute(QStringLiteral("UPDATE NoKey SET n = n + 1 WHERE name = ?"), {QStringLiteral("SAME")}), 2);
    // The order matters: SQLite's own change counter keeps the 2 of the UPDATE above until another
    // statement writes. Execute has to return 0 for a SELECT and not pass that old number on.
    QCOMPARE(d.conn.Execute(QStringLiteral("SELECT * FROM NoKey")), 0);
    // SQLite takes an unbound parameter as NULL, so without a count check this call would set n to
    // NULL in all rows. One placeholder with no value has to throw instead.
    QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.Execute(QStringLiteral("UPDATE NoKey SET n = ?"), {}));
}

void TstDbConnection::rollbackLeavesTableAsItWas_data()
{
    // The number picks a case in the test's switch. Each case changes the table and then undoes
    // the change by another route, so one comparison at the end serves them all.
    QTest::addColumn<int>("scenario");
    QTest::newRow("RollbackTrans") << 0;
    QTest::newRow("guard not committed") << 1;
    QTest::newRow("inner guard failed, outer committed") << 2;
    QTest::newRow("inner guard committed, outer rolled back") << 3;
    QTest::newRow("nested BeginTrans rolled back") << 4;
}

void TstDbConnection::rollbackLeavesTableAsItWas()
{
    QFETCH(int, scenario);
    Db d;
    db::Connection& c = d.conn;
    const QStringList before = tableText(c, QStringLiteral("NoKey"));
    const QString insert = QStringLiteral("INSERT INTO NoKey VALUES ('new', '2000-01-01', 5)");
    const QString change = QStringLiteral("UPDATE NoKey SET n = 42");
    const QString remove = QStringLiteral("DELETE FROM NoKey WHERE name = 'other'");
    // Whatever a case opens must be closed when the switch ends, by a RollbackTrans() for each
    // BeginTrans() or by a guard leaving its scope. The checks after the switch expect depth 0 and
    // the old rows.
    switch (scenario) {
    case 0:
        c.BeginTrans();
        c.Execute(insert);
        c.Execute(change);
        c.RollbackTrans();
        break;
    // The braces give the guard a scope of its own. Leaving it without commit() rolls back both
    // the insert and the delete before the checks after the switch run.
    case 1: {
        db::TransactionGuard guard(c);
        c.Execute(insert);
        c.Execute(remove);
        break;
    }
    // The UPDATE succeeds and the INSERT throws, so inner.commit() is not reached. Unwinding
    // destroys the inner guard before the handler is entered, which takes n = 42 back while the
    // outer transaction stays open.
    case 2: {
        db::TransactionGuard outer(c);
        try {
            db::TransactionGuard inner(c);
            c.Execute(change);
            c.Execute(QStringLiteral("INSERT INTO Missing VALUES (1)")); // fails: the inner part is undone
            inner.commit();
        } catch (const db::DbError&) {
        }
        // Depth 1 shows that the failed inner level has closed itself and only itself. The outer
        // commit that follows then has no changes left to write.
        QCOMPARE(c.transactionDepth(), 1);
        outer.commit();
        break;
    }
    // An inner commit hands its work to the outer level and makes nothing final. The extra braces
    // end the inner guard first; the outer guard then leaves uncommitted and takes back the delete
    // as well as the already committed insert.
    case 3: {
        db::TransactionGuard outer(c);
        {
            db::TransactionGuard inner(c);
            c.Execute(insert);
            inner.commit();
        }
        c.Execute(remove);
        break;
    }
    // Two levels are undone one at a time. The first RollbackTrans() takes back the UPDATE only,
    // so the row 'new' is still counted once; the second takes back the insert and ends the
    // transaction.
    case 4:
        c.BeginTrans();
        c.Execute(insert);
        c.BeginTrans();
        c.Execute(change);
        c.RollbackTrans();
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM NoKey WHERE name = 'new'")).toInt(), 1);
        c.RollbackTrans();
        break;
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(tableText(c, QStringLiteral("NoKey")), before);
}

void TstDbConnection::checkedTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spelling"); // empty: refused
    QTest::newRow("exact") << "P02" << "P02";
    // The answer is the name as the schema spells it, not as the caller typed it: "people" gives
    // "People".
    QTest::newRow("other case") << "people" << "People";
    // SQL has no parameters for table names, so a name has to be pasted into the statement. This
    // row and the next ones hold text that starts with or wraps a real table name, which a check
    // of the beginning alone would let through.
    QTest::newRow("statement appended") << "P02; DROP TABLE P02" << "";
    QTest::newRow("comment") << "P02--" << "";
    QTest::newRow("quoted") << "\"P02\"" << "";
    QTest::newRow("blank inside") << "P02 x" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("absent") << "Missing" << "";
    // This table exists in every SQLite database and can be queried, yet the check refuses it.
    // Looking a name up in the engine is therefore not enough.
    QTest::newRow("engine's own") << "sqlite_master" << "";
}

void TstDbConnection::checkedTable()
{
    QFETCH(QString, name);
    QFETCH(QString, spelling);
    Db d;
    if (spelling.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.checkedTable(name));
    } else {
        QCOMPARE(d.conn.checkedTable(name), spelling);
    }
}

void TstDbConnection::checkedColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("spelling"); // empty: refused
    QTest::newRow("exact") << "P02" << "P0203" << "P0203";
    // Both names are typed in the other case, but only the column's spelling comes back: "a00" in
    // "p02" gives "A00".
    QTest::newRow("other case") << "p02" << "a00" << "A00";
    QTest::newRow("condition appended") << "P02" << "A00 OR 1=1" << "";
    QTest::newRow("subquery") << "P02" << "(SELECT 1)" << "";
    QTest::newRow("absent column") << "P02" << "P0299x" << "";
    QTest::newRow("absent table") << "Missing" << "A00" << "";
    // A0101 is a real column of People, so the lookup has to be made within the given table and
    // not over all known columns.
    QTest::newRow("column of another table") << "P02" << "A0101" << "";
}

void TstDbConnection::checkedColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, spelling);
    Db d;
    if (spelling.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.checkedColumn(table, column));
    } else {
        QCOMPARE(d.conn.checkedColumn(table, column), spelling);
    }
}

void TstDbConnection::schemaCacheFollowsDdl()
{
    Db d;
    // These two calls make the connection look up both names while they are absent. If it kept
    // those answers past the DDL below, the later checks would fail.
    QVERIFY(!d.conn.columnExists(QStringLiteral("NoKey"), QStringLiteral("extra")));
    QVERIFY(!d.conn.tableExists(QStringLiteral("Later")));
    d.conn.Execute(QStringLiteral("ALTER TABLE NoKey ADD COLUMN extra VARCHAR(5)"));
    // Leading blanks and lower case are deliberate: a schema change has to be noticed however the
    // statement is written.
    d.conn.Execute(QStringLiteral("  create table Later (x INTEGER)"));
    QVERIFY(d.conn.columnExists(QStringLiteral("nokey"), QStringLiteral("EXTRA")));
    QVERIFY(d.conn.tableExists(QStringLiteral("later")));
    const QList<db::ColumnInfo> cols = d.conn.columns(QStringLiteral("NoKey"));
    // The table starts with three columns and ADD COLUMN appends one at the end, so there are four
    // and last() is the new one. Its size of 5 comes from the declared VARCHAR(5).
    QCOMPARE(cols.size(), 4);
    QCOMPARE(cols.last().type, db::DataType::VarWChar);
    QCOMPARE(cols.last().definedSize, 5);
    // The opposite direction: a table already known to exist has to be forgotten once it is
    // dropped.
    d.conn.Execute(QStringLiteral("DROP TABLE Later"));
    QVERIFY(!d.conn.tableExists(QStringLiteral("Later")));
}

void TstDbConnection::schemaCacheFollowsRollbacksScriptsAndOtherConnections_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("rollback of a transaction") << "rollback";
    QTest::newRow("rollback to a savepoint") << "savepoint";
    QTest::newRow("script") << "script";
    QTest::newRow("another connection") << "other";
}

void TstDbConnection::schemaCacheFollowsRollbacksScriptsAndOtherConnections()
{
    QFETCH(QString, how);
    Db d;
    // The facts are read before the change, so a stale copy would show.
    QVERIFY(!d.conn.columnExists(QStringLiteral("NoKey"), QStringLiteral("extra")));
    QVERIFY(!d.conn.tableExists(QStringLiteral("Later")));
    if (how == QLatin1String("rollback") || how == QLatin1String("savepoint")) {
        d.conn.BeginTrans();
        // With two levels open, the RollbackTrans() further down undoes only the inner one and
        // leaves a transaction running. The schema facts must be renewed then too, not just when
        // the whole transaction ends.
        if (how == QLatin1String("savepoint"))
            d.conn.BeginTrans();
        d.conn.Execute(QStringLiteral("ALTER TABLE NoKey ADD COLUMN extra VARCHAR(5)"));
        d.conn.Execute(QStringLiteral("CREATE TABLE Later (x INTEGER)"));
        // Reading inside the transaction makes the connection learn the new column and table. The
        // rollback then has to discard facts that were true a moment ago, and the column count
        // goes from 4 back to 3.
        QVERIFY(d.conn.columnExists(QStringLiteral("NoKey"), QStringLiteral("extra")));
        QVERIFY(d.conn.tableExists(QStringLiteral("Later")));
        QCOMPARE(d.conn.columns(QStringLiteral("NoKey")).size(), 4);
        d.conn.RollbackTrans();
        QVERIFY(!d.conn.columnExists(QStringLiteral("NoKey"), QStringLiteral("extra")));
        QVERIFY(!d.conn.tableExists(QStringLiteral("Later")));
        QCOMPARE(d.conn.columns(QStringLiteral("NoKey")).size(), 3);
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.checkedColumn(QStringLiteral("NoKey"), QStringLiteral("extra")));
        // Closes the outer level, which the savepoint case alone has opened.
        if (how == QLatin1String("savepoint"))
            d.conn.RollbackTrans();
        return;
    }
    if (how == QLatin1String("script")) {
        d.conn.executeScript(QStringLiteral("ALTER TABLE NoKey ADD COLUMN extra VARCHAR(5); CREATE TABLE Later (x INTEGER);"));
    } else {
        // The second connection changes the same file, and no call on d.conn announces it. The
        // first connection has to notice by itself that the schema it knows is out of date.
        db::Connection other;
        other.Open(d.path);
        other.Execute(QStringLiteral("ALTER TABLE NoKey ADD COLUMN extra VARCHAR(5)"));
        other.Execute(QStringLiteral("CREATE TABLE Later (x INTEGER)"));
    }
    QVERIFY(d.conn.tableExists(QStringLiteral("Later")));
    QCOMPARE(d.conn.checkedColumn(QStringLiteral("nokey"), QStringLiteral("EXTRA")), QStringLiteral("extra"));
    // The pointer-like result is used without a test because checkedColumn() above throws when the
    // column is missing, so this line is reached only if it exists.
    QCOMPARE(d.conn.columnInfo(QStringLiteral("NoKey"), QStringLiteral("extra"))->definedSize, 5);
}

void TstDbConnection::changeStampMovesWithEveryChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("moves");
    QTest::newRow("nothing, reads only") << "read" << false;
    QTest::newRow("update through this connection") << "own" << true;
    // SQLite counts a row as changed when an UPDATE writes it, even with the value it already had.
    // The stamp therefore moves here, but not in the next row, where the WHERE clause matches
    // nothing.
    QTest::newRow("update to the same value") << "same" << true;
    QTest::newRow("update that finds no row") << "none" << false;
    QTest::newRow("committed transaction") << "transaction" << true;
    QTest::newRow("commit of another connection") << "other" << true;
    // Opening the file a second time and reading from it must leave the stamp alone; only a commit
    // of the other connection moves it.
    QTest::newRow("read of another connection") << "otherRead" << false;
}

void TstDbConnection::changeStampMovesWithEveryChange()
{
    QFETCH(QString, how);
    QFETCH(bool, moves);
    Db d;
    const db::ChangeStamp before = d.conn.changeStamp();
    // Taking a stamp must not move it, otherwise the comparison after the action would prove
    // nothing.
    QCOMPARE(d.conn.changeStamp(), before);
    if (how == QLatin1String("read")) {
        d.conn.scalar(QStringLiteral("SELECT count(*) FROM People"));
    } else if (how == QLatin1String("own")) {
        d.conn.Execute(QStringLiteral("UPDATE People SET A0101 = 'x' WHERE A00 = 'a'"));
    } else if (how == QLatin1String("same")) {
        d.conn.Execute(QStringLiteral("UPDATE People SET A0101 = A0101"));
    } else if (how == QLatin1String("none")) {
        d.conn.Execute(QStringLiteral("UPDATE People SET A0101 = 'x' WHERE A00 = 'zz'"));
    } else if (how == QLatin1String("transaction")) {
        // One row goes and one comes, so the number of rows is the same afterwards. The stamp has
        // to move all the same, which a stamp made from row counts would miss.
        db::TransactionGuard guard(d.conn);
        d.conn.Execute(QStringLiteral("DELETE FROM People WHERE A00 = 'a'"));
        d.conn.Execute(QStringLiteral("INSERT INTO People (A00) VALUES ('f')"));
        guard.commit();
    } else {
        db::Connection other;
        other.Open(d.path);
        if (how == QLatin1String("other"))
            other.Execute(QStringLiteral("INSERT INTO People (A00) VALUES ('g')"));
        else
            other.scalar(QStringLiteral("SELECT count(*) FROM People"));
    }
    QCOMPARE(d.conn.changeStamp() != before, moves);
    // Taken again without a change in between, the stamp stays.
    const db::ChangeStamp after = d.conn.changeStamp();
    QCOMPARE(d.conn.changeStamp(), after);
    // Closing makes the last stamp invalid: whoever still holds it sees a difference and cannot
    // take old data for current.
    d.conn.Close();
    QVERIFY(d.conn.changeStamp() != after);
}

void TstDbConnection::keptStatementsAreReusedSafely()
{
    Db d;
    const QString count = QStringLiteral("SELECT count(*) FROM NoKey WHERE name = ?");
    // The same text with other values: nothing of an earlier use sticks.
    QCOMPARE(d.conn.scalar(count, {QStringLiteral("same")}).toInt(), 2);
    QCOMPARE(d.conn.scalar(count, {QStringLiteral("other")}).toInt(), 1);
    // NULL matches no name, so the answer is 0. Had the value of the call before stuck, it would
    // be 1.
    QCOMPARE(d.conn.scalar(count, {QVariant()}).toInt(), 0);
    // A statement that failed runs again with good values.
    const QString insert = QStringLiteral("INSERT INTO People (A00, A0101) VALUES (?, ?)");
    // Key 'a' is already taken in People, so this run breaks the key's uniqueness. The next line
    // uses the same text with the free key 'f' and must not meet the old error or the old values.
    QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.Execute(insert, {QStringLiteral("a"), QStringLiteral("dup")}));
    QCOMPARE(d.conn.Execute(insert, {QStringLiteral("f"), QStringLiteral("new")}), 1);
    // Two users of one text at once each get a statement of their own.
    {
        db::detail::Statement first(d.conn, count);
        db::detail::Statement second(d.conn, count);
        // With one shared statement the second bind and step would disturb the first. The handles
        // have to differ, and the first still reads 2 after the second has been stepped.
        QVERIFY(first.get() != second.get());
        first.bind({QStringLiteral("same")});
        second.bind({QStringLiteral("other")});
        QVERIFY(first.step());
        QVERIFY(second.step());
        QCOMPARE(first.raw(0).toInt(), 2);
        QCOMPARE(second.raw(0).toInt(), 1);
    }
    QCOMPARE(d.conn.scalar(count, {QStringLiteral("same")}).toInt(), 2);
    // A walk left part-way goes back reset: the next use starts at the first row.
    const QString walkAll = QStringLiteral("SELECT name FROM NoKey ORDER BY rowid DESC");
    {
        db::detail::Statement walk(d.conn, walkAll);
        QVERIFY(walk.step());
        QVERIFY(walk.step());
    }
    {
        db::detail::Statement walk(d.conn, walkAll);
        QVERIFY(walk.step());
        // In descending rowid order 'other' comes first. A statement handed back without a reset
        // would go on at the third row, as the earlier walk had read two.
        QCOMPARE(walk.raw(0).toString(), QStringLiteral("other"));
    }
    // Many different texts: the kept ones stay bounded and every answer right.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(d.conn.scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    // The number pasted into the text makes 300 different statements, such as SELECT 7 + ? with
    // the answer 8. The upper bound shows that old ones are let go, and the check for more than
    // zero that keeping was not simply switched off.
    QVERIFY(d.conn.keptStatementCount() <= db::detail::StatementCache::kCapacity);
    QVERIFY(d.conn.keptStatementCount() > 0);
    // A schema change drops them all.
    d.conn.Execute(QStringLiteral("CREATE TABLE Later (x INTEGER)"));
    // Zero also means that the CREATE TABLE statement itself is not kept.
    QCOMPARE(d.conn.keptStatementCount(), 0);
}

void TstDbConnection::formatDateFunction_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariant>("text");
    QTest::newRow("yyyy-mm") << "yyyy-mm" << QVariant(QStringLiteral("2002-02"));
    // Characters that are no date letters pass through unchanged, including Chinese ones. All four
    // rows format the same stored date, the first of February 2002.
    QTest::newRow("yyyy年mm月") << "yyyy年mm月" << QVariant(QStringLiteral("2002年02月"));
    QTest::newRow("yyyy.mm.dd") << "yyyy.mm.dd" << QVariant(QStringLiteral("2002.02.01"));
    QTest::newRow("yyyymmdd") << "yyyymmdd" << QVariant(QStringLiteral("20020201"));
}

void TstDbConnection::formatDateFunction()
{
    QFETCH(QString, pattern);
    QFETCH(QVariant, text);
    Db d;
    const QString sql = QStringLiteral("SELECT FORMAT_DATE(P0201, ?) FROM P02 WHERE A00 = ? AND P0299 = ?");
    QCOMPARE(d.conn.scalar(sql, {pattern, QStringLiteral("k1"), 2}), text);
    // A missing date must give NULL and not an empty or half-filled pattern.
    d.conn.Execute(QStringLiteral("UPDATE P02 SET P0201 = NULL"));
    QVERIFY(d.conn.scalar(sql, {pattern, QStringLiteral("k1"), 2}).isNull());
    // SQLite's own date('now') counts in UTC. NOW_DATE has to give the local day instead, as QDate
    // does.
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT NOW_DATE()")).toString(),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TstDbConnection::textComparisonIgnoresCase()
{
    Db d;
    // SQLite's = tells capitals from small letters unless a collation says otherwise, while LIKE
    // ignores ASCII case by default. This first check is thus the one that depends on how the
    // database is set up.
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM People WHERE A0101 = ?"), {QStringLiteral("ALPHA")}).toInt(), 2);
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM People WHERE A0101 LIKE ?"), {QStringLiteral("BE%")}).toInt(), 2);
}

void TstDbConnection::oneStatementPerExecute()
{
    Db d;
    QVERIFY_THROWS_EXCEPTION(db::DbError, d.conn.Execute(QStringLiteral("DELETE FROM NoKey; DROP TABLE People")));
    QVERIFY(d.conn.tableExists(QStringLiteral("People")));
    // All three rows are still there, so the text was refused before its first statement ran, not
    // after it.
    QCOMPARE(d.conn.scalar(QStringLiteral("SELECT count(*) FROM NoKey")).toInt(), 3);
    // Trailing semicolons and comments are no second statement.
    QCOMPARE(d.conn.Execute(QStringLiteral("DELETE FROM NoKey WHERE n = 2; -- the other one\n")), 1);
}

void TstDbConnection::failuresCarryTheEnginesMessage()
{
    Db d;
    try {
        d.conn.Execute(QStringLiteral("SELECT nope FROM People"));
        // QFAIL records the failure and returns from the test; it throws nothing, so the handler
        // below sees only errors of the call itself.
        QFAIL("no error");
    } catch (const db::DbError& e) {
        QVERIFY2(e.description().contains(QLatin1String("no such column: nope")), qPrintable(e.description()));
    }
    try {
        d.conn.Execute(QStringLiteral("INSERT INTO People (A00) VALUES (?)"), {QStringLiteral("a")});
        QFAIL("no error");
    } catch (const db::DbError& e) {
        QVERIFY2(e.description().contains(QLatin1String("People.A00")), qPrintable(e.description()));
    }
}

// What a clerk reads names the table, column or file and the cause in
// words; the statement itself goes to the log only.
void TstDbConnection::failuresNameTheCauseNotTheStatement_data()
{
    // An SQL statement to run first on the same connection; empty means none.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("words");

    QTest::newRow("no such table") << "" << "SELECT A0101 FROM A01 WHERE A00 = 'x'" << "数据库中没有表 A01";
    QTest::newRow("no such column") << "" << "SELECT nope FROM People" << "数据库中没有字段 nope";
    QTest::newRow("insert into a missing column") << "" << "INSERT INTO People (nope) VALUES (1)"
                                                  << "表 People 中没有字段 nope";
    // query_only makes the engine refuse writes on this connection alone. That brings up the
    // read-only error without touching the file's permissions.
    QTest::newRow("read-only") << "PRAGMA query_only=1" << "DELETE FROM People WHERE 1 = 0 OR 1 = 1"
                               << "数据库文件 test.mdb是只读的，无法写入";
    QTest::newRow("two statements") << "" << "DELETE FROM NoKey; DROP TABLE People" << "一次只能执行一条 SQL 语句。";
}

void TstDbConnection::failuresNameTheCauseNotTheStatement()
{
    QFETCH(QString, setup);
    QFETCH(QString, sql);
    QFETCH(QString, words);
    Db d;
    if (!setup.isEmpty())
        d.conn.Execute(setup);
    try {
        d.conn.Execute(sql);
        QFAIL("no error");
    } catch (const db::DbError& e) {
        QVERIFY2(e.description().contains(words), qPrintable(e.description()));
        // The first twelve characters are enough to recognise a statement that slipped into the
        // message, for example "SELECT A0101" in the first row.
        QVERIFY2(!e.description().contains(QLatin1String("SQL:")) && !e.description().contains(sql.left(12)),
                 qPrintable(e.description()));
    }
}

void TstDbConnection::openRefusesMissingOrForeignFiles()
{
    // Declared before the connection and the file, so it is destroyed after them and the directory
    // is removed only when neither holds a file open.
    QTemporaryDir dir;
    db::Connection c;
    // SQLite's default open creates a missing file. Open has to refuse instead, and the state
    // stays Closed.
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.Open(dir.filePath(QStringLiteral("absent.mdb"))));
    QCOMPARE(c.State(), db::ObjectState::Closed);
    QFile junk(dir.filePath(QStringLiteral("junk.mdb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // SQLite does not look at a file's content until the first access, so this file would pass a
    // bare open. Open has to read from it to find out that it is no database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.Open(junk.fileName()));
    QCOMPARE(c.State(), db::ObjectState::Closed);
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.Execute(QStringLiteral("SELECT 1")));
}

void TstDbConnection::connectionSettings()
{
    Db d;
    // With this mode the rollback journal is deleted at the end of each transaction.
    QCOMPARE(d.conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(d.conn.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    // A timeout above zero makes a statement wait for another connection's lock for a while and
    // not fail at once.
    QVERIFY(d.conn.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt() > 0);
}

// No application object is created, so a test added here cannot rely on an event loop. The moc
// output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TstDbConnection)
#include "tst_db_connection.moc"
