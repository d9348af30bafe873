// Start-up of the individuals' edition to its main window with the record
// list painted, each start a new process, in a program folder holding the
// seed database as installed and in one holding 10,000 persons from the
// fixture generator. Prints the medians and their ratio.
//
// bench_startup [starts]          the comparison (default 9 starts per folder)
// bench_startup --child <folder>  one start: runs the program's start-up in the
//                                 folder, clicks "enter" on the welcome window
//                                 and ends once the record list has painted
#include "FixtureGenerator.h"
#include "winkit/Globals.h"
#include "shell/MainModule.h"
#include "shell/frmWelCome.h"
#include "ui/ScriptedUiServices.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr short kEdition = 2; // straight to the record list, no own-unit step
const char* const kPainted = "painted";

// Ends the process the moment the record list's rows are painted.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == QLatin1String("lstvPerson")) {
            std::printf("%s\n", kPainted);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

int runChild(int argc, char** argv, const QString& folder)
{
    // In the program's order: the record list's read first, then the rest.
    quenby::setProgramFolder(folder);
    quenby::PrefetchRecordList();
    QApplication app(argc, argv);
    ui::ScopedScriptedUi scripted; // as under QUENBY_UI_SCRIPT: no dialog waits for a person
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + QStringLiteral("/settings"));
    PaintWatch watch;
    app.installEventFilter(&watch);
    if (!quenby::StartUp(kEdition))
        return 2;
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* welcome = qobject_cast<quenby::frmWelCome*>(window)) {
                welcome->cmdEnter_Click();
                return;
            }
        }
        std::fprintf(stderr, "no welcome window\n");
        _exit(3);
    });
    QTimer::singleShot(60000, [] { _exit(4); });
    return QApplication::exec();
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A program folder as installed: database, skins, photo folder.
QString makeFolder(const QTemporaryDir& parent, const QString& name, int persons)
{
    const QString folder = parent.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/ExpertPhotos"));
    copyFolder(QStringLiteral(CORV_PIMSEY_DIR "/皮肤"), folder + QStringLiteral("/皮肤"));
    const QString db = folder + QStringLiteral("/ExpertKemb.mdb");
    QFile::copy(QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb"), db);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    if (persons > 0) {
        fixtures::FixtureOptions options;
        options.persons = persons;
        options.seed = 14;
        fixtures::FixtureGenerator(db).generate(options);
    }
    return folder;
}

// Milliseconds from starting the process to its report of the painted list.
double timeStart(const QString& self, const QString& folder)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--child"), folder});
    while (child.waitForReadyRead(60000)) {
        if (child.readAll().contains(kPainted))
            break;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    child.waitForFinished(60000);
    if (child.exitCode() != 0)
        qFatal("a start failed (exit %d): %s", child.exitCode(), child.readAllStandardError().constData());
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int starts = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    const QString empty = makeFolder(dir, QStringLiteral("seed"), 0);
    const QString full = makeFolder(dir, QStringLiteral("persons"), 10000);

    std::vector<double> emptyTimes, fullTimes;
    timeStart(self, empty); // warms the file cache
    timeStart(self, full);
    for (int i = 0; i < starts; ++i) {
        // Alternating, so a change of load on the machine touches both alike.
        emptyTimes.push_back(timeStart(self, empty));
        fullTimes.push_back(timeStart(self, full));
    }
    const double e = median(emptyTimes), f = median(fullTimes);
    std::printf("start to the painted record list, median of %d starts each:\n", starts);
    std::printf("  seed database as installed: %8.1f ms\n", e);
    std::printf("  10,000 persons:             %8.1f ms\n", f);
    std::printf("ratio %.2fx (limit 1.5x) -> %s\n", f / e, f / e <= 1.5 ? "met" : "NOT met");
    return 0;
}
