// The record list window with 10,000 and 100,000 persons (the fixture
// generator's records): opening it to its first paint, and each filter change
// (year, funding state, name prefix), against stepping the same SELECT with
// raw sqlite3 calls in the same run. Prints the ratios at the end.
//
// bench_record_list [--seed <ExpertKemb.mdb>] [benchmark options]
#include "BenchSupport.h"
#include "FixtureGenerator.h"
#include "core/records/RecordList.h"
#include "records/frmPersonWh.h"
#include "winkit/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Measures a window's opening and filter changes next to plain SQLite passes, each pair working on
// the same cached database. The benchmarks get their data from fixture(), which builds a database
// on the first request for a size and hands out the same one afterwards. Raw passes go through
// stepRaw, window passes through openWindow and filterBench, and main divides the times of
// matching pairs. The seed path has to be final before the first fixture() call, so main reads
// --seed before it runs any benchmark.
QString g_seed = QStringLiteral(CORV_SEED_DB);

// One database per size, generated once (not timed).
struct Fixture {
    // Declared before conn so that the folder is removed only after this fixture's reference to
    // the connection is gone.
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> conn;
    QString year;      // a year that lists about a fifth of the persons
    QString namePrefix; // a prefix that lists a few of them
};

Fixture& fixture(int persons)
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count, so the databases are kept for the whole process. The map holds pointers, and a
    // returned reference stays valid when another size is added.
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[persons];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        const QString path = slot->dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(g_seed, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = persons;
        // One unit per 100 persons: 100 units for the small size, 1,000 for the large one.
        options.units = persons / 100;
        options.seed = 7;
        fixtures::FixtureGenerator(path).generate(options);
        slot->conn = std::make_shared<db::Connection>();
        slot->conn->Open(path);
        // Done before anything is timed, so the raw passes and the window query a database in the
        // same state.
        corv::RecordListSource::ensureDisplayOrderIndexes(*slot->conn);
        slot->year = slot->conn->scalar(QStringLiteral("SELECT max(A0137) FROM A01")).toString();
        // Taken from a stored row, so at least one person has a name with this prefix.
        slot->namePrefix =
            slot->conn->scalar(QStringLiteral("SELECT substr(A0101, 1, 2) FROM A01 ORDER BY A0199 LIMIT 1")).toString();
    }
    return *slot;
}

// Times the SELECT that RecordListSource builds for a filter. The text and its parameters are made
// once before the loop, while preparing, binding and stepping are repeated in each iteration.
void stepRaw(benchmark::State& state, const corv::RecordListFilter& filter)
{
    Fixture& f = fixture(int(state.range(0)));
    QVariantList params;
    const QByteArray sql = corv::RecordListSource::selectSql(corv::ListKind::Persons, filter, &params).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db::detail::handleOf(*f.conn), sql.constData(), int(sql.size()), &stmt, nullptr);
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params.at(i).toString().toUtf8();
            // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the
            // text, which is needed because value is destroyed at the end of this pass, before the
            // statement is stepped.
            sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        bench::stepAllColumns(stmt);
    }
}

corv::RecordListFilter yearFilter(const Fixture& f)
{
    return corv::RecordListFilter::fromBoxes(QStringLiteral("00"), f.year);
}

void BM_RawAll(benchmark::State& state)
{
    stepRaw(state, {});
}
void BM_RawYear(benchmark::State& state)
{
    stepRaw(state, yearFilter(fixture(int(state.range(0)))));
}
void BM_RawState(benchmark::State& state)
{
    // For the ratio to compare like with like, "02" here and index 2 of cboPSType in
    // BM_FilterState must stand for the same state.
    stepRaw(state, corv::RecordListFilter::fromBoxes(QStringLiteral("02"), QStringLiteral("所有")));
}
void BM_RawName(benchmark::State& state)
{
    stepRaw(state, corv::RecordListFilter::fromName(fixture(int(state.range(0))).namePrefix));
}

// A record list window on the fixture, set up and painted.
std::unique_ptr<quenby::frmPersonWh> openWindow(Fixture& f)
{
    // The globals are set before the window is constructed, and again on each call, because the
    // two sizes use different connections.
    quenby::gConn = f.conn;
    quenby::gZZType = 1;
    quenby::gEditionType = 1;
    auto window = std::make_unique<quenby::frmPersonWh>();
    // The unique_ptr owns the window. If closing also deleted it, it would be freed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1200, 800);
    window->setUp();
    window->show();
    // repaint() paints at once instead of waiting for the event loop, so the first paint falls
    // inside the measured time.
    window->repaint();
    return window;
}

void BM_Open(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto window = openWindow(f);
        benchmark::DoNotOptimize(window.get());
        // Destroying the window and handling the events left over from it are not part of opening,
        // so both happen while the clock is stopped.
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Each change of a box refills once; the window is set back between rounds (not timed).
void filterBench(benchmark::State& state, const std::function<void(quenby::frmPersonWh&, Fixture&)>& change,
                 const std::function<void(quenby::frmPersonWh&)>& reset)
{
    Fixture& f = fixture(int(state.range(0)));
    auto window = openWindow(f);
    for (auto _ : state) {
        change(*window, f);
        window->repaint();
        state.PauseTiming();
        // The box has to go back to another index, since choosing the current index again is no
        // change and would send no signal in the next round.
        reset(*window);
        state.ResumeTiming();
    }
}

void BM_FilterYear(benchmark::State& state)
{
    filterBench(
        state,
        [](quenby::frmPersonWh& w, Fixture& f) { w.cboYear->setCurrentIndex(w.cboYear->findText(f.year)); },
        [](quenby::frmPersonWh& w) { w.cboYear->setCurrentIndex(0); });
}

void BM_FilterState(benchmark::State& state)
{
    filterBench(
        state, [](quenby::frmPersonWh& w, Fixture&) { w.cboPSType->setCurrentIndex(2); },
        [](quenby::frmPersonWh& w) { w.cboPSType->setCurrentIndex(0); });
}

void BM_FilterName(benchmark::State& state)
{
    filterBench(
        state,
        [](quenby::frmPersonWh& w, Fixture& f) {
            w.cmbPerson->setEditText(f.namePrefix);
            // The handler is called directly, so it runs even when the box already holds the
            // prefix. That is why this benchmark needs no reset.
            w.nameBox_Enter();
        },
        [](quenby::frmPersonWh&) {});
}

// Both sizes serve as benchmark arguments and as the name suffixes main looks up, so the two uses
// stay in step.
constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

BENCHMARK(BM_RawAll)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawYear)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterYear)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawState)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterState)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawName)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterName)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is created, so it has to be set first. It lets the
    // windows paint without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--seed") {
            g_seed = QString::fromLocal8Bit(argv[i + 1]);
            // Closes the gap left by the option and its value, moving the final null pointer too.
            // With argc 4 and --seed at index 1, argv[3] moves to 1, the null moves to 2, and argc
            // becomes 2.
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to raw sqlite3 stepping of the same SELECT:\n");
    for (int n : {kSmall, kLarge}) {
        // Results are named after function and argument, so 10000 pairs "BM_Open/10000" with
        // "BM_RawAll/10000".
        const std::string arg = "/" + std::to_string(n);
        std::printf("  %6d persons: open %.2fx  year %.2fx  state %.2fx  name %.2fx\n", n,
                    reporter.ratio("BM_Open" + arg, "BM_RawAll" + arg),
                    reporter.ratio("BM_FilterYear" + arg, "BM_RawYear" + arg),
                    reporter.ratio("BM_FilterState" + arg, "BM_RawState" + arg),
                    reporter.ratio("BM_FilterName" + arg, "BM_RawName" + arg));
        std::printf("  %6d persons: open %.1f ms  year %.1f ms  state %.1f ms  name %.1f ms\n", n,
                    reporter.times["BM_Open" + arg], reporter.times["BM_FilterYear" + arg],
                    reporter.times["BM_FilterState" + arg], reporter.times["BM_FilterName" + arg]);
    }
    benchmark::Shutdown();
    return 0;
}
