#pragma once
// What the benchmarks share: stepping a query with raw sqlite3 calls, the
// baseline every ratio is taken against, and a reporter that keeps each
// benchmark's time for those ratios. The baselines run on a connection's own
// handle (db::detail::handleOf), which only the database layer and these
// benchmarks reach.

#include "db/SqliteSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// Steps a prepared statement to its end, reading every column in its
// storage class as a caller of sqlite3 would. Finalizes the statement.
inline void stepAllColumns(sqlite3_stmt* stmt)
{
    const int n = sqlite3_column_count(stmt);
    long long count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: count += sqlite3_column_int64(stmt, i) != 0; break;
            case SQLITE_FLOAT: count += sqlite3_column_double(stmt, i) != 0.0; break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                count += sqlite3_column_bytes(stmt, i);
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(count);
}

// Remembers each benchmark's time per iteration ("BM_Name" or
// "BM_Name/argument"); with repetitions, the median stands for it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name)) {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time of `name` over time of `base`; 0 when either did not run.
    double ratio(const std::string& name, const std::string& base) const { return ratioOf(times, name, base); }
    // The same with processor times (of the benchmark's thread), which a
    // busy machine disturbs less than wall-clock times.
    double cpuRatio(const std::string& name, const std::string& base) const
    {
        return ratioOf(cpuTimes, name, base);
    }

    std::set<std::string> medians;
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;

private:
    static double ratioOf(const std::map<std::string, double>& of, const std::string& name, const std::string& base)
    {
        const auto a = of.find(name);
        const auto b = of.find(base);
        return a != of.end() && b != of.end() && b->second > 0 ? a->second / b->second : 0.0;
    }
};

} // namespace bench
