// Fills a copy of the seed database with synthetic persons and units.
// Usage: fixturegen --db copy.mdb --persons N [--units M] [--seed S]
//                   [--year Y] [--photos folder]
#include "FixtureGenerator.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

// Turns the command line into a FixtureOptions, hands it to FixtureGenerator::generate and prints
// the returned counts with the elapsed time. A missing --db, or a value that is not a whole
// number, ends the run with exit code 2 before the database path is used; a FixtureError ends it
// with 1. photoEvery has no option here and keeps its default of 4.
int main(int argc, char** argv)
{
    // The picture writer needs an application object; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is picked while this object is built, so the variable above must be set
    // first; later it would have no effect.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Adds synthetic persons and units to a database file.");
    parser.addHelpOption();
    const QCommandLineOption dbOpt("db", "Database file to fill (a copy of the seed database).", "file");
    const QCommandLineOption personsOpt("persons", "Number of persons.", "n", "100");
    const QCommandLineOption unitsOpt("units", "Number of units.", "n", "10");
    const QCommandLineOption seedOpt("seed", "Seed; the same seed gives the same records.", "s", "1");
    const QCommandLineOption yearOpt("year", "Latest application year (default: this year).", "y", "0");
    const QCommandLineOption photosOpt("photos", "Folder for photos \"<key>.jpg\" of some persons.", "folder");
    parser.addOptions({dbOpt, personsOpt, unitsOpt, seedOpt, yearOpt, photosOpt});
    parser.process(app);
    if (!parser.isSet(dbOpt)) {
        std::fprintf(stderr, "fixturegen: --db is required\n");
        return 2;
    }
    // Each conversion overwrites its flag, so one shared flag would let a good --year hide a bad
    // --persons. The defaults parse as numbers too, so an option left out passes the check.
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    fixtures::FixtureOptions options;
    options.persons = parser.value(personsOpt).toInt(&ok1);
    options.units = parser.value(unitsOpt).toInt(&ok2);
    options.seed = parser.value(seedOpt).toULongLong(&ok3);
    options.referenceYear = parser.value(yearOpt).toInt(&ok4);
    options.photoFolder = parser.value(photosOpt);
    if (!ok1 || !ok2 || !ok3 || !ok4) {
        std::fprintf(stderr, "fixturegen: --persons, --units, --seed and --year take whole numbers\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        const auto report = fixtures::FixtureGenerator(parser.value(dbOpt)).generate(options);
        std::printf("%d persons, %d units, %lld rows, %d photos in %.2f s\n", report.persons, report.units,
                    report.rows, report.photos, double(timer.elapsed()) / 1000.0);
    } catch (const fixtures::FixtureError& e) {
        std::fprintf(stderr, "fixturegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
