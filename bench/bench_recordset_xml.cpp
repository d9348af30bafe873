// Saving a recordset of 10,000 rows and 30 columns to an XML rowset file and
// opening it again, against stepping the same query with raw sqlite3 calls.
// Runs 1,000 rows as well, to show that both grow linearly. Prints the ratio.

#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Fills a table once, then times writing recordsets from it to XML and reading them back, together
// and separately, with a plain SQLite pass as the yardstick. All benchmarks share the static
// BenchDb and choose their row count through the one parameter of kQuery. Source recordsets are
// opened before the timed loops, so the query itself is not part of the XML times. main uses the
// combined save and open figures twice: against the raw pass of the same size, and large against
// small.
constexpr int kRows = 10000;
constexpr int kColumns = 30;
// The ids run from 1 to kRows without gaps, so the bound limit is also the number of rows
// returned.
const QString kQuery = QStringLiteral("SELECT * FROM Bench WHERE id <= ? ORDER BY id");

struct BenchDb {
    // Declared before conn, so the folder outlives the connection to the file in it.
    QTemporaryDir dir;
    db::Connection conn;

    BenchDb()
    {
        conn.Open(dir.filePath(QStringLiteral("bench.mdb")), false);
        // Thirty columns of the kinds a person's record holds.
        const char* kinds[] = {"VARCHAR(36)", "VARCHAR(20)", "DATETIME", "SMALLINT", "INTEGER", "DOUBLE",
                               "DECIMAL(10,2)", "BIT", "MEMO", "VARCHAR(100)"};
        QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
        // Starts at 1 because id is the first column. The other 29 are A0101 to A0129, and their
        // type repeats every ten columns: c = 12 gives A0112 as DATETIME.
        for (int c = 1; c < kColumns; ++c)
            columns << QStringLiteral("A01%1 %2").arg(c, 2, 10, QLatin1Char('0')).arg(QLatin1String(kinds[c % 10]));
        conn.executeScript(QStringLiteral("CREATE TABLE Bench (%1);").arg(columns.join(QLatin1Char(','))));
        QStringList marks;
        for (int c = 0; c < kColumns; ++c)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO Bench VALUES (%1)").arg(marks.join(QLatin1Char(',')));
        // A single transaction spares a commit for each of the 10,000 inserts.
        conn.BeginTrans();
        for (int i = 1; i <= kRows; ++i) {
            QVariantList row{i};
            for (int c = 1; c < kColumns; ++c) {
                // Shifts the nulls from row to row, so they are spread over the columns: row 1 has
                // them at c = 8, 17 and 26, row 2 at 7, 16 and 25.
                if ((i + c) % 9 == 0) {
                    row << QVariant(); // some nulls
                    continue;
                }
                // The cases have to follow the order of kinds, since both are chosen by c % 10.
                // Case 8 puts angle brackets and an ampersand into the text, so saving has to
                // escape them. Case 0 with i = 255 and c = 10 gives
                // {000000ff-0000-0000-0000-000000000010}.
                switch (c % 10) {
                case 0: row << QStringLiteral("{%1-0000-0000-0000-%2}").arg(i, 8, 16, QLatin1Char('0')).arg(c, 12, 10, QLatin1Char('0')); break;
                case 1: row << QStringLiteral("张三%1").arg(i % 100); break;
                case 2: row << QDate(1950, 1, 1).addDays(i + c).toString(Qt::ISODate); break;
                case 3: row << (i + c) % 1000; break;
                case 4: row << i * 7 + c; break;
                case 5: row << i * 0.25 + c; break;
                case 6: row << (i % 1000) / 100.0; break;
                case 7: row << (i + c) % 2; break;
                case 8: row << QStringLiteral("第%1条备注，含有“引号”与 <尖括号> & 符号。").arg(i); break;
                default: row << QStringLiteral("北京市海淀区中关村大街%1号").arg(i % 300); break;
                }
            }
            conn.Execute(insert, row);
        }
        // Committed before the warm-up below, so that the warm-up save comes after the database
        // has been written.
        conn.CommitTrans();
        // One save before any timing: the first flush of a file to disk also
        // waits for the freshly written database.
        db::Recordset warmUp;
        warmUp.Open(kQuery, conn, {kRows});
        warmUp.Save(dir.filePath(QStringLiteral("warm-up.xml")));
    }
};

BenchDb& benchDb()
{
    static BenchDb instance;
    return instance;
}

// Save the open recordset to a file, then open the file as a recordset.
void BM_XmlSaveAndOpen(benchmark::State& state)
{
    BenchDb& b = benchDb();
    db::Recordset source;
    // The argument is bound as the id limit, so 1000 loads the first 1,000 rows. This happens
    // once, outside the timed loop.
    source.Open(kQuery, b.conn, {int(state.range(0))});
    const QString file = b.dir.filePath(QStringLiteral("member.xml"));
    for (auto _ : state) {
        // Each iteration saves to the same path again, so rounds after the first meet an existing
        // file.
        source.Save(file);
        db::Recordset opened;
        opened.Open(file, db::CommandType::File);
        benchmark::DoNotOptimize(opened.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The save half alone: the recordset is already open, and the loop does nothing but write it.
void BM_XmlSave(benchmark::State& state)
{
    BenchDb& b = benchDb();
    db::Recordset source;
    source.Open(kQuery, b.conn, {int(state.range(0))});
    const QString file = b.dir.filePath(QStringLiteral("member.xml"));
    for (auto _ : state)
        source.Save(file);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_XmlOpen(benchmark::State& state)
{
    BenchDb& b = benchDb();
    const QString file = b.dir.filePath(QStringLiteral("open.xml"));
    {
        // The file is written once before timing, and the scope ends the source recordset, so the
        // loop measures opening alone.
        db::Recordset source;
        source.Open(kQuery, b.conn, {int(state.range(0))});
        source.Save(file);
    }
    for (auto _ : state) {
        db::Recordset opened;
        opened.Open(file, db::CommandType::File);
        benchmark::DoNotOptimize(opened.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Raw sqlite3: prepare, bind, step and read every column in its storage class.
void BM_RawSqliteStep(benchmark::State& state)
{
    BenchDb& b = benchDb();
    const QByteArray sql = kQuery.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db::detail::handleOf(b.conn), sql.constData(), -1, &stmt, nullptr);
        // A prepared statement starts with its parameters unset, and a null limit would match no
        // rows, so the bind is repeated for each new statement.
        sqlite3_bind_int(stmt, 1, int(state.range(0)));
        bench::stepAllColumns(stmt);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The combined benchmark and the raw pass need both sizes, because main divides them size by size.
// The separate halves run at the full size only and appear just in the benchmark table.
BENCHMARK(BM_XmlSaveAndOpen)->Arg(1000)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlSave)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlOpen)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteStep)->Arg(1000)->Arg(kRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchDb(); // the table is built before any timing
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int rows : {1000, kRows}) {
        // The argument is part of the reported name, so 1000 compares "BM_XmlSaveAndOpen/1000"
        // with "BM_RawSqliteStep/1000".
        const std::string arg = "/" + std::to_string(rows);
        const double ratio = reporter.ratio("BM_XmlSaveAndOpen" + arg, "BM_RawSqliteStep" + arg);
        if (ratio > 0)
            std::printf("%d rows x %d columns: save + open / raw sqlite3 stepping: %.1fx\n", rows, kColumns, ratio);
    }
    // Divides the large time by the small one: 50 ms against 5 ms would print 10.0x. Fixed costs
    // per file push the figure below ten, and growth faster than the row count pushes it above.
    const double growth = reporter.ratio("BM_XmlSaveAndOpen/" + std::to_string(kRows), "BM_XmlSaveAndOpen/1000");
    if (growth > 0)
        std::printf("save + open, 10,000 rows / 1,000 rows: %.1fx (linear: about 10x)\n", growth);
    benchmark::Shutdown();
    return 0;
}
