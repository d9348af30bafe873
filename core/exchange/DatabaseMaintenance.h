#pragma once
// Backup, restore with the upgrade of older files, and the one-person copy of
// the working database. Widget-free: the windows ask the user and show the
// messages; these functions copy, check and change files and throw
// db::DbError with a description a clerk can read.
#include "db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace corv {

// The layout mark of current database files (Version.Ver).
inline const QString kCurrentLayout = QStringLiteral("V2.0");
// The value a receiving installation requires in Version.VerValue.
inline const QString kPackageVersionValue = QStringLiteral("0B");

// A consistent copy of the open database at `target`, written whole under a
// hidden name beside it (recorded for the start-up clean-up while the
// program records its writes) and renamed into place, with the mode of any
// file the user saves; nothing is written in the program folder. A file at
// `target` is replaced only with `overwrite`. Failures name `target` and the
// cause.
void backupDatabase(const db::Connection& conn, const QString& target, bool overwrite);

// Ver of the first Version row of a database file; empty when the table has
// no row or Ver is null. Throws when the file cannot be read as a database
// or has no Version table.
QString GetDatabaseVersion(const QString& path);

// The tables a restored file must hold for the program to run on it.
const QStringList& requiredTables();

// Checks a file chosen for a restore: an SQLite database that passes its
// integrity check and holds every required table. Throws DbError naming
// what is wrong; the file is only read.
void checkRestoreFile(const QString& path);

// Upgrades an open older database to the current layout, in one transaction.
void upgradeDatabase(db::Connection& file, const QString& runningPath);

// Puts the prepared file in place of the working file in one step (rename),
// flushed to the disk, with the working file's owner and mode.
void replaceDatabaseFile(const QString& prepared, const QString& working);

// How the prepared file takes the working file's place (replaceDatabaseFile;
// tests put a failing one in its place).
using DatabaseFileReplacer = std::function<void(const QString& prepared, const QString& working)>;

// A restore that failed after the shared connection was closed, and whose
// working file could not be opened again: the program cannot go on.
class RestoreReopenError : public db::DbError {
public:
    RestoreReopenError(const QString& failure, const QString& reopenFailure);
    // Why the restore failed, and why the working file would not open again.
    QString failure() const { return m_failure; }
    QString reopenFailure() const { return m_reopenFailure; }

private:
    QString m_failure;
    QString m_reopenFailure;
};

// The restore once the user has confirmed it: prepares the chosen file (a
// copy of it, never changed itself, in a hidden work file next to the
// database file, upgraded in one transaction with the running database's
// unit code tables and code map when its layout is not the current one; a
// fault of the chosen file names that file, a failure of the copy itself the
// program folder, never the chosen file), closes `shared` (the program's connection to the working
// database), puts the prepared file in place of the working file (where a
// link stands at its name: of the file it points to, resolved once; a link
// to nothing refuses the restore in words) and leaves
// `shared` closed: the program ends and its next start opens the restored
// data. When a step fails, no prepared file is left behind and `shared` is
// opened again on the working file, which is unchanged unless the replace
// itself failed; DbError tells why, naming the chosen file where the file
// was at fault. When the working file cannot be opened again,
// RestoreReopenError is thrown instead and `shared` stays closed.
void restoreDatabase(db::Connection& shared, const QString& chosen, bool* upgraded = nullptr,
                     const DatabaseFileReplacer& replace = replaceDatabaseFile);

// Removes what a write cut short (a crash, a power cut) left, and only what
// this program made there for this user: wherever a backup, a copy, a
// package, a document or a restore was being written, the hidden files this
// user's register of `working` records (see platform::PendingFiles); beside
// the working file the work files ".<name>.restore.XXXXXX" and
// ".<name>.issue.XXXXXX" and their journals; in the photo folder a photo
// change's ".<key>.jpg.XXXXXX"; and the exchange's work folders "outTemp"
// and "inputTemp". Files of exactly such names only, the user's own with one
// link, never through a link. Only the program that holds the folder's lock
// may call it. Returns the number of files removed (the work folders aside).
int removeLeftovers(const QString& working);

// Person lines of the one-person copy window: key, name and ID number.
struct PersonLine {
    QString key;
    QString name;
    QString idNumber;
    QString text() const; // name, "-", ID number
};
// All persons in key order, or those whose name contains `search` (a
// parameter of LIKE) when it is not empty.
QList<PersonLine> personLines(db::Connection& conn, const QString& search = QString());

// Writes a copy of the open database that holds only the person of `key`:
// every other key's rows are removed from every table keyed by A00, B01 and
// TS_DeptInfo are emptied, and the file is vacuumed so that no removed row
// can be read back from it. The copy is built in its hidden file beside
// `target`, owner-only until it holds the one person, then given the mode
// of any file the user saves and renamed into place as a backup is; nothing
// is written in the program folder. A file at `target` is replaced only
// with `overwrite`. Failures name `target` and the cause.
void makeOnePersonCopy(const db::Connection& conn, const QString& key, const QString& target, bool overwrite);

} // namespace corv
