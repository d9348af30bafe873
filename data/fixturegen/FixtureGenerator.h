#pragma once
// Fills a copy of the seed database with synthetic persons and units for
// tests and trials. What it writes follows the database itself: the set
// catalogue (S_InfoTable), the field dictionary (s_infoitem), the stage lists
// (TS_SetCustomize) and the columns of each set's table, so new columns are
// filled without changes here. The same seed gives the same records.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace fixtures {

struct FixtureOptions {
    int persons = 0;
    int units = 0;
    std::uint64_t seed = 1;
    // Application and report years lie in the five years up to this one;
    // 0 means the current year. Pin it where output must not change with
    // the calendar.
    int referenceYear = 0;
    // When set, every photoEvery-th person gets "<A00>.jpg" in this folder.
    QString photoFolder;
    int photoEvery = 4;
};

struct FixtureReport {
    int persons = 0;
    int units = 0;
    int photos = 0;
    long long rows = 0; // rows inserted into information sets
    QStringList personKeys;
    QStringList unitKeys;
};

class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FixtureGenerator {
public:
    // Works on the database file at the path, which must already hold the
    // catalogue, the dictionary and the code tables.
    explicit FixtureGenerator(QString databasePath);

    // Adds the records in one transaction; on failure nothing is added and
    // FixtureError says why.
    FixtureReport generate(const FixtureOptions& options);

private:
    QString m_path;
};

// A record key as the database hands them out: 36 characters, upper-case
// hexadecimal GUID without braces.
bool isRecordKey(const QString& text);

} // namespace fixtures
