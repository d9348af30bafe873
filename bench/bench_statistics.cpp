// The 49 applicant figures over 10,000 persons, against one raw
// SELECT count(*) scan per figure with sqlite3 (a count with a condition on
// a column, so every row is read). Prints the ratio and the median at the
// end (targets: at most 5x, median under 200 ms).

#include "BenchSupport.h"
#include "ReviewBenchData.h"
#include "core/review/Statistics.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kFigures = 49;

bench::ReviewBenchData& data()
{
    static bench::ReviewBenchData instance;
    return instance;
}

void BM_ApplicantFigures(benchmark::State& state)
{
    const corv::review::StatisticsFilter filter{state.range(0) ? QStringLiteral("001001") : QString(),
                                                state.range(0) ? QStringLiteral("2024") : QString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(corv::review::applicantFigures(data().conn, filter, QDate(2024, 6, 15)));
}

void BM_RawCountScans(benchmark::State& state)
{
    sqlite3* db = ::db::detail::handleOf(data().conn);
    for (auto _ : state) {
        for (int i = 0; i < kFigures; ++i) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM A01 WHERE A0136 = '01'", -1, &stmt, nullptr);
            bench::stepAllColumns(stmt);
        }
    }
}

BENCHMARK(BM_ApplicantFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawCountScans)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    data();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_ApplicantFigures/0/repeats:5", "BM_ApplicantFigures/1/repeats:5"}) {
        const double ratio = reporter.ratio(name, "BM_RawCountScans/repeats:5");
        const auto t = reporter.times.find(name);
        if (ratio > 0 && t != reporter.times.end())
            std::printf("%s / 49 raw count scans: %.2fx (target: at most 5x); median %.1f ms (target: under 200 ms)\n",
                        name, ratio, t->second);
    }
    benchmark::Shutdown();
    return 0;
}
