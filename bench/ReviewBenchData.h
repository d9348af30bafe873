#pragma once
// 10,000 synthetic persons, every one an applicant, in a copy of the seed
// database, for the review and statistics benchmarks.
#include "FixtureGenerator.h"
#include "db/Connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace bench {

constexpr int kPersons = 10000;

struct ReviewBenchData {
    QTemporaryDir dir;
    QString path;
    db::Connection conn;

    ReviewBenchData()
    {
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        if (!QFile::copy(QStringLiteral(CORV_SEED_DB), path)) {
            std::fprintf(stderr, "no seed database at %s\n", CORV_SEED_DB);
            std::exit(2);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = kPersons;
        options.seed = 7;
        options.referenceYear = 2024;
        fixtures::FixtureGenerator(path).generate(options);
        conn.Open(path);
        conn.Execute(QStringLiteral("UPDATE P01 SET P0123 = '01' WHERE A00 IN (SELECT A00 FROM A01)"));
    }
};

} // namespace bench
