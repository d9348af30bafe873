// The record list's data side: the rows of persons and units with their code
// captions (outer joins), the year, state and name filters, the year list,
// the checks of the record commands, the display-order indexes, the list
// model, and the deletion of whole records across every information set.
#include "core/entry/PersonRecord.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "core/output/RunRecords.h"
#include "core/records/FundingStateStore.h"
#include "core/records/PersonOrderStore.h"
#include "core/records/RecordDeletion.h"
#include "core/records/RecordList.h"
#include "core/records/RecordListModel.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace corv;

namespace {

const QString kP1 = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kP2 = QStringLiteral("11111111-0000-4000-8000-000000000002");
const QString kP3 = QStringLiteral("11111111-0000-4000-8000-000000000003");
const QString kP4 = QStringLiteral("11111111-0000-4000-8000-000000000004");
const QString kU1 = QStringLiteral("22222222-0000-4000-8000-000000000001");
const QString kU2 = QStringLiteral("22222222-0000-4000-8000-000000000002");

class Database {
public:
    Database()
    {
        m_path = m_dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(QStringLiteral(CORV_SEED_DB), m_path);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        conn.Open(m_path);
    }
    QString folder() const { return m_dir.path(); }
    db::Connection conn;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Four persons in display order P3, P1, P2, P4 and two units:
// P1 category C, 2024, funded, sex and party coded, a date with a time;
// P2 an unknown category code and no project row; P3 completed, 2025;
// P4 no year, the name with an apostrophe.
void addRecords(db::Connection& conn)
{
    conn.Execute(QStringLiteral(
                     "INSERT INTO A01 (A00, A0101, A0104, A0106, A0107, A0123, A0136, A0137, A0199) VALUES "
                     "(?, '张三', '1', '1970-05-06 00:00:00', '01', ' 处长 ', '03', '2024', 2), "
                     "(?, '张四', '9', NULL, NULL, NULL, '99', '2024', 3), "
                     "(?, '李五', '2', '1980-01-02', NULL, NULL, '01', '2025', 1), "
                     "(?, 'O''Neil', NULL, NULL, NULL, NULL, '07', NULL, 4)"),
                 {kP1, kP2, kP3, kP4});
    conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02'), (?, '03'), (?, '01'), (?, '02')"),
                 {kP1, kP3, kP4, kU1});
    conn.Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES "
                                "(?, '甲单位', '2024', 2), (?, '乙单位', '2023', 1)"),
                 {kU1, kU2});
}

QStringList names(const RecordListRows& rows)
{
    QStringList list;
    for (int row = 0; row < rows.count(); ++row)
        list.append(rows.cell(row, 1));
    return list;
}

} // namespace

class TestRecordListSource : public QObject {
    Q_OBJECT

private slots:
    void personRowsWithCaptions()
    {
        Database db;
        addRecords(db.conn);
        const RecordListRows rows = RecordListSource(db.conn).read(ListKind::Persons, {});
        QCOMPARE(names(rows), (QStringList{"李五", "张三", "张四", "O'Neil"}));
        QCOMPARE(rows.keys.at(1), kP1);
        const QStringList p1 = rows.cells(1);
        QCOMPARE(p1.size(), 14);
        QCOMPARE(p1.at(0), QStringLiteral("2")); // running number
        QCOMPARE(p1.at(2), QStringLiteral("C类"));
        QCOMPARE(p1.at(3), QStringLiteral("2024"));
        QCOMPARE(p1.at(4), QStringLiteral("资助"));
        QCOMPARE(p1.at(5), QStringLiteral("男"));
        QCOMPARE(p1.at(6), QStringLiteral("1970-05-06"));
        QCOMPARE(p1.at(9), QStringLiteral("处长"));
        QCOMPARE(rows.categories.at(1), qint16(3));
        // An unknown code and a missing project row still list the record,
        // with an empty cell (one blank) and the collective category.
        const QStringList p2 = rows.cells(2);
        QCOMPARE(p2.at(2), QStringLiteral(" "));
        QCOMPARE(p2.at(4), QStringLiteral(" "));
        QCOMPARE(p2.at(6), QString());
        QCOMPARE(rows.categories.at(2), qint16(6));
        QCOMPARE(rows.categories.at(3), qint16(7));
    }

    void unitRows()
    {
        Database db;
        addRecords(db.conn);
        const RecordListRows rows = RecordListSource(db.conn).read(ListKind::Units, {});
        QCOMPARE(names(rows), (QStringList{"乙单位", "甲单位"}));
        QCOMPARE(rows.cell(1, 2), QStringLiteral("2024"));
        QCOMPARE(rows.cell(1, 3), QStringLiteral("资助"));
        QCOMPARE(rows.cell(0, 3), QStringLiteral(" "));
        // The third column of a unit is its year: handed over as category F.
        QCOMPARE(rows.categories.at(0), qint16(6));
        QCOMPARE(RecordListSource::columns(ListKind::Units).at(8).caption, QStringLiteral("主管人才工作领导姓名"));
    }

    // The states are matched to the records in memory: the result must be
    // the statement's join, also where the project rows are irregular (a key
    // in other letter case, two rows for one record, a row without a state
    // or without a key) and where two records hold one key (in two letter
    // cases, or the same): each record is one row, with its key's first
    // project row.
    void fundingStatesAsTheOuterJoin()
    {
        Database db;
        addRecords(db.conn);
        db.conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '03'), (?, '01'), (NULL, '02'), (?, NULL)"),
                        {kP1, kP2.toUpper(), kU2});
        const QString shared = QStringLiteral("33333333-0000-4000-8000-00000000000a");
        db.conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0199) VALUES (?, '小写', 5), (?, '大写', 6), "
                                       "('same', '同号甲', 7), ('same', '同号乙', 8)"),
                        {shared, shared.toUpper()});
        db.conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02'), (?, '03'), ('same', '01'), ('same', '03')"),
                        {shared.toUpper(), shared});
        for (ListKind kind : {ListKind::Persons, ListKind::Units}) {
            const RecordListRows rows = RecordListSource(db.conn).read(kind, {});
            const int stateColumn = kind == ListKind::Units ? 3 : 4;
            QVariantList params;
            db::Recordset joined;
            joined.Open(RecordListSource::selectSql(kind, {}, &params), db.conn);
            QStringList expectedKeys, expectedStates;
            for (; !joined.Eof(); joined.MoveNext()) {
                expectedKeys << joined.Fields(0).Value().toString();
                const QVariant state = joined.Fields(stateColumn).Value();
                expectedStates << (state.isNull() ? QString() : state.toString());
            }
            QStringList states;
            for (int row = 0; row < rows.count(); ++row)
                states << rows.cell(row, stateColumn);
            QCOMPARE(rows.keys, expectedKeys);
            const QHash<QString, QString> captions = {{"01", "申报"}, {"02", "资助"}, {"03", "结题"}, {"", " "}};
            QStringList expectedCaptions;
            for (const QString& code : expectedStates)
                expectedCaptions << captions.value(code);
            QCOMPARE(states, expectedCaptions);
            for (int i = 0; i < rows.count(); ++i)
                QCOMPARE(rows.cell(i, 0), QString::number(i + 1));
        }
        const RecordListRows persons = RecordListSource(db.conn).read(ListKind::Persons, {});
        QCOMPARE(names(persons), (QStringList{"李五", "张三", "张四", "O'Neil", "小写", "大写", "同号甲", "同号乙"}));
        QStringList states;
        for (int row = 0; row < persons.count(); ++row)
            states << persons.cell(row, 4);
        QCOMPARE(states, (QStringList{"结题", "资助", "申报", "申报", "资助", "资助", "申报", "申报"}));
        // A state filter lists each record once too.
        QCOMPARE(names(RecordListSource(db.conn).read(ListKind::Persons, RecordListFilter::fromBoxes("02", "所有"))),
                 (QStringList{"张三", "小写", "大写"}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << "00" << "所有" << QStringList{"李五", "张三", "张四", "O'Neil"};
        QTest::newRow("year") << "00" << "2024" << QStringList{"张三", "张四"};
        QTest::newRow("state") << "02" << "所有" << QStringList{"张三"};
        QTest::newRow("state leaves out no project row") << "01" << "所有" << QStringList{"O'Neil"};
        QTest::newRow("both") << "03" << "2025" << QStringList{"李五"};
        QTest::newRow("both, none") << "03" << "2024" << QStringList{};
        // Nothing chosen in the year box: only rows with an empty year.
        QTest::newRow("empty year") << "00" << "" << QStringList{};
        QTest::newRow("year with apostrophe") << "00" << "20'24" << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, state);
        QFETCH(QString, year);
        QFETCH(QStringList, expected);
        Database db;
        addRecords(db.conn);
        const RecordListRows rows =
            RecordListSource(db.conn).read(ListKind::Persons, RecordListFilter::fromBoxes(state, year));
        QCOMPARE(names(rows), expected);
        // Running numbers follow the filtered rows.
        for (int i = 0; i < rows.count(); ++i)
            QCOMPARE(rows.cell(i, 0), QString::number(i + 1));
    }

    void nameSearch_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix") << "张" << QStringList{"张三", "张四"};
        QTest::newRow("whole name") << "张三" << QStringList{"张三"};
        QTest::newRow("apostrophe") << "O'N" << QStringList{"O'Neil"};
        QTest::newRow("letter case ignored") << "o'n" << QStringList{"O'Neil"};
        QTest::newRow("not at the start") << "三" << QStringList{};
        QTest::newRow("empty lists all") << "" << QStringList{"李五", "张三", "张四", "O'Neil"};
    }

    void nameSearch()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        Database db;
        addRecords(db.conn);
        RecordListFilter filter = RecordListFilter::fromName(prefix);
        // The search replaces year and state.
        filter.byYear = true;
        filter.year = QStringLiteral("1999");
        QCOMPARE(names(RecordListSource(db.conn).read(ListKind::Persons, filter)), expected);
    }

    void yearsAndChecks()
    {
        Database db;
        RecordListSource source(db.conn);
        QCOMPARE(RecordListSource::yearsOf(ListKind::Persons, source.read(ListKind::Persons, {})), QStringList());
        addRecords(db.conn);
        db.conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0137, A0199) VALUES (?, '空', '  ', 9)"),
                        {QStringLiteral("11111111-0000-4000-8000-0000000000AA")});
        // Blank and missing years are not offered.
        QCOMPARE(RecordListSource::yearsOf(ListKind::Persons, source.read(ListKind::Persons, {})),
                 (QStringList{"2024", "2025"}));
        QCOMPARE(RecordListSource::yearsOf(ListKind::Units, source.read(ListKind::Units, {})),
                 (QStringList{"2023", "2024"}));

        QCOMPARE(source.fundingState(kP1), QStringLiteral("02"));
        QCOMPARE(source.fundingState(kP2), QString());
        // The key as the key column compares it: letter case aside, as stored.
        QVERIFY(source.RecordExists(kU1.toLower()));
        QVERIFY(!source.RecordExists(QStringLiteral(" ") + kU1 + QStringLiteral(" ")));
        QVERIFY(!source.RecordExists(kP1.left(35) + QStringLiteral("F")));
        QCOMPARE(source.planRowCount(kP1), 0);
        db.conn.Execute(QStringLiteral("INSERT INTO Plan1 (A00) VALUES (?), (?)"), {kP1, kP1});
        QCOMPARE(source.planRowCount(kP1), 2);
    }

    void displayOrderIndexes()
    {
        Database db;
        const auto indexed = [&db](const char* table) {
            return db.conn
                .scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) l JOIN pragma_index_info(l.name) i "
                                       "ON i.seqno = 0 WHERE i.name LIKE ?"),
                        {QString::fromLatin1(table), QString::fromLatin1(table).left(1) + QStringLiteral("0199")})
                .toLongLong();
        };
        // The seed has them.
        QCOMPARE(indexed("A01"), 1);
        QCOMPARE(indexed("B01"), 1);
        QCOMPARE(RecordListSource::ensureDisplayOrderIndexes(db.conn), 0);
        // An older database without them gets them once.
        db.conn.Execute(QStringLiteral("DROP INDEX IX_A01_A0199"));
        db.conn.Execute(QStringLiteral("DROP INDEX IX_B01_B0199"));
        QCOMPARE(RecordListSource::ensureDisplayOrderIndexes(db.conn), 2);
        QCOMPARE(indexed("A01"), 1);
        QCOMPARE(RecordListSource::ensureDisplayOrderIndexes(db.conn), 0);
    }

    void model()
    {
        Database db;
        addRecords(db.conn);
        RecordListModel model;
        // Every fill, tick and refill below is also checked against the model contract.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(RecordListSource::columns(ListKind::Persons),
                      RecordListSource(db.conn).read(ListKind::Persons, {}));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 14);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        const QModelIndex first = model.index(1, 3);
        QCOMPARE(first.data(RecordListModel::KeyRole).toString(), kP1);
        QCOMPARE(first.data(RecordListModel::CategoryRole).toInt(), 3);
        QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsUserCheckable));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changed.size(), 2);
        // Ticked keys in list order, not in ticking order.
        QCOMPARE(model.tickedKeys(), (QStringList{kP1, kP4}));
        QCOMPARE(model.rowOfKey(kP4.toLower()), 3);
        QCOMPARE(model.rowOfKey(QStringLiteral("none")), -1);
        // A refill unticks everything.
        model.setRows(model.columns(), RecordListSource(db.conn).read(ListKind::Persons, {}));
        QVERIFY(model.tickedKeys().isEmpty());
        // Fewer columns and no rows: the units' list of an empty database.
        model.setRows(RecordListSource::columns(ListKind::Units), {});
        QCOMPARE(model.rowCount(), 0);
    }

    // The ticked records go from every set of the catalogue, not only from
    // A01, B01 and P01; other records stay.
    void deleteAcrossEverySet()
    {
        Database db;
        addRecords(db.conn);
        RecordDeletion deletion(db.conn);
        const QStringList tables = deletion.recordTables();
        QVERIFY(tables.size() > 40);
        for (const char* table : {"A01", "B01", "P01", "A02", "Plan1", "E02", "F02"})
            QVERIFY2(tables.contains(QString::fromLatin1(table), Qt::CaseInsensitive), table);
        for (const QString& table : tables) {
            if (table != QLatin1String("A01") && table != QLatin1String("B01") && table != QLatin1String("P01"))
                db.conn.Execute(QStringLiteral("INSERT INTO \"%1\" (A00) VALUES (?), (?), (?)").arg(table),
                                {kP1, kU1, kP3});
        }
        QCOMPARE(deletion.deleteRecords({kP1, kU1.toLower()}), 2);
        for (const QString& table : tables) {
            QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE A00 IN (?, ?)").arg(table),
                                    {kP1, kU1}).toLongLong(), 0);
        }
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {kP3}).toLongLong(), 1);
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A01")).toLongLong(), 3);
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM B01")).toLongLong(), 1);
    }

    void deleteIsAllOrNothing()
    {
        Database db;
        addRecords(db.conn);
        RecordDeletion deletion(db.conn);
        // A key that names no record is bound as a value: it deletes nothing
        // else, whatever it holds.
        QCOMPARE(deletion.deleteRecords({QStringLiteral("x' OR '1'='1")}), 0);
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A01")).toLongLong(), 4);
        // A failure in a later set undoes the earlier ones.
        db.conn.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON P01 BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, deletion.deleteRecords({kP1}));
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {kP1}).toLongLong(), 1);
        QVERIFY(!db.conn.inTransaction());
        QCOMPARE(deletion.deleteRecords({}), 0);
    }

    // The data-entry window deletes one whole record by the same walk: every
    // set, one transaction, the key checked before anything goes.
    void entryDeletesOneRecordByTheSameWalk()
    {
        Database db;
        addRecords(db.conn);
        const QStringList tables = RecordDeletion(db.conn).recordTables();
        for (const QString& table : tables) {
            if (table != QLatin1String("A01") && table != QLatin1String("B01") && table != QLatin1String("P01"))
                db.conn.Execute(QStringLiteral("INSERT INTO \"%1\" (A00) VALUES (?), (?)").arg(table), {kP1, kP3});
        }
        const corv::PersonRecord record(db.conn);
        record.DeleteRecord(QStringLiteral("x' OR '1'='1")); // a bound value: nothing else goes
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A01")).toLongLong(), 4);
        record.DeleteRecord(kP1);
        for (const QString& table : tables)
            QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE A00 = ?").arg(table), {kP1})
                         .toLongLong(),
                     0);
        QCOMPARE(db.conn.scalar(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {kP3}).toLongLong(), 1);
    }

    // A record of an older file may have a key of another shape. Every
    // operation on a list that ticks it, among others, works on all of them:
    // the keys are bound as stored; only the photo, whose file name is the
    // key, is passed over for a key that is no minted one.
    void listOperationsTakeAnyStoredKey_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("odd");
        const QStringList keys{QStringLiteral("abc"), kP1.left(35) + QStringLiteral("9 "), QStringLiteral("O'Neil,1"),
                               QStringLiteral("{") + kP1.left(35) + QStringLiteral("8}"), QStringLiteral("../x")};
        const char* names[] = {"abc", "trailing blank", "apostrophe and comma", "braced", "path"};
        for (const char* operation : {"delete", "photos", "order", "output", "funding state", "one-person copy"}) {
            for (int i = 0; i < keys.size(); ++i)
                QTest::addRow("%s, %s", operation, names[i]) << QString::fromLatin1(operation) << keys.at(i);
        }
    }

    void listOperationsTakeAnyStoredKey()
    {
        QFETCH(QString, operation);
        QFETCH(QString, odd);
        Database db;
        addRecords(db.conn);
        db.conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0136, A0199) VALUES (?, '旧人', '01', 5)"), {odd});
        db.conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '01')"), {odd});
        db.conn.Execute(QStringLiteral("INSERT INTO A02 (A00) VALUES (?), (?)"), {odd, kP2});
        const auto count = [&](const QString& sql, const QVariantList& params = {}) {
            return db.conn.scalar(sql, params).toLongLong();
        };
        if (operation == QLatin1String("delete")) {
            QCOMPARE(RecordDeletion(db.conn).deleteRecords({kP1, odd, kP3}), 3);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 IN (?, ?, ?)"), {kP1, odd, kP3}), 0);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {odd}), 0);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A01")), 2);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02")), 1);
        } else if (operation == QLatin1String("photos")) {
            const QString folder = db.folder() + QStringLiteral("/ExpertPhotos");
            QVERIFY(QDir().mkpath(folder));
            for (const QString& name : {kP1 + QStringLiteral(".jpg"), QStringLiteral("abc.jpg"), QStringLiteral("x.jpg")}) {
                QFile file(db.folder() + QStringLiteral("/") + (name == QLatin1String("x.jpg") ? name
                                                                  : QStringLiteral("ExpertPhotos/") + name));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            QCOMPARE(deletePhotos(folder, {kP1, odd, kP3}), QString());
            QVERIFY(!QFile::exists(folder + QStringLiteral("/") + kP1 + QStringLiteral(".jpg")));
            QVERIFY(QFile::exists(folder + QStringLiteral("/abc.jpg"))); // no key names it
            QVERIFY(QFile::exists(db.folder() + QStringLiteral("/x.jpg")));
        } else if (operation == QLatin1String("order")) {
            QCOMPARE(PersonOrderStore(db.conn).save({{kP1, 7}, {odd, 1}, {kP3, 9}}), 3);
            QCOMPARE(count(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 = ?"), {odd}), 1);
            QCOMPARE(count(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 = ?"), {kP3}), 9);
        } else if (operation == QLatin1String("output")) {
            const QStringList keys{kP1, odd, kP3};
            const QStringList parsed = output::parseKeyList(output::keyListText(keys));
            QCOMPARE(parsed, keys);
            QStringList found;
            for (const output::RunRecord& record : output::runRecords(db.conn, ListKind::Persons, parsed))
                found << record.key;
            QCOMPARE(found, (QStringList{kP3, kP1, odd})); // display order
        } else if (operation == QLatin1String("funding state")) {
            QCOMPARE(FundingStateStore(db.conn).setState({kP1, odd, kP3}, QStringLiteral("03")), 3);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE P0123 = '03' AND A00 IN (?, ?, ?)"),
                           {kP1, odd, kP3}),
                     3);
        } else {
            const QString target = db.folder() + QStringLiteral("/one.mdb");
            makeOnePersonCopy(db.conn, odd, target, false);
            db::Connection copy;
            copy.Open(target);
            QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM A01")).toLongLong(), 1);
            QCOMPARE(copy.scalar(QStringLiteral("SELECT A00 FROM A01")).toString(), odd);
            QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM A02")).toLongLong(), 1);
        }
    }

    void photos()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ExpertPhotos"));
        QDir().mkpath(folder);
        const auto make = [](const QString& path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpg");
        };
        make(folder + QStringLiteral("/") + kP1 + QStringLiteral(".jpg"));
        make(folder + QStringLiteral("/") + kP3 + QStringLiteral(".jpg"));
        QFile::setPermissions(folder + QStringLiteral("/") + kP3 + QStringLiteral(".jpg"), QFileDevice::ReadOwner);
        make(dir.filePath(QStringLiteral("outside.jpg")));
        // Missing photos are no failure; a read-only one goes; a name that is
        // no key never reaches outside the folder.
        QCOMPARE(deletePhotos(folder, {kP1, kP2, kP3, QStringLiteral("../outside")}), QString());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/") + kP1 + QStringLiteral(".jpg")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/") + kP3 + QStringLiteral(".jpg")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("outside.jpg"))));
    }
};

QTEST_GUILESS_MAIN(TestRecordListSource)
#include "tst_record_list_source.moc"
