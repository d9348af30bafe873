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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// Each statement's own time, from its first step to its end, for the step
// table (SQLite's own profile times are whole milliseconds).
struct StepTimes {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ms;
    std::chrono::steady_clock::time_point started;
};

int traceStatement(unsigned type, void* context, void* statement, void*)
{
    auto* steps = static_cast<StepTimes*>(context);
    if (type == SQLITE_TRACE_STMT) {
        steps->started = std::chrono::steady_clock::now();
        return 0;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steps->started).count();
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    std::string key = sql ? std::string(sql).substr(0, 70) : std::string("?");
    std::replace(key.begin(), key.end(), '\n', ' ');
    if (!steps->ms.count(key))
        steps->order.push_back(key);
    steps->ms[key].push_back(ms);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times every statement of the run: the median of several runs, each from
// the same marks and remarks.
void printStepTimes(int runs)
{
    StepTimes steps;
    const auto criteria = corv::review::ReviewCriteria::defaults();
    sqlite3* db = data().conn.handle();
    for (int i = 0; i < runs; ++i) {
        resetMarks();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatement, &steps);
        corv::review::runReview(data().conn, criteria, QDate(2024, 6, 15));
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    std::printf("\nstep times of the review run (median of %d runs):\n", runs);
    double total = 0;
    for (const std::string& key : steps.order) {
        const double ms = median(steps.ms[key]);
        total += ms;
        std::printf("%9.2f ms  %s\n", ms, key.c_str());
    }
    std::printf("%9.2f ms  total of the statements\n", total);
}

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
    printStepTimes(7);
    benchmark::Shutdown();
    return 0;
}
