// The eligibility review run over 10,000 applicants, against one raw UPDATE
// pass over the same rows with sqlite3 (each in one transaction). Every run
// starts from the same marks and remarks, so each writes what a first run
// writes. Prints the ratios at the end (target: at most 5x), then the time of
// each statement of the run.
//
// Like with like: every benchmark warms up before it is timed, their
// repetitions run interleaved in random order (so a change in the machine's
// load falls on all of them alike), and the medians are compared. The raw
// passes of marks and remarks in one transaction are the writes the run
// cannot avoid: their ratio to the marks pass is the floor of the target
// ratio on this machine.

#include "BenchSupport.h"
#include "ReviewBenchData.h"
#include "core/review/EligibilityReview.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cstdio>
#include <ctime>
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

// Runs `statements` in one transaction per iteration, binding "11" and "12"
// in turn so that every iteration changes every row it passes over.
void rawPass(benchmark::State& state, std::initializer_list<const char*> statements)
{
    sqlite3* db = ::db::detail::handleOf(data().conn);
    const auto check = [&](int rc, int expected) {
        if (rc != expected) {
            state.SkipWithError(sqlite3_errmsg(db));
            return false;
        }
        return true;
    };
    int round = 0;
    for (auto _ : state) {
        if (!check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK))
            break;
        const char* value = ++round % 2 ? "11" : "12";
        for (const char* sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
            sqlite3_bind_text(stmt, 1, value, -1, SQLITE_STATIC);
            check(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_finalize(stmt);
        }
        if (!check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK))
            break;
    }
}

const char* const kMarks = "UPDATE P01 SET P0110 = ? WHERE P0123 = '01'";
const char* const kRemarks = "UPDATE A01 SET A0149 = ?";

// The marks of the application records.
void BM_RawUpdateMarks(benchmark::State& state)
{
    rawPass(state, {kMarks});
}

// The remarks of the same persons.
void BM_RawUpdateRemarks(benchmark::State& state)
{
    rawPass(state, {kRemarks});
}

// Both, as the run writes them: in one transaction.
void BM_RawUpdateMarksAndRemarks(benchmark::State& state)
{
    rawPass(state, {kMarks, kRemarks});
}

constexpr int kRepetitions = 7;

void timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ReviewRun)->Apply(timed);
BENCHMARK(BM_RawUpdateMarks)->Apply(timed);
BENCHMARK(BM_RawUpdateRemarks)->Apply(timed);
BENCHMARK(BM_RawUpdateMarksAndRemarks)->Apply(timed);

// Each statement's own time, from its first step to its end, in wall-clock
// and processor time of the thread, for the step table (SQLite's own
// profile times are whole milliseconds). Rows read by the caller are
// handled inside that span, so a query's time includes the caller's work.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct StepTimes {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, std::vector<double>> cpuMs;
    std::chrono::steady_clock::time_point started;
    double startedCpu = 0;
};

int traceStatement(unsigned type, void* context, void* statement, void*)
{
    auto* steps = static_cast<StepTimes*>(context);
    if (type == SQLITE_TRACE_STMT) {
        steps->started = std::chrono::steady_clock::now();
        steps->startedCpu = threadCpuMs();
        return 0;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steps->started).count();
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    std::string key = sql ? std::string(sql).substr(0, 70) : std::string("?");
    std::replace(key.begin(), key.end(), '\n', ' ');
    if (!steps->ms.count(key))
        steps->order.push_back(key);
    steps->ms[key].push_back(ms);
    steps->cpuMs[key].push_back(threadCpuMs() - steps->startedCpu);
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
    sqlite3* db = ::db::detail::handleOf(data().conn);
    for (int i = 0; i < runs; ++i) {
        resetMarks();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatement, &steps);
        corv::review::runReview(data().conn, criteria, QDate(2024, 6, 15));
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    std::printf("\nstep times of the review run (median of %d runs; wall-clock, processor):\n", runs);
    double total = 0;
    double totalCpu = 0;
    for (const std::string& key : steps.order) {
        const double ms = median(steps.ms[key]);
        const double cpu = median(steps.cpuMs[key]);
        total += ms;
        totalCpu += cpu;
        std::printf("%9.2f ms %9.2f ms  %s\n", ms, cpu, key.c_str());
    }
    std::printf("%9.2f ms %9.2f ms  total of the statements\n", total, totalCpu);
}

} // namespace

int main(int argc, char** argv)
{
    // Repetitions interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    data(); // the persons are made before any timing
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark's name as reported: with its warm-up and repetitions.
    const auto reported = [&](const std::string& name) {
        for (const std::string& full : reporter.medians) {
            if (full.rfind(name + "/", 0) == 0)
                return full;
        }
        return name;
    };
    const auto print = [&](const char* what, const std::string& name, const std::string& base, const char* note) {
        const double ratio = reporter.ratio(reported(name), reported(base));
        if (ratio > 0)
            std::printf("%s: %.2fx%s\n", what, ratio, note);
    };
    print("review run / raw marks", "BM_ReviewRun", "BM_RawUpdateMarks", " (target: at most 5x)");
    print("review run / raw remarks", "BM_ReviewRun", "BM_RawUpdateRemarks", "");
    print("review run / raw marks and remarks", "BM_ReviewRun", "BM_RawUpdateMarksAndRemarks", "");
    print("raw marks and remarks / raw marks (the floor)", "BM_RawUpdateMarksAndRemarks", "BM_RawUpdateMarks", "");
    printStepTimes(7);
    benchmark::Shutdown();
    return 0;
}
