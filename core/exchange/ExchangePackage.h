#pragma once
// Exchange packages: the set list that decides which information sets a
// package carries, the writer that collects chosen persons and units into an
// ".arj" package, and the merge that takes chosen records of an unpacked
// package into a database. Widget-free: failures the user is to see come
// back as notices for the caller to show; anything unexpected is thrown
// (db::DbError, arj::ArjError, ExchangeError).
#include "core/KeyLists.h"
#include "base/MessageKinds.h"
#include "db/Connection.h"
#include "error/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace corv::exchange {

// The four submission kinds a package carries.
struct Kinds {
    bool application = false;
    bool plan = false;
    bool progress = false;
    bool completion = false;

    bool any() const { return application || plan || progress || completion; }
    bool all() const { return application && plan && progress && completion; }
};

// One entry of the set list: set code, caption, 1 for a multi-row set.
struct InfoSet {
    QString code;
    QString caption;
    short multiRow = 0;
};

// A message for the user: text, title, icon.
struct Notice {
    QString text;
    QString title;
    ui::Icon icon = ui::Icon::Information;
    bool isEmpty() const { return text.isEmpty(); }
};

// A result with the notice that explains a failure (the notice may be empty:
// some failures are silent).
struct Outcome {
    bool ok = true;
    Notice notice;
    static Outcome success() { return {}; }
    static Outcome failure(Notice notice) { return {false, std::move(notice)}; }
};

// A failure of the exchange code itself (file system, refused content);
// description() is for the user.
class ExchangeError : public platform::Error {
public:
    explicit ExchangeError(const QString& description);
    QString description() const { return userText(); }
};

// File names of the package's fixed members.
namespace Member {
inline const QString PersonList = QStringLiteral("PersonLst.xml");
inline const QString UnitList = QStringLiteral("DeptLst.xml");
inline const QString Version = QStringLiteral("Version.xml");
inline const QString DeptInfo = QStringLiteral("TS_DeptInfo.xml");
inline QString ofSet(const QString& code) { return code + QStringLiteral(".xml"); }
inline QString photoOf(const QString& key) { return key + QStringLiteral(".jpg"); }
}  // namespace Member

// Names of the work folders in the program folder.
inline const QString kExportFolderName = QStringLiteral("outTemp");
inline const QString kImportFolderName = QStringLiteral("inputTemp");

// The set list from the catalogue S_InfoTable: every row for all four
// kinds, otherwise the person, unit, collective and project sets plus the
// prefixes of the kinds given; ordered by OtherProp, then TblName. Empty when
// the catalogue selection is empty (the caller shows emptySetListNotice()).
QList<InfoSet> GetInfoSetList(db::Connection& conn, const Kinds& kinds);
Notice emptySetListNotice();

// The kinds a package carries, told by the members present in its folder.
Kinds kindsOfPackage(const QString& folder);

// Removes a work folder with everything in it. A symbolic link (the folder
// itself or anything in it) is removed as a link, never followed. True when
// nothing of that name is left.
bool removeWorkFolder(const QString& path);

// What the export wizard hands the writer.
struct ExportRequest {
    QString packagePath;   // full path of the ".arj" file
    QStringList persons;   // keys A00 of the chosen persons
    QStringList units;     // keys A00 of the chosen units
    Kinds kinds;
    QString year;          // the package year (filter of the yearly sets)
    QString programFolder; // where the work folder "outTemp" is made
    QString photoFolder;   // "<key>.jpg" per person
};

// Writes one package. Fails with the set-list notice when the catalogue
// gives no set. The work folder is removed on every path; the package file
// is written under a temporary name and renamed, so an earlier file at the
// path stays as it was until the new package is complete. Throws on any
// other failure.
Outcome ExportPersonData(db::Connection& conn, const ExportRequest& request);

// Unpacks a package flat into folder (removed first when present). The
// whole archive is checked before anything is written; on failure the folder
// is removed again and the error (arj::ArjError or ExchangeError) thrown.
bool UnzipToFolder(const QString& packagePath, const QString& folder);

// Merges the chosen persons and units of an unpacked package into the
// database, in one transaction: a failure leaves the database as it was.
// Members are all read and their columns checked against the local schema
// before any statement. Failures the user is told of come back as notices
// (empty set list, missing, unreadable or foreign member, bad key); an
// unpack folder without files fails silently. Database failures throw.
Outcome ImportPersonData(db::Connection& conn, const QString& folder, const QStringList& persons,
                         const QStringList& units);

// Copies "<key>.jpg" of each person from the unpack folder into the photo
// folder (when both exist), replacing the photo there. A failure comes back
// as a notice; photos copied before it stay.
Outcome ImportPersonPhotos(const QString& folder, const QStringList& persons, const QString& photoFolder);

// Helpers of the merge.
bool PersonExists(db::Connection& conn, const QString& key);
bool UnitExists(db::Connection& conn, const QString& key);
qint64 GetMaxPersonOrder(db::Connection& conn);
qint64 GetMaxUnitOrder(db::Connection& conn);

// Key lists are bound as one parameter (core/KeyLists.h).
using corv::keyListParameter;
using corv::keyListSql;

}  // namespace corv::exchange
