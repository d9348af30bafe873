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

// A consistent copy of the open database at `target` (see Connection::backupTo).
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

// Prepares a restore: copies the chosen file (never changed itself) to a new
// file next to the working database and, when its layout is not the current
// one, upgrades that copy in one transaction with the unit code tables and
// code map of the running database. Returns the prepared file, which the
// caller moves over the working file once the shared connection is closed.
// On failure nothing is left behind and DbError is thrown.
QString prepareRestore(const db::Connection& running, const QString& chosen, bool* upgraded = nullptr);

// Upgrades an open older database to the current layout, in one transaction.
void upgradeDatabase(db::Connection& file, const QString& runningPath);

// Puts the prepared file in place of the working file in one step (rename).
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

// The restore once the user has confirmed it: prepares the chosen file
// (prepareRestore), closes `shared` (the program's connection to the working
// database), puts the prepared file in place of the working file and leaves
// `shared` closed: the program ends and its next start opens the restored
// data. When a step fails, no prepared file is left behind and `shared` is
// opened again on the working file, which is unchanged unless the replace
// itself failed; DbError tells why, naming the chosen file where the file
// was at fault. When the working file cannot be opened again,
// RestoreReopenError is thrown instead and `shared` stays closed.
void restoreDatabase(db::Connection& shared, const QString& chosen, bool* upgraded = nullptr,
                     const DatabaseFileReplacer& replace = replaceDatabaseFile);

// Removes what a restore cut short (a crash, a power cut) left beside the
// working file `working`: the prepared copies ".<name>.restore.XXXXXX" and
// their journals, only files of exactly that name and never through a link.
// Only the program that holds the folder's lock may call it. Returns the
// number of files removed.
int removeRestoreLeftovers(const QString& working);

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

// The work file of a one-person copy: the person's name with characters that
// cannot stand in a file name replaced, followed by "下发文件.mdb", in `folder`.
QString issueWorkFile(const QString& folder, const QString& personName);

// Writes a copy of the open database that holds only the person of `key`:
// every other key's rows are removed from every table keyed by A00, B01 and
// TS_DeptInfo are emptied, and the file is vacuumed so that no removed row
// can be read back from it. The copy is built in `workFile` (removed on every
// path) and then put at `target`.
void makeOnePersonCopy(const db::Connection& conn, const QString& key, const QString& workFile,
                       const QString& target, bool overwrite);

} // namespace corv
