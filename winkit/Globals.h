#pragma once
// The main program's shared state: one value each for the whole run.
#include "db/Connection.h"

#include <QString>
#include <memory>

namespace corv {
class RecordListPrefetch;
}

namespace quenby {

// The shared connection to the working database; every query of the main
// program runs on it.
extern std::shared_ptr<db::Connection> gConn;
// The shared connection when it is open; db::DbError otherwise.
db::Connection& sharedConnection();
// The same, to be shared with the library's data-entry window.
std::shared_ptr<db::Connection> sharedConnectionHandle();
// Whether the shared connection is open.
bool sharedConnectionOpen();
// Edition flag: 1 bureau-level edition (Ostrel), 2 individuals' edition (Pimsey).
extern short gEditionType;
// Current funding category 1 to 7 (6: collective projects, whose records are units).
extern int gZZType;
// Skin files: framed windows, and windows without a frame.
extern QString gSkinPath;
extern QString gSkinPathNoFrame;
// Photo folder: the program folder's "ExpertPhotos".
extern QString gPhotoPath;
// The installation's own bureau-level unit (empty in the individuals' edition).
extern QString gUnitCode;
extern QString gUnitName;
// The record list's rows read ahead at start, until the list takes them.
// Dropped (its reader waited for) before the program ends: the reader must
// not run while the process takes itself down.
extern std::unique_ptr<corv::RecordListPrefetch> gListPrefetch;

// The folder that holds the running program, where the database, skins,
// photos and help files are found.
QString programFolder();
// Makes another folder the program folder (the tests run several program
// folders in one process); an empty path goes back to the executable's folder.
void setProgramFolder(const QString& folder);
// A file or folder in the program folder.
QString programFile(const QString& name);

// Ends the program through the desktop services and remembers that it is
// ending, so that code still on the stack (a modal window's caller) stops.
void EndProgram(int exitCode = 0);
bool programEnding();

// Back to the values before start-up (tests run several start-ups).
void resetGlobals();

} // namespace quenby
