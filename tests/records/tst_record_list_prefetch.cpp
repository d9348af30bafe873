// The record list's rows read ahead on a worker thread: the same rows as the
// list's own read, given once, and refused whenever the database changed
// after the read began, the kind differs or the connection is another one.
#include "core/records/RecordList.h"
#include "core/records/RecordListPrefetch.h"
#include "db/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corv;

namespace {

const QString kP1 = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kP2 = QStringLiteral("11111111-0000-4000-8000-000000000002");
const QString kU1 = QStringLiteral("22222222-0000-4000-8000-000000000001");

class Database {
public:
    Database()
    {
        path = m_dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(QStringLiteral(CORV_SEED_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        conn->Open(path);
        conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0106, A0123, A0136, A0137, A0199) VALUES "
                                     "(?, '张三', '1970-05-06 00:00:00', ' 处长 ', '03', '2024', 2), "
                                     "(?, '李五', NULL, NULL, '01', '2025', 1)"),
                      {kP1, kP2});
        conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02')"), {kP1});
        conn->Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES (?, '甲单位', '2024', 1)"),
                      {kU1});
    }
    QString path;
    std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();

private:
    QTemporaryDir m_dir;
};

} // namespace

class TestRecordListPrefetch : public QObject {
    Q_OBJECT

private slots:
    void givesTheListsOwnRowsOnce()
    {
        Database db;
        for (const ListKind kind : {ListKind::Persons, ListKind::Units}) {
            RecordListPrefetch prefetch(db.conn, kind);
            const std::optional<RecordListRows> rows = prefetch.take(*db.conn, kind);
            QVERIFY(rows);
            const RecordListRows own = RecordListSource(*db.conn).read(kind, {});
            QCOMPARE(rows->keys, own.keys);
            QCOMPARE(rows->categories, own.categories);
            for (int row = 0; row < own.count(); ++row)
                QCOMPARE(rows->cells(row), own.cells(row));
            QVERIFY(!prefetch.take(*db.conn, kind));
        }
        // Blanks around a text go, a date keeps its date part, empty cells
        // are one blank (a date none).
        RecordListPrefetch prefetch(db.conn, ListKind::Persons);
        const std::optional<RecordListRows> rows = prefetch.take(*db.conn, ListKind::Persons);
        QVERIFY(rows);
        QCOMPARE(rows->keys, QStringList({kP2, kP1}));
        QCOMPARE(rows->cell(1, 6), QStringLiteral("1970-05-06"));
        QCOMPARE(rows->cell(1, 9), QStringLiteral("处长"));
        QCOMPARE(rows->cell(0, 6), QString());
        QCOMPARE(rows->cell(0, 9), QStringLiteral(" "));
    }

    // Rows read before a change would show a stale list: the taker reads again.
    void refusedAfterAChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("through the program's connection") << 0;
        QTest::newRow("through another connection") << 1;
        QTest::newRow("a rolled back change") << 2;
    }
    void refusedAfterAChange()
    {
        QFETCH(int, change);
        Database db;
        RecordListPrefetch prefetch(db.conn, ListKind::Persons);
        const QString sql = QStringLiteral("UPDATE A01 SET A0101 = '王六' WHERE A00 = ?");
        if (change == 0) {
            db.conn->Execute(sql, {kP1});
        } else if (change == 1) {
            db::Connection other;
            other.Open(db.path);
            other.Execute(sql, {kP1});
        } else {
            db.conn->BeginTrans();
            db.conn->Execute(sql, {kP1});
            db.conn->RollbackTrans();
        }
        QVERIFY(!prefetch.take(*db.conn, ListKind::Persons));
    }

    void refusedForAnotherKindOrConnection()
    {
        Database db;
        {
            RecordListPrefetch prefetch(db.conn, ListKind::Persons);
            QVERIFY(!prefetch.take(*db.conn, ListKind::Units));
        }
        {
            RecordListPrefetch prefetch(db.conn, ListKind::Persons);
            db::Connection other;
            other.Open(db.path);
            QVERIFY(!prefetch.take(other, ListKind::Persons));
        }
    }

    // A file that cannot be read gives nothing; the taker's own read reports it.
    void nothingWhenTheReadFails()
    {
        Database db;
        db.conn->Execute(QStringLiteral("ALTER TABLE A01 RENAME TO A01_gone"));
        RecordListPrefetch prefetch(db.conn, ListKind::Persons);
        QVERIFY(!prefetch.take(*db.conn, ListKind::Persons));
    }
};

QTEST_GUILESS_MAIN(TestRecordListPrefetch)
#include "tst_record_list_prefetch.moc"
