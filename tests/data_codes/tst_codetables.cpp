// The code tables and system tables of the seed database: every code table
// that fields and queries name exists with its description and levels,
// hierarchical codes keep the level rule, the search initials are right, and
// the codes that the review, the statistics and the lists rely on are there.
#include "SqliteFile.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Checks the seed database through one shared SqliteFile that initTestCase opens. Table names come
// from two sides, lists fixed in the tests and lists read from the database, so that a dropped
// table is noticed as well as an inconsistent one. Only newKeysAreBracedGuids writes, and it does
// so on a copy.
class TestCodeTables : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namedCodeTableIsComplete_data();
    void namedCodeTableIsComplete();
    void everyDictionaryCodeTableIsComplete();
    void codesFollowTheLevelRule();
    void searchInitialsOfKnownCaptions_data();
    void searchInitialsOfKnownCaptions();
    void searchInitialsAreLettersAndDigits();
    void fixedCodes_data();
    void fixedCodes();
    void fundingCategoriesAndStatesExactly();
    void postLevelsWithoutLevelSortLast();
    void unitTablesShareTheirCodes();
    void olderUnitCodesMapToCurrentOnes();
    void systemTables();
    void newKeysAreBracedGuids();

private:
    std::unique_ptr<SqliteFile> m_db;
    QStringList m_codeTables;
};

void TestCodeTables::initTestCase()
{
    m_db = std::make_unique<SqliteFile>(seedDatabasePath());
    m_codeTables = m_db->column("SELECT dmgrp FROM s_CodeTableDefine ORDER BY dmgrp");
    // The level and initials tests loop over this list, so an empty one would let them pass
    // without checking anything.
    QVERIFY(!m_codeTables.isEmpty());
}

// The code tables that lists, forms, the review and the statistics join on.
void TestCodeTables::namedCodeTableIsComplete_data()
{
    QTest::addColumn<QString>("table");
    for (const char* t : {"GB22611", "GB3304", "GB4762", "ZB64", "ZB01", "GB6864", "GB16835", "GB8561", "GB2659",
                          "GBT4754", "ZB04", "ZB09", "KZ40", "BSH01", "RZQ05", "RZQ10", "RZQ78", "RZQ83", "RZQ84",
                          "RZQ85", "RZQ86", "RZQ87", "RZQ88", "RZQ89", "RZQ90", "RZQ91", "RZQ93", "RZQ94", "RZQ95",
                          "RZQ96", "RZQ97", "RZQ98", "RZQ99"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

// A table name cannot be bound as a parameter, so it is joined into the SQL. The table is looked
// up first because a missing one would make rows() throw instead of failing with its name. Then it
// needs at least one row with DmAttr 1, a description and a level.
void TestCodeTables::namedCodeTableIsComplete()
{
    QFETCH(QString, table);
    QVERIFY2(m_db->tableExists(table), qPrintable(table));
    QVERIFY(m_db->scalar("SELECT count(*) FROM " + table + " WHERE DmAttr = 1").toInt() > 0);
    QVERIFY(!m_db->scalar("SELECT codtbldsc FROM s_CodeTableDefine WHERE dmgrp = ?", {table}).toString().isEmpty());
    QVERIFY(m_db->scalar("SELECT count(*) FROM S_CodeLevDefine WHERE dmgrp = ?", {table}).toInt() > 0);
    // The columns every reader and the database upgrade name.
    const QStringList columns = m_db->column("SELECT name FROM pragma_table_info(?)", {table});
    // Upper and lower case are ignored, as SQLite ignores them in column names.
    for (const char* c : {"codeId", "DmCpt", "DmCod", "DmAbr", "DmHnd", "DmAttr", "IsParent"})
        QVERIFY2(columns.contains(QLatin1String(c), Qt::CaseInsensitive), c);
}

// Makes the same demands as namedCodeTableIsComplete apart from the columns, but takes the names
// from s_infoitem. A field that begins to use another code table thus brings it under the check
// without a change here.
void TestCodeTables::everyDictionaryCodeTableIsComplete()
{
    if (!m_db->tableExists("s_infoitem"))
        QSKIP("the field dictionary is not in the seed database yet");
    const QStringList named = m_db->column(
        "SELECT DISTINCT CodeTable FROM s_infoitem WHERE CodeTable IS NOT NULL AND CodeTable <> ''");
    // With no names the loop below would pass without looking at a table.
    QVERIFY(!named.isEmpty());
    for (const QString& table : named) {
        QVERIFY2(m_db->tableExists(table), qPrintable("missing code table " + table));
        QVERIFY2(m_db->scalar("SELECT count(*) FROM " + table + " WHERE DmAttr = 1").toInt() > 0, qPrintable(table));
        QVERIFY2(m_codeTables.contains(table, Qt::CaseInsensitive), qPrintable("no description of " + table));
        QVERIFY2(m_db->scalar("SELECT count(*) FROM S_CodeLevDefine WHERE dmgrp = ?", {table}).toInt() > 0,
                 qPrintable("no levels of " + table));
    }
}

// The length of a code decides its level, and its parent is the code cut to the length of the
// level above. With lengths 2, 4 and 6, the code 430100 has length 6, index 2 in bits, so its
// parent is the first 4 characters, 4301, which must exist in the same table.
void TestCodeTables::codesFollowTheLevelRule()
{
    for (const QString& table : m_codeTables) {
        QList<int> bits;
        int expectedLevel = 1;
        for (const auto& row : m_db->rows("SELECT LevelNum, Bit FROM S_CodeLevDefine WHERE dmgrp = ? ORDER BY LevelNum",
                                          {table})) {
            // Levels must count 1, 2, 3 without a gap, because the position in bits is used as the
            // level number less one.
            QCOMPARE(row[0].toInt(), expectedLevel++);
            // Strict growth gives each length a single level and makes a parent's code shorter
            // than its child's.
            QVERIFY2(bits.isEmpty() || row[1].toInt() > bits.last(), qPrintable(table + ": lengths must grow"));
            bits << row[1].toInt();
        }
        QVERIFY2(!bits.isEmpty(), qPrintable(table));
        // The codes are gathered in a first pass and the parents looked up in a second, since the
        // query sets no order and a child may come before its parent.
        QHash<QString, bool> isParent;
        QSet<QString> ids;
        const auto codes = m_db->rows("SELECT DmCod, DmCpt, IsParent, codeId FROM " + table);
        for (const auto& row : codes) {
            QVERIFY2(!row[0].toString().isEmpty() && !row[1].toString().isEmpty(), qPrintable(table));
            isParent.insert(row[0].toString(), row[2].toInt() == 1);
            ids.insert(row[3].toString());
        }
        // The set drops repeats, so equal sizes prove that codeId is unique within the table.
        QCOMPARE(ids.size(), int(codes.size()));
        QSet<QString> parents;
        for (const auto& row : codes) {
            const QString code = row[0].toString();
            // indexOf gives -1 for a length that no level has. Index 0 is the top level, which has
            // no parent to look for.
            const int level = bits.indexOf(int(code.size()));
            QVERIFY2(level >= 0, qPrintable(table + ": no level for " + code));
            if (level > 0) {
                const QString parent = code.left(bits[level - 1]);
                QVERIFY2(isParent.contains(parent), qPrintable(table + ": parent of " + code + " missing"));
                parents.insert(parent);
            }
        }
        // The flag must agree both ways: a code marked as parent needs at least one child, and a
        // code with a child needs the mark.
        for (auto it = isParent.cbegin(); it != isParent.cend(); ++it)
            QVERIFY2(it.value() == parents.contains(it.key()), qPrintable(table + ": IsParent of " + it.key()));
    }
}

// The polyphone rows hold characters with more than one reading, where the wrong one gives another
// letter: 重 in 重庆市 must give C for chong, not Z for zhong, and 计 follows 会 read as kuai, hence K
// in GJKJS. The caption with "、" has 15 characters but 14 initials, because punctuation gives
// none.
void TestCodeTables::searchInitialsOfKnownCaptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("initials");
    QTest::newRow("ethnic group") << "GB3304" << "01" << "汉族" << "HZ";
    QTest::newRow("party") << "GB4762" << "01" << "中国共产党党员" << "ZGGCDDY";
    QTest::newRow("polyphone zang") << "GB3304" << "04" << "藏族" << "ZZ";
    QTest::newRow("polyphone chong") << "ZB01" << "50" << "重庆市" << "CQS";
    QTest::newRow("polyphone chang") << "ZB01" << "430100" << "长沙市" << "CSS";
    QTest::newRow("Xizang") << "ZB01" << "54" << "西藏自治区" << "XZZZQ";
    QTest::newRow("polyphone kuai") << "GB8561" << "121" << "高级会计师" << "GJKJS";
    QTest::newRow("polyphone hang") << "GBT4754" << "I" << "信息传输、软件和信息技术服务业" << "XXCSRJHXXJSFWY";
    QTest::newRow("polyphone xu") << "GBT4754" << "A03" << "畜牧业" << "XMY";
    QTest::newRow("polyphone bi") << "GB2659" << "604" << "秘鲁" << "BL";
    QTest::newRow("latin letter") << "RZQ85" << "01" << "A类" << "AL";
}

void TestCodeTables::searchInitialsOfKnownCaptions()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, initials);
    const auto rows = m_db->rows("SELECT DmCpt, DmHnd FROM " + table + " WHERE DmCod = ?", {code});
    QCOMPARE(int(rows.size()), 1);
    // The caption is compared before the initials, so a changed caption is not mistaken for a
    // wrong reading.
    QCOMPARE(rows[0][0].toString(), caption);
    QCOMPARE(rows[0][1].toString(), initials);
}

// Covers every caption of every described table, where the known captions are only samples. It
// cannot tell a wrong letter from a right one, but it finds a missing, extra or lower-case one.
void TestCodeTables::searchInitialsAreLettersAndDigits()
{
    static const QRegularExpression initials(QStringLiteral("^[A-Z0-9]+$"));
    // Matches punctuation of any script, the Chinese marks included, and white space. What remains
    // of a caption must be as long as its initials: A类 has two characters and AL two letters.
    static const QRegularExpression punctuation(QStringLiteral("[\\p{P}\\s]"));
    for (const QString& table : m_codeTables) {
        for (const auto& row : m_db->rows("SELECT DmCpt, DmHnd FROM " + table)) {
            const QString caption = row[0].toString();
            const QString hnd = row[1].toString();
            QVERIFY2(initials.match(hnd).hasMatch(), qPrintable(table + ": " + caption + " -> " + hnd));
            // One initial per character that is no punctuation.
            QCOMPARE(hnd.size(), QString(caption).remove(punctuation).size());
        }
    }
}

// Codes the review criteria, the statistics grid and the lists name.
void TestCodeTables::fixedCodes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    // These codes are named as literals elsewhere, so each is pinned to its caption; a renumbered
    // table would otherwise still look complete.
    const struct {
        const char *table, *code, *caption;
    } rows[] = {
        {"GB6864", "1", "博士"}, {"GB6864", "2", "硕士"}, {"GB6864", "3", "学士"}, {"GB6864", "9", "无学位"},
        {"RZQ05", "1", "正高级"}, {"RZQ05", "2", "副高级"}, {"RZQ05", "3", "中级"}, {"RZQ05", "4", "初级"},
        {"RZQ05", "5", "无职称"},
        {"ZB09", "0231", "正局级"}, {"ZB09", "0232", "副局级"}, {"ZB09", "0241", "正处级"}, {"ZB09", "0242", "副处级"},
        {"ZB09", "0251", "正科级"}, {"ZB09", "0252", "副科级"},
        {"RZQ97", "01", "高级技师"}, {"RZQ97", "02", "技师"}, {"RZQ97", "03", "高级技工"},
        {"RZQ98", "01", "经营管理"}, {"RZQ98", "02", "公共管理"}, {"RZQ98", "03", "专业技术"}, {"RZQ98", "04", "技能"},
        {"RZQ88", "01", "国有"}, {"RZQ88", "02", "股份制"}, {"RZQ88", "03", "合资"}, {"RZQ88", "04", "外资"},
        {"RZQ88", "05", "私营"}, {"RZQ88", "06", "其他"},
        {"ZB04", "1", "机关"}, {"ZB04", "2", "国外机构"}, {"ZB04", "4", "事业单位"}, {"ZB04", "5", "企业"},
        {"ZB04", "6", "社会团体"}, {"ZB04", "7", "军队"}, {"ZB04", "8", "宗教团体"}, {"ZB04", "9", "其他单位"},
        {"GB22611", "1", "男"}, {"GB22611", "2", "女"},
        {"RZQ93", "003034", "市人力资源和社会保障局"}, {"RZQ94", "003034", "市人力资源和社会保障局"},
    };
    // Table and code together make the row name, such as "GB6864 1", since a code like 1 or 01
    // occurs in several tables.
    for (const auto& r : rows)
        QTest::newRow(qPrintable(QString("%1 %2").arg(r.table, r.code))) << r.table << r.code << QString::fromUtf8(r.caption);
}

void TestCodeTables::fixedCodes()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    const auto rows = m_db->rows("SELECT DmCpt, DmAttr FROM " + table + " WHERE DmCod = ?", {code});
    // Exactly one row is required, so a missing code and a doubled one both fail before rows[0] is
    // read.
    QCOMPARE(int(rows.size()), 1);
    QCOMPARE(rows[0][0].toString(), caption);
    // Criteria and record values are picked, so these codes must be
    // choosable; of the unit categories the members are chosen, not the groups.
    if (table != "ZB04")
        QCOMPARE(rows[0][1].toInt(), 1);
}

// Compares the whole content of two tables, so a code too many fails as well as a missing one.
// fixedCodes looks up single codes and would not notice an addition.
void TestCodeTables::fundingCategoriesAndStatesExactly()
{
    // Writes each row as code=caption and adds "!" when DmAttr is not 1. A code 01 that could not
    // be chosen would read "01=A类!" and fail against "01=A类".
    auto contents = [this](const QString& table) {
        QStringList out;
        for (const auto& r : m_db->rows("SELECT DmCod, DmCpt, DmAttr FROM " + table + " ORDER BY DmCod"))
            out << r[0].toString() + "=" + r[1].toString() + (r[2].toInt() == 1 ? "" : "!");
        return out;
    };
    QCOMPARE(contents("RZQ85"),
             QStringList({"01=A类", "02=B类", "03=C类", "04=D类", "05=E类", "06=F类", "07=G类"}));
    QCOMPARE(contents("RZQ96"), QStringList({"01=申报", "02=资助", "03=结题"}));
}

// The review compares characters 3 and 4 of a post level: the codes for no
// level must never count as at or above a real level.
void TestCodeTables::postLevelsWithoutLevelSortLast()
{
    // Four-character codes that begin with 9 are those without a level. Their number is checked
    // too, because an empty list would skip the loop below.
    const QStringList noLevel = m_db->column("SELECT DmCod FROM ZB09 WHERE DmCod LIKE '9%' AND length(DmCod) = 4");
    QCOMPARE(noLevel.size(), 3);
    // substr counts from 1 and mid from 0, so both take the same two characters: 0231 gives 31.
    // They are compared as text, which orders two-digit numbers correctly, and a larger value
    // means a lower level.
    const QString highestReal = m_db->scalar(
        "SELECT max(substr(DmCod, 3, 2)) FROM ZB09 WHERE DmCod NOT LIKE '9%' AND length(DmCod) = 4").toString();
    for (const QString& code : noLevel)
        QVERIFY2(code.mid(2, 2) > highestReal, qPrintable(code));
}

void TestCodeTables::unitTablesShareTheirCodes()
{
    // Code, caption and DmAttr are joined into one text per row. Ordering by code makes the two
    // lists comparable by position, so a unit changed in one table has to be changed in the other.
    const QString q = "SELECT DmCod || '=' || DmCpt || '=' || DmAttr FROM %1 ORDER BY DmCod";
    QCOMPARE(m_db->column(q.arg("RZQ94")), m_db->column(q.arg("RZQ93")));
}

void TestCodeTables::olderUnitCodesMapToCurrentOnes()
{
    // The left join keeps a mapping whose current unit is missing and shows it with a null
    // caption. An inner join would drop that row and hide the error.
    const auto rows = m_db->rows(
        "SELECT m.dmcod, m.dmcod_old, m.dmcpt, u.DmCpt FROM R_rzq93_A_rzq93old m LEFT JOIN RZQ93 u ON u.DmCod = m.dmcod");
    QVERIFY(!rows.empty());
    QSet<QString> old;
    for (const auto& r : rows) {
        QVERIFY2(!r[3].isNull(), qPrintable("no current unit " + r[0].toString()));
        QCOMPARE(r[2].toString(), r[3].toString());
        QVERIFY(!r[1].toString().isEmpty());
        old.insert(r[1].toString());
    }
    // Each older code may appear only once, or its conversion would have two possible results.
    // Several older codes may still lead to the same current unit.
    QCOMPARE(old.size(), int(rows.size()));
    // An old code is never also a current one, so converting twice is harmless.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM R_rzq93_A_rzq93old WHERE dmcod_old IN (SELECT DmCod FROM RZQ93)").toInt(), 0);
    // Every choosable unit has its older code.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM RZQ93 WHERE DmAttr = 1 AND DmCod NOT IN "
                          "(SELECT dmcod FROM R_rzq93_A_rzq93old)").toInt(), 0);
}

void TestCodeTables::systemTables()
{
    const auto version = m_db->rows("SELECT Ver, VerValue FROM Version");
    // Each system table must hold a single row, as a second one would leave open which values
    // apply.
    QCOMPARE(int(version.size()), 1);
    QCOMPARE(version[0][0].toString(), QString("V2.0"));
    QCOMPARE(version[0][1].toString(), QString("0B"));

    const auto style = m_db->rows("SELECT ZZType, TypeName, ZZYear FROM ZZStyle");
    QCOMPARE(int(style.size()), 1);
    QCOMPARE(style[0][0].toString(), QString("1"));
    QCOMPARE(style[0][1].toString(), QString("A类"));
    // The year the seed was built: this year, or last year just after New Year.
    const int year = style[0][2].toString().toInt();
    QVERIFY(year == QDate::currentDate().year() || year == QDate::currentDate().year() - 1);

    QCOMPARE(m_db->scalar("SELECT count(*) FROM TS_DeptInfo").toInt(), 0);
    // The list is compared whole and in table order, so a column that is added, dropped, renamed
    // or moved fails.
    const QStringList columns = m_db->column("SELECT name FROM pragma_table_info('TS_DeptInfo')");
    QCOMPARE(columns, QStringList({"DeptID", "DeptName", "DeptAddr", "PostNo", "DeptType", "DeptKind", "sName1",
                                   "sZhiWu1", "sTelPhone1", "sName2", "sZhiWu2", "sTelPhone2", "ZZDept", "ZZLinkMan",
                                   "ZZLinkPhone"}));
}

// Keys are drawn by inserting into S_GUID; the database fills id.
void TestCodeTables::newKeysAreBracedGuids()
{
    // Drawing keys writes to the database, so it happens on a copy in a temporary directory and
    // the seed file stays as it was built.
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.mdb");
    QVERIFY(QFile::copy(seedDatabasePath(), copy));
    // Declared after dir, so it is destroyed first and the file is closed before the directory is
    // removed.
    SqliteFile db(copy);
    // The pattern is that of a random (version 4) GUID in braces and capitals: the third group
    // starts with 4 and the fourth with 8, 9, A or B.
    static const QRegularExpression braced(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        // Clearing the table first leaves one row with val 'a', so the query below reads the key
        // just drawn and not an earlier one. Fifty different keys at the end show that id is
        // filled anew on each insert.
        db.exec("DELETE FROM S_GUID");
        db.exec("INSERT INTO S_GUID (val) VALUES ('a')");
        const QString id = db.scalar("SELECT id FROM S_GUID WHERE val = 'a'").toString();
        QVERIFY2(braced.match(id).hasMatch(), qPrintable(id));
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 50);
}

QTEST_GUILESS_MAIN(TestCodeTables)
#include "tst_codetables.moc"
