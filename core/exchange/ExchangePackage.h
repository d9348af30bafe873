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
#include <functional>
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
    explicit ExchangeError(const QString& description, const QString& cause = {});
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
// nothing of that name is left; then *errorNumber (when given) holds why.
bool removeWorkFolder(const QString& path);
bool removeWorkFolder(const QString& path, int* errorNumber);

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

// Writes one package; every member carries a record's key as its basic set
// (A01, B01) holds it. Fails with the set-list notice when the catalogue
// gives no set. The work folder is removed on every path; the package file
// is written under a temporary name and renamed, so an earlier file at the
// path stays as it was until the new package is complete. Throws on any
// other failure.
Outcome ExportPersonData(db::Connection& conn, const ExportRequest& request);

// Unpacks a package flat into folder (removed first when present). The
// whole archive is checked before anything is written; on failure the folder
// is removed again and the error (arj::ArjError, or ExchangeError naming the
// package, the folder the work folder lies in and the cause) thrown.
bool UnzipToFolder(const QString& packagePath, const QString& folder);

// The steps of an import that a cut (a crash, a power cut, kill -9) may
// fall between, for tests that cut it at each one.
enum class ImportStep {
    PhotoOpened, // a photo's hidden copy created in the photo folder, still empty
    PhotoCopied, // that copy complete
    Merged,      // the rows merged and the photo moves recorded, not yet committed
    Committed,   // the transaction committed
    PhotoPlaced, // a photo put in place under its own name
    Completed    // the record of the photo moves removed
};
using ImportStepHook = std::function<void(ImportStep step)>;

// Merges the chosen persons and units of an unpacked package into the
// database, in one transaction: a failure leaves the database as it was.
// Members are all read and their columns checked against the local schema
// before any statement. Failures the user is told of come back as notices
// (empty set list, missing, unreadable or foreign member, bad key, a member
// that carries a chosen key in another letter case than the list, a photo
// that cannot be written); an unpack folder without files fails silently.
// Database failures throw.
//
// The chosen persons' photos ("<key>.jpg" of the unpack folder) go into
// photoFolder (when it is given and exists), replacing the photos there:
// each is first copied complete under a hidden name beside its place, the
// moves into place are recorded in the database by the merge's transaction
// and made right after its commit. So however the import is cut short, the
// next start (completePhotoMoves) finds either the database as before and
// removes the hidden copies, or the records merged and puts their photos in
// place. A photo an earlier import still owes and that still cannot be put
// in place holds up only an import bringing a photo of the same person
// (refused with completePhotoMoves' notice); any other import goes on and
// its outcome says the owed photo again. `step` is called at each step
// (tests).
Outcome ImportPersonData(db::Connection& conn, const QString& folder, const QStringList& persons,
                         const QStringList& units, const QString& photoFolder = QString(),
                         const ImportStepHook& step = {});

// After an import cut short: puts in place the photos whose moves a
// committed merge recorded, then removes the hidden photo copies that no
// record names (an import cut short before its commit). Only files of the
// hidden copies' exact names, the user's own, are touched. A photo that
// cannot be put in place comes back as a notice naming it and why, and
// stays recorded for the next time. Runs at start-up and before every
// import.
Outcome completePhotoMoves(db::Connection& conn, const QString& photoFolder);

// Helpers of the merge.
qint64 GetMaxPersonOrder(db::Connection& conn);
qint64 GetMaxUnitOrder(db::Connection& conn);

// Key lists are bound as one parameter (core/KeyLists.h).
using corv::keyListParameter;
using corv::keyListSql;

}  // namespace corv::exchange
