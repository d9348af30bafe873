#pragma once
// Databases of their own for exchange tests: copies of the seed, optionally
// filled by the fixture generator, and a fingerprint of every table to show
// that a refused package wrote nothing.
#include "FixtureGenerator.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace exchangetest {

// A program folder with a copy of the seed database and a photo folder.
class Installation {
public:
    explicit Installation(int persons = 0, int units = 0, quint64 seed = 1, int photoEvery = 3)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("ExpertPhotos"));
        const QString db = file(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(QStringLiteral(CORV_SEED_DB), db);
        QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (persons > 0 || units > 0) {
            fixtures::FixtureOptions options;
            options.persons = persons;
            options.units = units;
            options.seed = seed;
            options.referenceYear = 2024;
            options.photoFolder = photoFolder();
            options.photoEvery = photoEvery;
            report = fixtures::FixtureGenerator(db).generate(options);
        }
        conn = std::make_unique<db::Connection>();
        conn->Open(db);
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString photoFolder() const { return file(QStringLiteral("ExpertPhotos")); }

    std::unique_ptr<db::Connection> conn;
    fixtures::FixtureReport report;

private:
    QTemporaryDir m_dir;
};

// Every row of every table, hashed; equal before and after means nothing changed.
inline QByteArray fingerprint(db::Connection& conn)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    db::Recordset tables;
    tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY name"),
                conn);
    for (; !tables.Eof(); tables.MoveNext()) {
        const QString table = tables.value(0).toString();
        hash.addData(table.toUtf8());
        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), conn);
        for (; !rows.Eof(); rows.MoveNext()) {
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const QVariant v = rows.value(i);
                hash.addData(v.isNull() ? QByteArray("\x01") : v.toString().toUtf8());
                hash.addData(QByteArray("\x02"));
            }
        }
    }
    return hash.result();
}

} // namespace exchangetest
