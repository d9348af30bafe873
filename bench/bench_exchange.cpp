// Exchange packages: exporting 1,000 persons with rows in every set, and
// merging that package into a database that already holds 10,000 persons,
// against a raw sqlite3 bulk insert of the same rows in one transaction into
// the same database. Prints the merge's ratio to the raw insert.
#include "BenchSupport.h"

#include "FixtureGenerator.h"
#include "core/exchange/ExchangePackage.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <variant>

namespace ex = corv::exchange;

namespace {

constexpr int kSentPersons = 1000;
constexpr int kLocalPersons = 10000;

// Used for the export and for listing the sets in collectRows, so that the package and the raw
// baseline cover the same kinds.
const ex::Kinds kAllKinds{true, true, true, true};

// One stored value as sqlite3 holds it.
using Cell = std::variant<std::monostate, long long, double, std::string>;

// The rows of one table with the statement that inserts them. Each row holds its cells in the
// column order of insertSql, one for each placeholder.
struct TableRows {
    std::string insertSql;
    std::vector<std::vector<Cell>> rows;
};

// Everything the three benchmarks share, built once: the sending database, a receiving database
// that is only ever copied, the package in packed and unpacked form, and the same rows in memory.
struct BenchState {
    QTemporaryDir dir;
    QString sender;
    QString receiverTemplate;
    QString package;
    QString unpacked;
    QStringList persons;
    QString year;
    std::vector<TableRows> tables; // the carried rows, for the raw baseline

    // The order matters: the sender is filled before its year is chosen, the export needs that
    // year and the person keys, and unpacking needs the exported package.
    BenchState()
    {
        const QString seed = QStringLiteral(CORV_SEED_DB);
        sender = dir.filePath(QStringLiteral("sender/ExpertKemb.mdb"));
        receiverTemplate = dir.filePath(QStringLiteral("receiver.mdb"));
        // This also creates the sender folder above it. QFile::copy makes no folders, so it has to
        // come before the copy into that folder.
        QDir().mkpath(dir.filePath(QStringLiteral("sender/ExpertPhotos")));
        QFile::copy(seed, sender);
        QFile::copy(seed, receiverTemplate);
        // QFile::copy carries the permissions over, so copies of a read-only seed could not be
        // written to without this.
        QFile::setPermissions(sender, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(receiverTemplate, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = kSentPersons;
        options.seed = 7;
        options.referenceYear = 2024;
        options.photoFolder = dir.filePath(QStringLiteral("sender/ExpertPhotos"));
        // Only the sender's keys are kept, since they say whom to export and merge. The options
        // are then reused for the receiver with another count, another seed and no photo folder.
        persons = fixtures::FixtureGenerator(sender).generate(options).personKeys;
        options.persons = kLocalPersons;
        options.seed = 8;
        options.photoFolder.clear();
        fixtures::FixtureGenerator(receiverTemplate).generate(options);

        db::Connection conn;
        conn.Open(sender);
        // Takes the year with the most rows in E02: with 600 rows for one year and 400 for
        // another, the first is chosen. This one year then limits the yearly sets.
        year = conn.scalar(QStringLiteral("SELECT SHBYear FROM E02 GROUP BY SHBYear ORDER BY count(*) DESC LIMIT 1"))
                   .toString();
        package = dir.filePath(QStringLiteral("package.arj"));
        // Run once here for the merge's input. BM_Export repeats the same call under the clock,
        // while BM_Merge reads the folder unpacked from this first package.
        exportOnce(conn);
        unpacked = dir.filePath(QStringLiteral("inputTemp"));
        ex::UnzipToFolder(package, unpacked);
        collectRows(conn);
    }

    ex::Outcome exportOnce(db::Connection& conn)
    {
        ex::ExportRequest request;
        request.packagePath = package;
        request.persons = persons;
        request.kinds = kAllKinds;
        request.year = year;
        request.programFolder = dir.filePath(QStringLiteral("sender"));
        request.photoFolder = dir.filePath(QStringLiteral("sender/ExpertPhotos"));
        return ex::ExportPersonData(conn, request);
    }

    // The rows the package carries, read with raw sqlite3 from the sender.
    void collectRows(db::Connection& conn)
    {
        const std::string keys = ex::keyListParameter(persons).toStdString();
        for (const ex::InfoSet& set : ex::GetInfoSetList(conn, kAllKinds)) {
            if (!conn.tableExists(set.code))
                continue;
            // Sets whose code starts with E or M are filtered by year as well as by person, which
            // adds a second parameter to the query.
            const bool yearly = set.code.startsWith(QLatin1Char('E')) || set.code.startsWith(QLatin1Char('M'));
            std::string sql = "SELECT * FROM \"" + set.code.toStdString() + "\" WHERE A00 IN "
                              + ex::keyListSql().toStdString();
            if (yearly)
                sql += " AND SHBYear = ?";
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db::detail::handleOf(conn), sql.c_str(), -1, &stmt, nullptr);
            // The whole key list travels as a single text value, which the keyListSql fragment
            // takes as parameter 1, so the SQL stays the same length for any number of persons.
            sqlite3_bind_text(stmt, 1, keys.c_str(), int(keys.size()), SQLITE_TRANSIENT);
            const std::string y = year.toStdString();
            if (yearly)
                sqlite3_bind_text(stmt, 2, y.c_str(), int(y.size()), SQLITE_TRANSIENT);
            TableRows table;
            const int n = sqlite3_column_count(stmt);
            std::string columns, marks;
            for (int i = 0; i < n; ++i) {
                // Two columns A00 and SHBYear give "A00","SHBYear" and ?,?. Naming the columns
                // keeps the insert independent of their order in the receiving table.
                columns += (i ? ",\"" : "\"") + std::string(sqlite3_column_name(stmt, i)) + "\"";
                marks += i ? ",?" : "?";
            }
            table.insertSql = "INSERT INTO \"" + set.code.toStdString() + "\" (" + columns + ") VALUES (" + marks + ")";
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::vector<Cell> row;
                for (int i = 0; i < n; ++i) {
                    // Cells keep the storage class they were read in, so the baseline binds
                    // integers and reals without converting them from text.
                    switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER: row.emplace_back(sqlite3_column_int64(stmt, i)); break;
                    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, i)); break;
                    case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                    default:
                        // Built with an explicit byte count, so a value with a zero byte inside is
                        // not cut short.
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                                     size_t(sqlite3_column_bytes(stmt, i))));
                    }
                }
                table.rows.push_back(std::move(row));
            }
            sqlite3_finalize(stmt);
            tables.push_back(std::move(table));
        }
    }

    // Both merge and raw insert report this number, the count of rows held for the baseline.
    long long carriedRows() const
    {
        long long n = 0;
        for (const TableRows& t : tables)
            n += qint64(t.rows.size());
        return n;
    }

    // A fresh copy of the receiving database for one iteration.
    QString freshReceiver(const QString& name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy refuses to overwrite, so the previous iteration's file must go first.
        // Without a fresh copy, later rounds would meet the rows already stored by the first.
        QFile::remove(path);
        QFile::copy(receiverTemplate, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
};

BenchState& state()
{
    static BenchState instance;
    return instance;
}

void BM_Export(benchmark::State& s)
{
    BenchState& b = state();
    db::Connection conn;
    // Opened once outside the loop; only the export itself is timed.
    conn.Open(b.sender);
    for (auto _ : s)
        benchmark::DoNotOptimize(b.exportOnce(conn).ok);
    s.counters["persons"] = kSentPersons;
}

void BM_Merge(benchmark::State& s)
{
    BenchState& b = state();
    for (auto _ : s) {
        // Copying and opening the large receiver is setup and is kept off the clock.
        // BM_RawBulkInsert does the same, which keeps the two times comparable.
        s.PauseTiming();
        const QString path = b.freshReceiver(QStringLiteral("merge.mdb"));
        db::Connection conn;
        conn.Open(path);
        s.ResumeTiming();
        const ex::Outcome outcome = ex::ImportPersonData(conn, b.unpacked, b.persons, {});
        if (!outcome.ok)
            s.SkipWithError(outcome.notice.text.toStdString().c_str());
        s.PauseTiming();
        // Closed explicitly while the clock is stopped, so that closing does not count as merging.
        conn.Close();
        s.ResumeTiming();
    }
    s.counters["rows"] = double(b.carriedRows());
}

void BM_RawBulkInsert(benchmark::State& s)
{
    BenchState& b = state();
    for (auto _ : s) {
        s.PauseTiming();
        const QString path = b.freshReceiver(QStringLiteral("raw.mdb"));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        s.ResumeTiming();
        // One transaction around all tables; otherwise sqlite would commit every insert on its
        // own, and the baseline would measure commits instead of inserts.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const TableRows& table : b.tables) {
            sqlite3_stmt* stmt = nullptr;
            // Prepared once for each table and reused for all its rows, as a bulk load would do.
            sqlite3_prepare_v2(db, table.insertSql.c_str(), -1, &stmt, nullptr);
            for (const std::vector<Cell>& row : table.rows) {
                for (int i = 0; i < int(row.size()); ++i) {
                    const Cell& c = row[size_t(i)];
                    // Parameters count from 1 and cells from 0, hence i + 1. SQLITE_STATIC lets
                    // sqlite read the strings in place, which holds because the shared tables
                    // outlive the statement.
                    if (std::holds_alternative<long long>(c))
                        sqlite3_bind_int64(stmt, i + 1, std::get<long long>(c));
                    else if (std::holds_alternative<double>(c))
                        sqlite3_bind_double(stmt, i + 1, std::get<double>(c));
                    else if (std::holds_alternative<std::string>(c))
                        sqlite3_bind_text(stmt, i + 1, std::get<std::string>(c).c_str(),
                                          int(std::get<std::string>(c).size()), SQLITE_STATIC);
                    else
                        sqlite3_bind_null(stmt, i + 1);
                }
                sqlite3_step(stmt);
                // A reset readies the statement for the next row but keeps its bindings. Nothing
                // leaks from row to row because every column is bound again, nulls included.
                sqlite3_reset(stmt);
            }
            sqlite3_finalize(stmt);
        }
        // The commit stays under the clock, since writing the rows out is part of the insert's
        // cost; closing the handle is not.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        s.PauseTiming();
        sqlite3_close(db);
        s.ResumeTiming();
    }
    s.counters["rows"] = double(b.carriedRows());
}

// A fixed iteration count adds "/iterations:3" to the reported names. The lookup in main spells
// that suffix out, so changing the count here without changing it there makes the ratio 0.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    state(); // the databases are built before any timing
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("carried rows: %lld\n", state().carriedRows());
    // Both times are per iteration and in milliseconds: 400 for the merge and 100 for the raw
    // insert print 4.00x. If a filter left one of them out, 0.00x is printed.
    std::printf("merge / raw bulk insert: %.2fx (limit 10x)\n", reporter.ratio("BM_Merge/iterations:3", "BM_RawBulkInsert/iterations:3"));
    benchmark::Shutdown();
    return 0;
}
