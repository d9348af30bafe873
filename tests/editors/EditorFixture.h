#pragma once
// A copy of the seed database with generated persons and units, made the
// library connection; and a stand-in for the data-entry window's toolbar.
#include "EditorHost.h"
#include "FixtureGenerator.h"
#include "LibraryState.h"
#include "db/Connection.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace edtest {

struct SeedWithPersons {
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
    QString path;

    // False when the seed database has not been built.
    bool open(int persons = 18, int units = 3)
    {
        const QString seed = QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb");
        if (!QFile::exists(seed))
            return false;
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        if (!QFile::copy(seed, path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = persons;
        options.units = units;
        options.seed = 7;
        options.referenceYear = 2024;
        fixtures::FixtureGenerator(path).generate(options);
        conn->Open(path, true);
        velmora::SetLibraryConnection(conn);
        return true;
    }

    ~SeedWithPersons() { velmora::SetLibraryConnection(nullptr); }

    // The holder with the most rows in a table (ties: the smallest key).
    QString busiestHolder(const QString& table) const
    {
        return conn
            ->scalar(QStringLiteral("SELECT A00 FROM %1 GROUP BY A00 ORDER BY COUNT(*) DESC, A00 LIMIT 1")
                         .arg(db::Connection::quoteIdentifier(table)))
            .toString();
    }
};

// The toolbar buttons of the data-entry window, as the editor sees them.
class FakeHost : public velmora::EditorHost {
public:
    void setToolbarButtonEnabled(const QString& key, bool enabled) override { buttons[key] = enabled; }
    QHash<QString, bool> buttons;
};

} // namespace edtest
