// The eligibility review run over 10,000 applicants, against one raw UPDATE
// pass over the same rows with sqlite3 (each in one transaction). Every run
// starts from the same marks and remarks, so each writes what a first run
// writes. Prints the ratios at the end (target: at most 5x).

#include "BenchSupport.h"
#include "ReviewBenchData.h"
#include "core/review/EligibilityReview.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

bench::ReviewBenchData& data()
{
    static bench::ReviewBenchData instance;
    return instance;
}

void resetMarks()
{
    data().conn.Execute(QStringLiteral("UPDATE P01 SET P0110 = '1'"));
    data().conn.Execute(QStringLiteral("UPDATE A01 SET A0149 = NULL"));
}

void BM_ReviewRun(benchmark::State& state)
{
    const auto criteria = corv::review::ReviewCriteria::defaults();
    for (auto _ : state) {
        state.PauseTiming();
        resetMarks();
        state.ResumeTiming();
        corv::review::runReview(data().conn, criteria, QDate(2024, 6, 15));
    }
}

void rawPass(benchmark::State& state, const char* sql)
{
    sqlite3* db = data().conn.handle();
    int round = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, ++round % 2 ? "11" : "12", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// The marks of the application records.
void BM_RawUpdateMarks(benchmark::State& state)
{
    rawPass(state, "UPDATE P01 SET P0110 = ? WHERE P0123 = '01'");
}

// The remarks of the same persons.
void BM_RawUpdateRemarks(benchmark::State& state)
{
    rawPass(state, "UPDATE A01 SET A0149 = ?");
}

BENCHMARK(BM_ReviewRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawUpdateMarks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawUpdateRemarks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    data(); // the persons are made before any timing
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* base : {"BM_RawUpdateMarks/repeats:5", "BM_RawUpdateRemarks/repeats:5"}) {
        const double ratio = reporter.ratio("BM_ReviewRun/repeats:5", base);
        if (ratio > 0)
            std::printf("review run / %s: %.2fx (target: at most 5x)\n", base, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
