// One output run of 100 application forms of mixed categories against 100
// runs of one form each, on the fixture generator's persons: the run must
// not cost more than the single fills it is made of (templates parsed once
// per file, one query per section and record). Prints both medians, the
// time per form and the ratio (target: at most 1.5x).
#include "base/Environment.h"
#include "db/Connection.h"
#include "FixtureGenerator.h"
#include "core/output/FormOutputRun.h"
#include "ooxml/WordDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Copies a seed database and templates into a temporary folder, adds generated persons, and times
// two ways of producing the same output. Both benchmarks share the one static Setup, empty its
// output folder in paused time before a round, and go through runOf, with the whole key list or
// key by key. main must set HOME before the first setup() call, because the constructor records
// the documents folder that clearDocuments later deletes.
struct Setup {
    // Declared first so that it is destroyed last, after conn has given up its reference to the
    // database inside.
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
    QStringList keys;
    QString documents;

    Setup()
    {
        const QString database = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(QStringLiteral(CORV_SEED_DB), database);
        // QFile::copy carries the source's permissions over, so a read-only seed would otherwise
        // give a copy that cannot be filled.
        QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir(dir.path()).mkpath(QStringLiteral("WordMod"));
        const QDir templates(QStringLiteral(CORV_OSTREL_DIR "/WordMod"));
        for (const QString& name : templates.entryList(QDir::Files))
            QFile::copy(templates.filePath(name), dir.filePath(QStringLiteral("WordMod/") + name));
        fixtures::FixtureOptions options;
        options.persons = 100;
        options.seed = 7;
        options.referenceYear = 2012;
        keys = fixtures::FixtureGenerator(database).generate(options).personKeys;
        conn->Open(database);
        documents = platform::documentsFolder();
    }

    // Every question answered yes, every document counted as opened.
    corv::output::RunHooks hooks() const
    {
        corv::output::RunHooks hooks;
        hooks.templatesFolder = dir.filePath(QStringLiteral("WordMod"));
        hooks.documents = {documents, [](const QString&) { return true; }};
        hooks.goOn = [](const QString&) { return true; };
        hooks.tell = [](const QString&, const QString&, ui::Icon) {};
        return hooks;
    }

    void clearDocuments() const
    {
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Builds the quoted list that runOf passes as A00Lst: keys k1 and k2 give ('k1','k2'), a single
// key gives ('k1').
QString keyList(const QStringList& keys)
{
    QStringList quoted;
    for (const QString& k : keys)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

void runOf(const QStringList& keys)
{
    corv::output::clsReportShB run;
    run.ClsName = QStringLiteral("申报表输出");
    run.A00Lst = keyList(keys);
    run.ProjectType = QStringLiteral("Gr");
    run.PrinterOut(*setup().conn, setup().hooks());
    benchmark::DoNotOptimize(run.documents().size());
}

void BM_RunOf100Forms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        setup().clearDocuments();
        state.ResumeTiming();
        runOf(setup().keys);
    }
}
BENCHMARK(BM_RunOf100Forms)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_100SingleRuns(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        setup().clearDocuments();
        state.ResumeTiming();
        // The folder is emptied once per round, not per key, so the timed part holds nothing but
        // the runs.
        for (const QString& key : setup().keys)
            runOf({key});
    }
}
BENCHMARK(BM_100SingleRuns)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keyed by the bare function name, without the iteration and repetition suffixes, so that
        // main can look the medians up. The times are in milliseconds because both benchmarks set
        // that unit.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    // This first setup() call does all the copying and generating, which keeps it out of the timed
    // rounds.
    std::printf("persons: %lld\n", static_cast<long long>(setup().keys.size()));
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter reads as 0 here, and the summary is then skipped. Medians
    // of 300 ms and 250 ms would print 3.00 ms per form and a ratio of 1.20x.
    const double run = reporter.medians["BM_RunOf100Forms"];
    const double single = reporter.medians["BM_100SingleRuns"];
    if (run > 0 && single > 0)
        std::printf("run of 100 forms: %.1f ms (%.2f ms per form); 100 single runs: %.1f ms; ratio %.2fx (target: at most 1.5x)\n",
                    run, run / 100, single, run / single);
    return 0;
}
