#pragma once
// A private working database for the child-row and photo tests: a copy of the
// seed with a few synthetic persons and one unit (made once per test program
// and copied afresh for every test), opened as the library connection, and a
// temporary photo folder as the open record's.
#include "FixtureGenerator.h"
#include "LibraryState.h"
#include "db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace childrows {

inline QString seedPath()
{
    return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb");
}

// The generated database every test starts from.
class Template {
public:
    // False (with the reason in error()) when the seed is missing or the
    // generator fails.
    bool make(int persons, int units)
    {
        if (!QFile::exists(seedPath())) {
            m_error = QStringLiteral("the seed database has not been built");
            return false;
        }
        m_path = m_dir.filePath(QStringLiteral("template.mdb"));
        m_photos = m_dir.filePath(QStringLiteral("photos"));
        if (!QFile::copy(seedPath(), m_path)) {
            m_error = QStringLiteral("cannot copy the seed");
            return false;
        }
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        try {
            fixtures::FixtureOptions options;
            options.persons = persons;
            options.units = units;
            options.seed = 7;
            options.referenceYear = 2009;
            options.photoFolder = m_photos;
            options.photoEvery = 2;
            m_report = fixtures::FixtureGenerator(m_path).generate(options);
        } catch (const std::exception& error) {
            m_error = QString::fromUtf8(error.what());
            return false;
        }
        return true;
    }

    QString path() const { return m_path; }
    QString photos() const { return m_photos; }
    const fixtures::FixtureReport& report() const { return m_report; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_photos;
    QString m_error;
    fixtures::FixtureReport m_report;
};

// One test's database and photo folder, made the library's.
class Workspace {
public:
    explicit Workspace(const Template& from)
    {
        const QString path = m_dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QFile::copy(from.path(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        photos = m_dir.filePath(QStringLiteral("ExpertPhotos"));
        QDir().mkpath(photos);
        for (const QString& name : QDir(from.photos()).entryList(QDir::Files)) {
            QFile::copy(QDir(from.photos()).filePath(name), QDir(photos).filePath(name));
            QFile::setPermissions(QDir(photos).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        conn = std::make_shared<db::Connection>();
        conn->Open(path, true);
        velmora::SetLibraryConnection(conn);
        velmora::CurrentRecord().PhotoPath = photos;
    }
    ~Workspace()
    {
        velmora::SetLibraryConnection(nullptr);
        velmora::CurrentRecord().PhotoPath.clear();
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

    db::ConnectionPtr conn;
    QString photos;

private:
    QTemporaryDir m_dir;
};

// Runs a step on the modal dialog a command is about to show, once that
// dialog runs its own loop; the step must close it.
template <typename Dialog>
void onModal(std::function<void(Dialog*)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no modal dialog is shown");
        step(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected); // a failed step must not hang the test
    });
}

} // namespace childrows
