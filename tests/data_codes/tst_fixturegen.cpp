// The synthetic records of the fixture generator keep the rules the system
// relies on: valid keys and codes, row numbers 1..n per holder, the check
// rules of the dictionary, every category and funding state, photos that
// load; and the generator is deterministic, transactional and fast.
#include "FixtureGenerator.h"
#include "SqliteFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using fixtures::FixtureGenerator;
using fixtures::FixtureOptions;
using fixtures::FixtureReport;

namespace {

// An empty codeTable marks a field without codes and an empty check a field without a rule; the
// tests skip such fields instead of failing them. The strings come straight from the dictionary
// and are pasted into SQL as identifiers.
struct DictField {
    QString table, column, check, codeTable;
    bool required;
};

// The check rule of a field, applied to a stored value as the editors would
// see it typed.
QString ruleViolation(const QString& rule, const QVariant& value)
{
    // A rule is a kind letter, a blank and comma-separated parameters: "N 8,2" gives the kind N
    // with the parameters 8 and 2. An empty rule splits into fewer than two parts and therefore
    // counts as kept.
    const QStringList parts = rule.split(' ');
    if (parts.size() < 2)
        return {};
    const QString kind = parts[0].toUpper();
    const QStringList params = parts[1].split(',');
    // A double is written with 15 significant digits, so a binary remainder such as
    // 1.8199999999999998 is measured as the four characters of 1.82. The length checks below
    // depend on that short text.
    const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
    if (kind == "L") {
        // L lists the permitted exact lengths, not a range: "L 15,18" passes a text of 15 or 18
        // characters and refuses one of 16.
        for (const QString& p : params)
            if (text.size() == p.toInt())
                return {};
        return "length " + QString::number(text.size());
    }
    // A sets a longest length, so the empty text passes. A parameter that is no number reads as 0
    // and then lets nothing but the empty text through.
    if (kind == "A")
        return text.size() <= params.value(0).toInt() ? QString() : "too long";
    if (kind == "N" && params.size() == 2) {
        bool ok = false;
        text.toDouble(&ok);
        if (!ok)
            return "not a number";
        // The first number bounds the whole text, with point and sign, and the second is the share
        // kept for decimals. Under "N 8,2", 123456.5 passes with 8 characters and 6 whole digits,
        // while 1234567 is short enough but has 7 whole digits where 6 are allowed.
        const int total = params[0].toInt(), dec = params[1].toInt();
        if (text.size() > total)
            return "longer than " + params[0];
        if (text.section('.', 0, 0).size() > total - dec)
            return "too many whole digits";
        return {};
    }
    if (kind == "B" && params.size() == 2) {
        // Stored dates are ISO texts; the rule's bounds are as long as the
        // part of the value they bound.
        const QString lo = params[0];
        // Cutting the value to the length of the bound lets a month bound a full date: with the
        // bound 1950-01, the value 1950-01-15 becomes 1950-01 and passes. Comparing texts works
        // because ISO dates sort as texts in date order.
        const QString v = text.left(lo.size());
        if (v < lo)
            return "before " + lo;
        // This limit moves with the clock: while the current year is 2025, a value in 2030 passes
        // and one in 2031 does not.
        if (v.left(4).toInt() > QDate::currentDate().year() + 5)
            return "after the upper bound";
    }
    // Kinds not handled above, and N or B rules without exactly two parameters, end here and count
    // as kept.
    return {};
}

} // namespace

// Tests that only read share the records made once in initTestCase, through m_db and m_report.
// Tests that generate again or alter the database take a copy of their own from freshCopy, so they
// can't disturb the shared one, whatever order they run in.
class TestFixtureGenerator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsHaveKeysAndProjects();
    void everyCategoryMeetsEveryFundingState();
    void codedFieldsHoldChoosableCodes();
    void everySetHasRowsNumberedFromOne();
    void valuesKeepTheDictionaryRules();
    void amountsAreStoredAsTheProgramStoresThem();
    void photosAreJpegsNamedByKey();
    void sameSeedGivesSameRecords();
    void furtherRecordsContinueTheDisplayOrder();
    void failureAddsNothing();
    void missingCodeTableIsNamed();
    void tenThousandPersonsInSeconds();

private:
    QString freshCopy(const QString& name);
    std::vector<DictField> dictionary() const;

    // Members are destroyed in reverse order, so m_db goes before m_dir deletes the directory that
    // holds its file. Keep this one declared first.
    QTemporaryDir m_dir;
    QString m_path;
    FixtureReport m_report;
    std::unique_ptr<SqliteFile> m_db;
};

QString TestFixtureGenerator::freshCopy(const QString& name)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy refuses to overwrite, so a leftover file of the same name has to go first.
    QFile::remove(path);
    if (!QFile::copy(seedDatabasePath(), path))
        qFatal("cannot copy the seed database");
    // The copy inherits the permissions of the seed; from a read-only seed it could not be written
    // to without this line.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

std::vector<DictField> TestFixtureGenerator::dictionary() const
{
    std::vector<DictField> out;
    // The join drops dictionary rows whose set is not in S_InfoTable. A null IsNUll would also
    // read as 0, hence the separate null test: a field is required only where a 0 is really
    // stored.
    for (const auto& r : m_db->rows("SELECT i.tblname, i.ItemName, i.\"Check\", i.CodeTable, i.\"IsNUll\""
                                    " FROM s_infoitem i JOIN S_InfoTable t ON t.TblName = i.tblname"))
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toInt() == 0 && !r[4].isNull()});
    return out;
}

void TestFixtureGenerator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = freshCopy("fixture.mdb");
    FixtureOptions o;
    // 60 persons leave room for the 18 pairs of category and funding state that a later test
    // expects, and 12 units for the three states. Lowering these numbers can break
    // everyCategoryMeetsEveryFundingState.
    o.persons = 60;
    o.units = 12;
    o.seed = 7;
    o.referenceYear = 2025;
    o.photoFolder = m_dir.filePath("photos");
    m_report = FixtureGenerator(m_path).generate(o);
    m_db = std::make_unique<SqliteFile>(m_path);
}

void TestFixtureGenerator::recordsHaveKeysAndProjects()
{
    QCOMPARE(m_report.persons, 60);
    QCOMPARE(m_report.units, 12);
    const QStringList persons = m_db->column("SELECT A00 FROM A01 ORDER BY A0199");
    const QStringList units = m_db->column("SELECT A00 FROM B01 ORDER BY B0199");
    // The lists are compared in order, so the report has to name its keys in display order, not
    // merely the same keys.
    QCOMPARE(persons, m_report.personKeys);
    QCOMPARE(units, m_report.unitKeys);
    QSet<QString> all;
    for (const QString& key : persons + units) {
        QVERIFY2(fixtures::isRecordKey(key) && key.size() == 36, qPrintable(key));
        all.insert(key);
    }
    // 60 persons and 12 units make 72 distinct keys. Persons and units share the project table P01
    // through A00, so a key common to both kinds would mix up their projects.
    QCOMPARE(all.size(), 72);
    // One project row per record, whose state is a code of the state table.
    QCOMPARE(m_db->scalar("SELECT count(DISTINCT A00) FROM P01").toInt(), 72);
    // 72 distinct keys and 72 rows together prove one project row for each key; either count alone
    // would miss a doubled or a lacking row.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM P01").toInt(), 72);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM P01 WHERE P0123 NOT IN (SELECT DmCod FROM RZQ96)").toInt(), 0);
    // A person's identity card number carries the birth date.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM A01 WHERE substr(A0103, 7, 8) <> replace(A0106, '-', '')").toInt(), 0);
}

void TestFixtureGenerator::everyCategoryMeetsEveryFundingState()
{
    const QStringList persons = m_db->column(
        "SELECT DISTINCT A0136 || '/' || P0123 FROM A01 JOIN P01 ON P01.A00 = A01.A00 ORDER BY 1");
    // The loops build the 18 pairs from 01/01 to 07/03 in the order the query sorts them. Category
    // 06 is not among them, so a person stored with it fails the comparison.
    QStringList expected;
    for (const char* c : {"01", "02", "03", "04", "05", "07"})
        for (const char* s : {"01", "02", "03"})
            expected << QString("%1/%2").arg(c, s);
    QCOMPARE(persons, expected);
    QCOMPARE(m_db->column("SELECT DISTINCT P0123 FROM B01 JOIN P01 ON P01.A00 = B01.A00 ORDER BY 1"),
             QStringList({"01", "02", "03"}));
    // Funded and completed records carry their funding year, open
    // applications none.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM P01 WHERE (P0123 = '01') = (P0125 IS NOT NULL)").toInt(), 0);
}

void TestFixtureGenerator::codedFieldsHoldChoosableCodes()
{
    int checked = 0;
    for (const DictField& f : dictionary()) {
        if (f.codeTable.isEmpty())
            continue;
        // Existing in the code table is not enough: the code must also carry DmAttr = 1. Null
        // means not filled in and is passed over, whereas an empty text is looked up like any
        // other value.
        const int wrong = m_db->scalar(QString("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 NOT IN "
                                               "(SELECT DmCod FROM %3 WHERE DmAttr = 1)")
                                           .arg(f.table, f.column, f.codeTable)).toInt();
        QVERIFY2(wrong == 0, qPrintable(f.table + "." + f.column + " outside " + f.codeTable));
        // Counts the filled cells, so that the test can't pass merely because the coded columns
        // are empty.
        checked += m_db->scalar(QString("SELECT count(%1) FROM %2").arg(f.column, f.table)).toInt();
    }
    QVERIFY(checked > 1000);
}

void TestFixtureGenerator::everySetHasRowsNumberedFromOne()
{
    // Collected over the sets as a whole: without one holder that has several rows somewhere, the
    // numbering check would prove nothing beyond the number 1.
    bool severalRows = false;
    for (const auto& set : m_db->rows("SELECT TblName, Property FROM S_InfoTable")) {
        const QString table = set[0].toString();
        QVERIFY2(m_db->scalar("SELECT count(*) FROM " + table).toInt() > 0, qPrintable(table + " has no rows"));
        // Property 1 marks a set with one row per holder, so the row count must equal the number
        // of distinct keys.
        if (set[1].toInt() == 1) {
            QCOMPARE(m_db->scalar("SELECT count(*) - count(DISTINCT A00) FROM " + table).toInt(), 0);
            continue;
        }
        const QString rowNo = table + "99";
        // With as many distinct numbers as rows, a minimum of 1 and a maximum equal to the count,
        // the numbers can only be 1..n. Rows 1,2,2 fail on the distinct count and rows 1,2,4 on
        // the maximum.
        const auto groups = m_db->rows(QString("SELECT count(*), count(DISTINCT %1), min(%1), max(%1) FROM %2 GROUP BY A00")
                                           .arg(rowNo, table));
        for (const auto& g : groups) {
            QVERIFY2(g[0] == g[1] && g[2].toInt() == 1 && g[3] == g[0], qPrintable(table + ": rows not numbered 1..n"));
            severalRows = severalRows || g[0].toInt() > 1;
        }
    }
    QVERIFY(severalRows);
}

void TestFixtureGenerator::valuesKeepTheDictionaryRules()
{
    for (const DictField& f : dictionary()) {
        // Required means neither null nor empty text; the rule check below skips nulls and would
        // not notice a missing value.
        if (f.required)
            QVERIFY2(m_db->scalar(QString("SELECT count(*) FROM %1 WHERE %2 IS NULL OR %2 = ''").arg(f.table, f.column))
                             .toInt() == 0,
                     qPrintable(f.table + "." + f.column + " is required"));
        if (f.check.isEmpty())
            continue;
        for (const auto& r : m_db->rows(QString("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(f.column, f.table))) {
            const QString why = ruleViolation(f.check, r[0]);
            QVERIFY2(why.isEmpty(), qPrintable(f.table + "." + f.column + " " + r[0].toString() + " (" + f.check + "): " + why));
        }
    }
}

// A number is stored as the program's own save stores a typed one: the
// double nearest its decimal text (1.82, never 1.8199999999999998), a
// currency amount at most to four decimals.
void TestFixtureGenerator::amountsAreStoredAsTheProgramStoresThem()
{
    int checked = 0;
    // Goes through the tables of the file itself rather than the dictionary, so amounts in columns
    // without a dictionary entry are checked too.
    for (const auto& t : m_db->rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
        const QString table = t[0].toString();
        for (const auto& c : m_db->rows(QString("SELECT name, type FROM pragma_table_info('%1')").arg(table))) {
            const QString type = c[1].toString().toUpper();
            if (!type.contains("CURRENCY") && !type.contains("DOUBLE") && !type.contains("DEC") && !type.contains("NUMERIC")
                && !type.contains("REAL") && !type.contains("FLOAT") && !type.contains("MONEY"))
                continue;
            // SQLite keeps the storage class per value, and a whole amount in a numeric column may
            // be stored as an integer. Such values have no decimals to judge and are left out.
            for (const auto& r : m_db->rows(QString("SELECT \"%1\" FROM \"%2\" WHERE typeof(\"%1\") = 'real'").arg(c[0].toString(), table))) {
                // The shortest text that reads back as the same double exposes a remainder: 1.82
                // shows two decimals, 1.8199999999999998 shows sixteen and fails. Exponent form is
                // refused as well, since its digits after the point don't count decimals.
                const QString shortest = QString::number(r[0].toDouble(), 'g', QLocale::FloatingPointShortest);
                QVERIFY2(shortest.section('.', 1).size() <= 4 && !shortest.contains('e'),
                         qPrintable(table + "." + c[0].toString() + " holds " + shortest));
                ++checked;
            }
        }
    }
    QVERIFY(checked > 100);
}

void TestFixtureGenerator::photosAreJpegsNamedByKey()
{
    const QStringList files = QDir(m_dir.filePath("photos")).entryList(QDir::Files);
    QVERIFY(m_report.photos > 0);
    QCOMPARE(int(files.size()), m_report.photos);
    for (const QString& file : files) {
        // Removing the four characters of ".jpg" must leave a person's key; a unit's key is
        // refused.
        QVERIFY2(file.endsWith(".jpg") && m_report.personKeys.contains(file.chopped(4)), qPrintable(file));
        QImage image;
        // Naming the format makes the content decode as JPEG; the file suffix alone would not
        // prove that.
        QVERIFY(image.load(m_dir.filePath("photos/" + file), "JPG"));
        QVERIFY(!image.isNull());
    }
}

void TestFixtureGenerator::sameSeedGivesSameRecords()
{
    // Each call generates into a new copy, so the runs start from the same state and differ in
    // nothing but the seed. The sorted queries keep the physical row order out of the comparison.
    auto dump = [this](quint64 seed, const QString& name) {
        const QString path = freshCopy(name);
        FixtureOptions o;
        o.persons = 12;
        o.units = 3;
        o.seed = seed;
        o.referenceYear = 2025;
        FixtureGenerator(path).generate(o);
        SqliteFile db(path);
        QStringList out;
        for (const char* q : {"SELECT * FROM A01 ORDER BY A0199", "SELECT * FROM P01 ORDER BY A00",
                              "SELECT * FROM E02 ORDER BY A00, E0299", "SELECT * FROM B01 ORDER BY B0199"})
            for (const auto& row : db.rows(q)) {
                QStringList cells;
                // Null gets a mark of its own; otherwise a run that stored null and one that
                // stored an empty text would look alike.
                for (const QVariant& v : row)
                    cells << (v.isNull() ? "<null>" : v.toString());
                out << cells.join('|');
            }
        return out;
    };
    const QStringList first = dump(11, "same1.mdb");
    QCOMPARE(dump(11, "same2.mdb"), first);
    // Without this a generator that ignored its seed would pass the comparison above.
    QVERIFY(dump(12, "other.mdb") != first);
}

void TestFixtureGenerator::furtherRecordsContinueTheDisplayOrder()
{
    const QString path = freshCopy("twice.mdb");
    FixtureOptions o;
    o.persons = 5;
    o.units = 2;
    o.seed = 3;
    FixtureGenerator(path).generate(o);
    // The seed changes because equal seeds are expected to repeat whole A01 rows, keys included,
    // while the ten persons here must have ten distinct keys.
    o.seed = 4;
    FixtureGenerator(path).generate(o);
    SqliteFile db(path);
    QCOMPARE(db.column("SELECT A0199 FROM A01 ORDER BY A0199"),
             QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(db.column("SELECT B0199 FROM B01 ORDER BY B0199"), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(db.scalar("SELECT count(DISTINCT A00) FROM A01").toInt(), 10);
}

// A failure part way through (here the first completion row, written after
// many persons and photos) leaves the database and the photo folder as they
// were.
void TestFixtureGenerator::failureAddsNothing()
{
    const QString path = freshCopy("broken.mdb");
    {
        SqliteFile db(path);
        // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so empty
        // tables afterwards prove that the generator itself rolled back. The block closes this
        // connection before the generator starts; the trigger stays, as it is part of the file's
        // schema.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON F02 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    FixtureOptions o;
    o.persons = 30;
    o.photoFolder = m_dir.filePath("refused-photos");
    QVERIFY_THROWS_EXCEPTION(fixtures::FixtureError, FixtureGenerator(path).generate(o));
    SqliteFile db(path);
    QCOMPARE(db.scalar("SELECT count(*) FROM A01").toInt(), 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM P01").toInt(), 0);
    // A folder that was never created lists no files either, so both an absent and an emptied
    // folder pass.
    QVERIFY(QDir(o.photoFolder).entryList(QDir::Files).isEmpty());
}

// A dictionary that names a missing code table is refused before anything
// is written.
void TestFixtureGenerator::missingCodeTableIsNamed()
{
    const QString path = freshCopy("nocodes.mdb");
    {
        SqliteFile db(path);
        db.exec("UPDATE s_infoitem SET CodeTable = 'NoSuchTable' WHERE tblname = 'A01' AND ItemName = 'A0104'");
    }
    FixtureOptions o;
    o.persons = 3;
    try {
        FixtureGenerator(path).generate(o);
        // QFAIL records the failure and returns without throwing, so the handler below never sees
        // it. The try block is used because the message of the error is examined.
        QFAIL("no error");
    } catch (const fixtures::FixtureError& e) {
        QVERIFY2(QString(e.what()).contains("NoSuchTable"), e.what());
    }
}

void TestFixtureGenerator::tenThousandPersonsInSeconds()
{
    const QString path = freshCopy("large.mdb");
    FixtureOptions o;
    o.persons = 10000;
    o.units = 0;
    o.seed = 99;
    QElapsedTimer timer;
    // Started after the seed is copied, so the time covers building the generator and generating,
    // not the file copy.
    timer.start();
    const FixtureReport report = FixtureGenerator(path).generate(o);
    const qint64 ms = timer.elapsed();
    qInfo("10000 persons, %lld rows in %lld ms", report.rows, ms);
    QCOMPARE(report.persons, 10000);
    QVERIFY2(ms < 30000, qPrintable(QString::number(ms)));
}

// The guiless main creates a QCoreApplication, so the tests run without a display; QImage does not
// need one.
QTEST_GUILESS_MAIN(TestFixtureGenerator)
#include "tst_fixturegen.moc"
