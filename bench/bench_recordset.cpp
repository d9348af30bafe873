// Opening and walking a 10,000-row, 20-column table through Recordset, against
// stepping the same query with raw sqlite3 calls. Prints the ratio at the end.

#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Builds one table of mixed column types and reads all of it in three ways: by field index, by
// field name and straight from SQLite. The three benchmarks share the static BenchDb and the same
// query text, so their times differ by the access path alone. Each iteration opens or prepares
// afresh, which makes the cost of opening part of the figure. main builds the table first, runs
// the benchmarks and divides both Recordset times by the raw one.
constexpr int kRows = 10000;
const QString kQuery = QStringLiteral("SELECT * FROM Bench");

struct BenchDb {
    // Declared before conn, so the connection is destroyed before the folder that holds its file.
    QTemporaryDir dir;
    db::Connection conn;

    BenchDb()
    {
        conn.Open(dir.filePath(QStringLiteral("bench.mdb")), false);
        conn.executeScript(QStringLiteral(
            "CREATE TABLE Bench (id INTEGER PRIMARY KEY, A0101 VARCHAR(50) COLLATE NOCASE, A0102 MEMO,"
            " A0106 DATETIME, A0107 DATETIME, A0108 SMALLINT, A0109 INTEGER, A0110 LONG, A0111 DOUBLE,"
            " A0112 FLOAT, A0113 CURRENCY, A0114 DECIMAL(10,2), A0115 BIT, A0116 YESNO, A0117 VARCHAR(10),"
            " A0118 NVARCHAR(100), A0119 DATE, A0120 INTEGER, A0121 DOUBLE, A0122 VARCHAR(20));"));
        // One transaction around all the inserts. Without it each row would be committed on its
        // own, and building the table would take far longer.
        conn.BeginTrans();
        const QString insert = QStringLiteral("INSERT INTO Bench VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kRows; ++i) {
            // One day per row, from 1950-01-01 for i = 0 to 1977-05-18 for i = 9999.
            const QDate date = QDate(1950, 1, 1).addDays(i);
            // Every seventh row is null here: i = 7 gives null, i = 8 gives 24. With the date
            // column that is null in every fifth row, 3,429 of the 200,000 cells are null.
            const QVariant maybeNull = i % 7 == 0 ? QVariant() : QVariant(i * 3);
            // The values follow the column order of CREATE TABLE, one for each of the 20
            // placeholders, so a new column needs a change in all three places.
            conn.Execute(insert, {
                i + 1,
                QStringLiteral("Person %1").arg(i),
                QStringLiteral("A longer remark about person %1, kept as memo text.").arg(i),
                date,
                QDateTime(date, QTime(i % 24, i % 60, 0)),
                i % 1000,
                i * 7,
                maybeNull,
                i * 0.5,
                i / 3.0,
                i * 1.25,
                i * 0.01,
                i % 2,
                i % 3 == 0,
                QStringLiteral("%1").arg(i % 97, 2, 10, QLatin1Char('0')),
                QStringLiteral("unit %1").arg(i % 50),
                i % 5 == 0 ? QVariant() : QVariant(date.addYears(30)),
                i,
                i * 2.5,
                QStringLiteral("张三%1").arg(i % 10),
            });
        }
        conn.CommitTrans();
    }
};

BenchDb& benchDb()
{
    static BenchDb instance;
    return instance;
}

// Through Recordset: open (the snapshot is typed at open), then read every field of every row.
void BM_RecordsetOpenAndWalk(benchmark::State& state)
{
    BenchDb& b = benchDb();
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(kQuery, b.conn);
        const int n = rs.fieldCount();
        qint64 count = 0;
        while (!rs.Eof()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = rs.Fields(i).Value();
                // Counting the non-null values uses each result, and DoNotOptimize below keeps the
                // compiler from dropping the count.
                count += v.isNull() ? 0 : 1;
            }
            rs.MoveNext();
        }
        benchmark::DoNotOptimize(count);
    }
    // Reports the throughput in rows per second, not in fields.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same, finding each field by name as the windows do.
void BM_RecordsetOpenAndWalkByName(benchmark::State& state)
{
    BenchDb& b = benchDb();
    // The names are collected through a recordset of their own, before the timed loop and in a
    // scope that closes it again.
    QStringList names;
    {
        db::Recordset rs;
        rs.Open(kQuery, b.conn);
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.Fields(i).Name().toLower();
    }
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(kQuery, b.conn);
        qint64 count = 0;
        while (!rs.Eof()) {
            for (const QString& name : names) {
                const QVariant v = rs.Fields(name).Value();
                count += v.isNull() ? 0 : 1;
            }
            rs.MoveNext();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Raw sqlite3: prepare, step and read every column in its storage class.
void BM_RawSqliteStep(benchmark::State& state)
{
    BenchDb& b = benchDb();
    const QByteArray sql = kQuery.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Prepared inside the loop because the Recordset benchmarks also open their query each
        // time. The length -1 makes SQLite read up to the terminating zero, which QByteArray
        // provides.
        sqlite3_prepare_v2(db::detail::handleOf(b.conn), sql.constData(), -1, &stmt, nullptr);
        bench::stepAllColumns(stmt);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RecordsetOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetOpenAndWalkByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchDb(); // the table is built before any timing
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_RecordsetOpenAndWalk", "BM_RecordsetOpenAndWalkByName"}) {
        // These names carry no suffix because the benchmarks are registered without arguments. A
        // line is printed only for a ratio above zero.
        const double ratio = reporter.ratio(name, "BM_RawSqliteStep");
        if (ratio > 0)
            std::printf("%s / raw sqlite3: %.2fx (target: at most 3x)\n", name, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
