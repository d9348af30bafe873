#pragma once
// A private copy of the seed database filled with synthetic persons and units
// (every category in every funding state), made the library connection; and
// ways to open the data-entry window on it.
#include "ClassRegistration.h"
#include "FixtureGenerator.h"
#include "IUserCtrl.h"
#include "core/editors/ChildRowStore.h"
#include "LibraryState.h"
#include "entry/SaveRecord.h"
#include "db/Connection.h"
#include "entry/frmPersonWh.h"
#include "core/Domain.h"
#include "frmC04.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(corv::ChildRowKind)

namespace entrytest {

// A test table over the four kinds of child row: the kind, and the label its
// pictures and reports are named by.
inline void childRowKindRows()
{
    QTest::addColumn<corv::ChildRowKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("C04") << corv::ChildRowKind::C04 << "1";
    QTest::newRow("P03 budget") << corv::ChildRowKind::P03Budget << "2";
    QTest::newRow("P03 fund use") << corv::ChildRowKind::P03Fund << "3";
    QTest::newRow("P02 schedule") << corv::ChildRowKind::P02 << "4";
}

inline QString seedPath()
{
    return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb");
}

struct EntryDb {
    QTemporaryDir dir;
    db::ConnectionPtr conn = std::make_shared<db::Connection>();
    QString path;
    QString photos;
    fixtures::FixtureReport report;

    // Copies the seed, adds 18 persons (categories 1-5 and 7 in states 01,
    // 02 and 03) and 3 units (states 01 to 03), every second person with a
    // photo, and makes the copy the library connection.
    void open()
    {
        QVERIFY2(QFile::exists(seedPath()), "the seed database is built by the program_folders target");
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        photos = dir.filePath(QStringLiteral("ExpertPhotos"));
        QVERIFY(QDir().mkpath(photos));
        QVERIFY(QFile::copy(seedPath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = 18;
        options.units = 3;
        options.seed = 7;
        options.referenceYear = 2024;
        options.photoFolder = photos;
        options.photoEvery = 2;
        report = fixtures::FixtureGenerator(path).generate(options);
        conn->Open(path, true);
        velmora::SetLibraryConnection(conn);
    }

    QString scalarText(const QString& sql, const QVariantList& params = {}) const
    {
        return conn->scalar(sql, params).toString();
    }
    int count(const QString& sql, const QVariantList& params = {}) const
    {
        return int(conn->scalar(sql, params).toLongLong());
    }

    // The first person of a category ("01".."07") in a funding state.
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
    QString personName(const QString& key) const
    {
        return scalarText(QStringLiteral("SELECT A0101 FROM A01 WHERE A00 = ?"), {key});
    }
    void setCurrentCategory(int category) const
    {
        conn->Execute(QStringLiteral("DELETE FROM ZZStyle"));
        conn->Execute(QStringLiteral("INSERT INTO ZZStyle(ZZType, TypeName, ZZYear) VALUES(?, ?, '2023')"),
                      {QString::number(category), QString(QChar(u'A' + category - 1)) + QStringLiteral("类")});
    }
};

// The library started on the fixture database: its classes registered, the
// copy its connection, a record of the first funding type open.
inline void startLibrary(EntryDb& db)
{
    velmora::registerClasses();
    db.open();
    velmora::CurrentRecord().FundingType = 1;
}

// The child-row dialog of the test row's kind (childRowKindRows) over the
// rows of the first person of category 01 in funding state 01, editable,
// loaded and shown as the data-entry window shows it. The caller returns when
// the test failed here.
inline void showChildRowDialog(velmora::frmC04& dialog, const EntryDb& db)
{
    QFETCH(corv::ChildRowKind, kind);
    dialog.iType = kind;
    dialog.iCaption = QStringLiteral("子集");
    dialog.iState = 1;
    dialog.strPersonID = db.person(1, QStringLiteral("01"));
    dialog.Form_Load();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// The data-entry window shown on a record of a category, to change it, and
// loaded. The caller returns when the test failed here.
inline void showForEditing(velmora::frmPersonWh& window, const EntryDb& db, const QString& key, qint16 category)
{
    window.m_PhotoPath = db.photos;
    window.personID = key;
    window.mDealType = corv::OpModify;
    window.m_ZZtype = category;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Load();
}

// A save that writes nothing and answers as told, counting its calls.
class FakeSave : public velmora::SaveRecord {
public:
    FakeSave(velmora::frmPersonWh& window, bool succeeds, int* calls)
        : SaveRecord(window), m_succeeds(succeeds), m_calls(calls)
    {
    }
    bool Save(velmora::A1ctrlUser&) override
    {
        ++*m_calls;
        return m_succeeds;
    }

private:
    bool m_succeeds;
    int* m_calls;
};

// The window set up as ShowPersonWh sets it up, without the modal show.
struct OpenWindow {
    std::unique_ptr<velmora::frmPersonWh> window = std::make_unique<velmora::frmPersonWh>();
    int saves = 0;

    OpenWindow(const EntryDb& db, qint32 operation, const QString& key, qint16 category)
    {
        window->personID = key;
        window->m_PersonType = operation == 0 ? 2 : 0;
        window->mDealType = operation;
        window->m_PhotoPath = db.photos;
        window->m_ZZtype = category;
        window->m_SkinPath = QStringLiteral("/nonexistent/WindowsVistaWithOutFrame.skn");
    }
    // Load with a save that answers `succeeds` instead of the real one.
    void load(bool saveSucceeds = false)
    {
        window->setSaveRecord(std::make_unique<FakeSave>(*window, saveSucceeds, &saves));
        window->Load();
    }
    velmora::frmPersonWh& operator*() const { return *window; }
    velmora::frmPersonWh* operator->() const { return window.get(); }
};

// Opens a record through the entry class exactly as the record list does
// (properties in its order, then ShowPersonWh); while the modal window is
// open, `inspect` looks at it, then the window is closed. Returns what
// ShowPersonWh returned; *shown tells whether the window was shown.
inline bool openThroughUserCtrl(const EntryDb& db, qint16 operation, const QString& key, qint16 category,
                                const std::function<void(velmora::frmPersonWh&)>& inspect, bool* shown,
                                QString* error)
{
    velmora::IUserCtrl ctrl;
    ctrl.setOperationType(operation);
    ctrl.setPersonID(key);
    ctrl.setPersonType(operation == 0 ? 2 : 0);
    ctrl.setPhotoPath(db.photos);
    ctrl.setZZtype(category);
    ctrl.setUnitCode(QString());
    ctrl.setSkinPath(QStringLiteral("/nonexistent/WindowsVistaWithOutFrame.skn"));
    ctrl.setConnection(db.conn);

    *shown = false;
    QTimer timer; // owned here, so it can never fire into a later window
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* window = qobject_cast<velmora::frmPersonWh*>(QApplication::activeModalWidget());
        if (!window)
            return;
        *shown = true;
        inspect(*window);
        if (window->isVisible())
            window->done(QDialog::Rejected);
    });
    timer.start();
    const bool result = ctrl.ShowPersonWh();
    *error = ctrl.ErrorDescription();
    return result;
}

} // namespace entrytest
