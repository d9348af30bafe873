// Speed of the data-entry window on a copy of the seed database with
// synthetic records, the window shown (offscreen) with the program's skin:
// - a save of a filled basic set through the window's own save command,
//   against replaying the statements that save ran with raw sqlite3 calls on
//   a connection of their own (the write alone, and everything the save ran);
// - switching to every editor the stage menu offers, per editor code: median
//   wall-clock and processor time of the switch with the repaint after it.
// `--only CODE [--times N]` times the switch to one editor alone, for a
// profiler (its loop is the out-of-line switchRepeatedly).
#include "BenchSupport.h"

#include "A1ctrlUser.h"
#include "FixtureGenerator.h"
#include "LibraryState.h"
#include "db/Connection.h"
#include "db/SqliteSupport.h"
#include "entry/frmPersonWh.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/VerticalMenu.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kSkin = QStringLiteral(CORV_PIMSEY_DIR "/皮肤/WindowsVistaWithOutFrame.skn");

struct Workspace {
    QTemporaryDir dir;
    QString path;
    QString photos;
    db::ConnectionPtr conn = std::make_shared<db::Connection>();

    Workspace()
    {
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        photos = dir.filePath(QStringLiteral("ExpertPhotos"));
        QDir().mkpath(photos);
        if (!QFile::copy(QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb"), path))
            qFatal("the seed database is built by the program_folders target");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = 18; // categories 1-5 and 7 in funding states 01, 02 and 03
        options.units = 3;
        options.seed = 7;
        options.referenceYear = 2024;
        fixtures::FixtureGenerator(path).generate(options);
        conn->Open(path, true);
        velmora::SetLibraryConnection(conn);
    }

    QString scalarText(const QString& sql, const QVariantList& params = {}) const
    {
        return conn->scalar(sql, params).toString();
    }
    QString person(int category, const QString& state) const
    {
        return scalarText(QStringLiteral("SELECT a.A00 FROM A01 a JOIN P01 p ON p.A00 = a.A00 "
                                         "WHERE a.A0136 = ? AND p.P0123 = ? ORDER BY a.A0199"),
                          {QStringLiteral("0%1").arg(category), state});
    }
    QString unit(const QString& state) const
    {
        return scalarText(QStringLiteral("SELECT b.A00 FROM B01 b JOIN P01 p ON p.A00 = b.A00 "
                                         "WHERE p.P0123 = ? ORDER BY b.B0199"),
                          {state});
    }
};

Workspace* gWorkspace = nullptr;
ui::ScriptedUiServices* gUi = nullptr;

std::unique_ptr<velmora::frmPersonWh> openWindow(const QString& key, qint16 category)
{
    auto window = std::make_unique<velmora::frmPersonWh>();
    window->personID = key;
    window->mDealType = 4;
    window->m_PhotoPath = gWorkspace->photos;
    window->m_ZZtype = category;
    window->m_SkinPath = kSkin;
    window->Load();
    window->show();
    QApplication::processEvents();
    return window;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---------------------------------------------------------------- save

struct SaveCase {
    std::unique_ptr<velmora::frmPersonWh> window;
    int round = 0;
    // Every statement two saves in a row ran, bound values written in, and
    // those of their write transactions. The two saves store different
    // names: a replay that stored the same values again would write nothing.
    std::vector<std::string> statements[2];
    std::vector<std::string> write[2];

    // One save of the basic set with a changed name, as the user does it:
    // the save command, then the repaint it causes.
    void save(benchmark::State* timed = nullptr)
    {
        auto* name = window->findChild<QLineEdit*>(QStringLiteral("A01_A0101_v"));
        if (!name)
            qFatal("no name field in the basic set");
        name->setText(QStringLiteral("测试人员%1").arg(++round % 2));
        gUi->clearLog();
        if (timed)
            timed->ResumeTiming();
        window->TbMain_ButtonClick(QStringLiteral("Save"));
        if (timed)
            timed->PauseTiming();
        QApplication::processEvents();
        const QList<ui::LoggedCall> boxes = gUi->messageBoxes();
        if (boxes.size() != 1 || boxes.first().text != QStringLiteral("保存成功!"))
            qFatal("the save did not succeed: %s", qPrintable(boxes.isEmpty() ? QString() : boxes.first().text));
    }
};

SaveCase* gSave = nullptr;

int traceStatement(unsigned, void* context, void* p, void*)
{
    auto* out = static_cast<std::vector<std::string>*>(context);
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) {
        out->push_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

void prepareSave()
{
    gSave = new SaveCase;
    gSave->window = openWindow(gWorkspace->person(1, QStringLiteral("01")), 1);
    gSave->save(); // warm: the first save reads what later ones find kept
    sqlite3* db = ::db::detail::handleOf(*gWorkspace->conn);
    for (int i = 0; i < 2; ++i) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, &gSave->statements[i]);
        gSave->save();
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        bool inWrite = false;
        for (const std::string& sql : gSave->statements[i]) {
            if (sql == "BEGIN")
                inWrite = true;
            if (inWrite)
                gSave->write[i].push_back(sql);
            if (sql == "COMMIT")
                inWrite = false;
        }
    }
}

void replay(benchmark::State& state, const std::vector<std::string> (&runs)[2])
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(gWorkspace->path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::detail::registerFunctions(raw); // the statements may call the connection's SQL helpers
    int run = 0;
    for (auto _ : state) {
        for (const std::string& sql : runs[run++ % 2]) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(raw));
                break;
            }
            const int columns = sqlite3_column_count(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            }
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(raw));
                break;
            }
        }
    }
    sqlite3_close_v2(raw);
}

// The save command alone: checks, write, the editor filled again.
void BM_SaveBasicSet(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        gSave->save(&state);
        state.ResumeTiming();
    }
}

// The same with the repaint of the window that follows it.
void BM_SaveBasicSetAndRepaint(benchmark::State& state)
{
    for (auto _ : state)
        gSave->save();
}

void BM_ReplayWrite(benchmark::State& state)
{
    replay(state, gSave->write);
}

void BM_ReplayAll(benchmark::State& state)
{
    replay(state, gSave->statements);
}

BENCHMARK(BM_SaveBasicSet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveBasicSetAndRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReplayWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReplayAll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- switching

struct SwitchTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Chooses every item the menu shows, `rounds` times over, timing each switch
// by the editor code it lands on.
void switchThrough(velmora::frmPersonWh& window, int rounds, std::map<QString, SwitchTimes>& times)
{
    platform::VerticalMenu* menu = window.menu();
    for (int round = 0; round < rounds; ++round) {
        for (int group = 0; group < menu->visibleGroups(); ++group) {
            for (int item = 0; item < menu->itemCount(group); ++item) {
                gUi->clearLog();
                QElapsedTimer wall;
                const double cpu0 = threadCpuMs();
                wall.start();
                window.VMenu1_MenuItemClick(group + 1, item + 1);
                QApplication::processEvents();
                const double ms = double(wall.nsecsElapsed()) / 1e6;
                const double cpu = threadCpuMs() - cpu0;
                const velmora::A1ctrlUser* ctrl = window.GetUserCtrl();
                if (!ctrl || !gUi->messageBoxes().isEmpty())
                    continue; // refused (a set before the basic set): no editor switch
                SwitchTimes& t = times[ctrl->editorCode()];
                t.wall.push_back(ms);
                t.cpu.push_back(cpu);
            }
        }
    }
}

void reportSwitching()
{
    constexpr int kRounds = 7;
    constexpr double kLimitMs = 30.0;
    std::map<QString, SwitchTimes> times;
    // Every category's person in the last funding state (all five groups),
    // and a unit: between them every editor the menu offers.
    for (int category : {1, 2, 3, 4, 5, 7}) {
        auto window = openWindow(gWorkspace->person(category, QStringLiteral("03")), qint16(category));
        switchThrough(*window, kRounds, times);
    }
    {
        auto window = openWindow(gWorkspace->unit(QStringLiteral("03")), 6);
        switchThrough(*window, kRounds, times);
    }
    std::printf("\nEditor switching (%d rounds, median per editor, switch and repaint):\n", kRounds);
    std::printf("%-12s %10s %10s %6s\n", "editor", "wall ms", "cpu ms", "runs");
    double worstWall = 0, worstCpu = 0;
    QString worstWallCode, worstCpuCode;
    int overWall = 0, overCpu = 0;
    std::vector<double> allWall;
    for (const auto& [code, t] : times) {
        const double w = median(t.wall), c = median(t.cpu);
        std::printf("%-12s %10.2f %10.2f %6zu\n", qPrintable(code), w, c, t.wall.size());
        if (w > worstWall) {
            worstWall = w;
            worstWallCode = code;
        }
        if (c > worstCpu) {
            worstCpu = c;
            worstCpuCode = code;
        }
        overWall += w >= kLimitMs;
        overCpu += c >= kLimitMs;
        allWall.push_back(w);
    }
    std::printf("editors reached: %zu; median of the medians %.2f ms\n", times.size(), median(allWall));
    std::printf("slowest median: wall %.2f ms (%s), processor %.2f ms (%s); limit %.0f ms\n", worstWall,
                qPrintable(worstWallCode), worstCpu, qPrintable(worstCpuCode), kLimitMs);
    std::printf("editors at or over the limit: wall %d, processor %d -> %s\n", overWall, overCpu,
                overWall == 0 ? "met" : "NOT met");
}

// Out of line so that an instruction-counting profiler can be told to count
// this and nothing else.
[[gnu::noinline]] void switchRepeatedly(velmora::frmPersonWh& window, int group, int item, int times,
                                        std::vector<double>& wall)
{
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.VMenu1_MenuItemClick(group, item);
        QApplication::processEvents();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}

// Switches to one editor `times` times over and nothing else, for profiling
// it: the first menu item of any window that lands on that editor code.
void repeatSwitch(const QString& code, int times)
{
    std::vector<double> wall;
    auto tryWindow = [&](const QString& key, qint16 category) {
        auto window = openWindow(key, category);
        platform::VerticalMenu* menu = window->menu();
        for (int group = 0; group < menu->visibleGroups(); ++group) {
            for (int item = 0; item < menu->itemCount(group); ++item) {
                window->VMenu1_MenuItemClick(group + 1, item + 1);
                QApplication::processEvents();
                const velmora::A1ctrlUser* ctrl = window->GetUserCtrl();
                if (!ctrl || ctrl->editorCode() != code)
                    continue;
                switchRepeatedly(*window, group + 1, item + 1, times, wall);
                return true;
            }
        }
        return false;
    };
    bool found = false;
    for (int category : {1, 2, 3, 4, 5, 7}) {
        if (!found)
            found = tryWindow(gWorkspace->person(category, QStringLiteral("03")), qint16(category));
    }
    if (!found)
        found = tryWindow(gWorkspace->unit(QStringLiteral("03")), 6);
    if (!found)
        qFatal("no menu item lands on the editor %s", qPrintable(code));
    std::printf("%s switched to %d times: median %.2f ms\n", qPrintable(code), times, median(wall));
}

} // namespace

int main(int argc, char** argv)
{
    // --no-switching leaves out the editor switching (for profiling the save);
    // --only CODE [--times N] switches to that editor N times (200 unless
    // told) and does nothing else (for profiling one editor).
    bool switching = true;
    QString only;
    int times = 200;
    for (int i = 1; i < argc;) {
        const QByteArray arg(argv[i]);
        int used = 0;
        if (arg == "--no-switching") {
            switching = false;
            used = 1;
        } else if (arg == "--only" && i + 1 < argc) {
            only = QString::fromUtf8(argv[i + 1]);
            used = 2;
        } else if (arg == "--times" && i + 1 < argc) {
            times = std::max(1, std::atoi(argv[i + 1]));
            used = 2;
        }
        if (!used) {
            ++i;
            continue;
        }
        std::copy(argv + i + used, argv + argc, argv + i);
        argc -= used;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScopedScriptedUi scripted;
    gUi = &scripted.services;
    Workspace workspace;
    gWorkspace = &workspace;
    if (!only.isEmpty()) {
        repeatSwitch(only, times);
        velmora::SetLibraryConnection(nullptr);
        return 0;
    }
    prepareSave();

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOne save ran %zu statements, %zu of them in its write:\n", gSave->statements[0].size(),
                gSave->write[0].size());
    for (const std::string& sql : gSave->statements[0])
        std::printf("  %s\n", sql.substr(0, 160).c_str());
    const double write = reporter.ratio("BM_SaveBasicSet/repeats:5", "BM_ReplayWrite/repeats:5");
    const double all = reporter.ratio("BM_SaveBasicSet/repeats:5", "BM_ReplayAll/repeats:5");
    const double writeCpu = reporter.cpuRatio("BM_SaveBasicSet/repeats:5", "BM_ReplayWrite/repeats:5");
    const double allCpu = reporter.cpuRatio("BM_SaveBasicSet/repeats:5", "BM_ReplayAll/repeats:5");
    const double painted = reporter.ratio("BM_SaveBasicSetAndRepaint/repeats:5", "BM_ReplayWrite/repeats:5");
    std::printf("save command / raw replay of its write: %.2fx wall, %.2fx processor (limit 10x) -> %s\n", write,
                writeCpu, write > 0 && write <= 10 ? "met" : "NOT met");
    std::printf("save command / raw replay of every statement it ran: %.2fx wall, %.2fx processor\n", all, allCpu);
    std::printf("save command and repaint / raw replay of its write: %.2fx wall\n", painted);
    delete gSave;
    gSave = nullptr;

    if (switching)
        reportSwitching();
    velmora::SetLibraryConnection(nullptr);
    return 0;
}
