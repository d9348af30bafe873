// The record list's rows read ahead on a worker thread: the same rows as the
// list's own read, of the kind the saved category names, given once, and
// refused whenever something was committed after the read began, the kind
// or file differs or the taker is inside a transaction; started before the
// application object, as the program starts it, it leaves the application
// in the main thread.
#include "core/records/RecordList.h"
#include "FixtureGenerator.h"
#include "core/records/RecordListPrefetch.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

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
        for (const ListKind kind : {ListKind::Units, ListKind::Persons}) {
            db.conn->Execute(QStringLiteral("UPDATE ZZStyle SET ZZType = ?"), {QString::number(kind == ListKind::Units ? kCollectiveCategory : kFirstCategory)});
            RecordListPrefetch prefetch(db.path);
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
        RecordListPrefetch prefetch(db.path);
        const std::optional<RecordListRows> rows = prefetch.take(*db.conn, ListKind::Persons);
        QVERIFY(rows);
        QCOMPARE(rows->keys, QStringList({kP2, kP1}));
        QCOMPARE(rows->cell(1, 6), QStringLiteral("1970-05-06"));
        QCOMPARE(rows->cell(1, 9), QStringLiteral("处长"));
        QCOMPARE(rows->cell(0, 6), QString());
        QCOMPARE(rows->cell(0, 9), QStringLiteral(" "));
    }

    // Rows read before a commit would show a stale list: the taker reads
    // again. Nothing committed leaves them good.
    void refusedAfterAChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("given");
        QTest::newRow("through the program's connection") << 0 << false;
        QTest::newRow("through another connection") << 1 << false;
        QTest::newRow("a rolled back change") << 2 << true;
        QTest::newRow("the taker inside a transaction") << 3 << false;
    }
    void refusedAfterAChange()
    {
        QFETCH(int, change);
        QFETCH(bool, given);
        Database db;
        RecordListPrefetch prefetch(db.path);
        prefetch.wait(); // the change comes after the read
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
            if (change == 2)
                db.conn->RollbackTrans();
        }
        const std::optional<RecordListRows> rows = prefetch.take(*db.conn, ListKind::Persons);
        QCOMPARE(bool(rows), given);
        if (change == 3)
            db.conn->RollbackTrans();
        if (rows)
            QCOMPARE(rows->keys, RecordListSource(*db.conn).read(ListKind::Persons, {}).keys);
    }

    void refusedForAnotherKindOrFile()
    {
        Database db;
        {
            RecordListPrefetch prefetch(db.path);
            QVERIFY(!prefetch.take(*db.conn, ListKind::Units));
        }
        {
            // The program's connection on the same file takes them; one on
            // another file does not.
            Database another;
            RecordListPrefetch prefetch(db.path);
            QVERIFY(!prefetch.take(*another.conn, ListKind::Persons));
        }
        {
            RecordListPrefetch prefetch(db.path);
            db::Connection other;
            other.Open(db.path);
            QVERIFY(prefetch.take(other, ListKind::Persons));
        }
    }

    // The kind is the one the saved category names, as at start: an
    // unreadable choice reads persons.
    void kindOfTheSavedCategory()
    {
        Database db;
        db.conn->Execute(QStringLiteral("DROP TABLE ZZStyle"));
        RecordListPrefetch prefetch(db.path);
        QVERIFY(prefetch.take(*db.conn, ListKind::Persons));
    }

    // The program starts the read-ahead before its application object. Qt
    // takes the first thread that asks for its thread data for the main
    // thread; a worker still reading when the application was made left the
    // application outside the main thread, and such starts could hang. A
    // start of its own (this test in a new process) with rows enough for the
    // worker to be still reading.
    void leavesTheApplicationInTheMainThread()
    {
        Database db;
        fixtures::FixtureOptions options;
        options.persons = 10000;
        fixtures::FixtureGenerator(db.path).generate(options);
        QProcess start;
        start.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-step"), db.path});
        QVERIFY(start.waitForFinished(60000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
    }

    // A file that cannot be read gives nothing; the taker's own read reports it.
    void nothingWhenTheReadFails()
    {
        Database db;
        db.conn->Execute(QStringLiteral("ALTER TABLE A01 RENAME TO A01_gone"));
        RecordListPrefetch prefetch(db.path);
        QVERIFY(!prefetch.take(*db.conn, ListKind::Persons));
        // A missing file is not made by the reader.
        const QString missing = QFileInfo(db.path).dir().filePath(QStringLiteral("gone.mdb"));
        RecordListPrefetch none(missing);
        QVERIFY(!none.take(*db.conn, ListKind::Persons));
        QVERIFY(!QFile::exists(missing));
    }
};

namespace {

QStringList gWarnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        gWarnings.append(message);
}

// The program's first steps: the read-ahead, a moment of other work while
// its worker reads, then the application object. Nothing before may use Qt
// objects (they would make this thread Qt's main thread themselves).
int firstStep(const char* path)
{
    RecordListPrefetch prefetch(QString::fromLocal8Bit(path));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    qInstallMessageHandler(keepWarning);
    int argc = 1;
    char name[] = "first-step";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    prefetch.wait();
    if (!gWarnings.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(gWarnings.join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-step") == 0)
        return firstStep(argv[2]);
    QCoreApplication app(argc, argv);
    TestRecordListPrefetch tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}
#include "tst_record_list_prefetch.moc"
