#pragma once
// Start-up of the main program, the shared connection and the current
// funding category kept in the one-row table ZZStyle.
#include "core/records/RecordList.h"
#include "core/records/ZZStyleStore.h"

#include <QString>
#include <optional>

namespace quenby {

// The start-up routine and the message loop; returns the exit code.
int Main(short editionFlag);

// The start-up steps before the message loop: refuses a second instance,
// opens the shared connection, sets the skin paths, the edition flag and the
// funding category, and shows the welcome window. False when the program
// ends instead (after its message).
bool StartUp(short editionFlag);
// Lets another start-up take the program folder (tests).
void releaseInstanceLock();

// Opens gConn on the program folder's database; false (after its message)
// when the file is missing or cannot be opened.
bool OpenDbConnection();
// Whether the shared connection can read the database now. When another
// program holds it locked, shows the start-up's busy message after a short
// wait (not the long one every statement allows) and answers false.
bool DatabaseFree();
// Sets gZZType from ZZStyle: "1" to "7" give 1 to 7; anything else, no row,
// or any failure gives 1.
void LoadZZStyle();
// Stores the category number, name and application year as the one row of
// ZZStyle (inserted when the table is empty, else every row updated); false
// on any failure, without a message.
bool SaveZZStyle(const QString& zzType, const QString& typeName, const QString& zzYear);

// Starts reading the record list's rows from the program folder's database
// on a thread of its own. The program calls it first thing, before its
// windows exist; StartUp does when nobody did.
void PrefetchRecordList();

// The rows of the record list's first unfiltered fill of the kind, read
// ahead at start-up while the windows are built; nothing when none was read
// ahead or the database changed since. Given once.
std::optional<corv::RecordListRows> takePrefetchedRecordList(corv::ListKind kind);

// The stored row of ZZStyle (the first one counts); throws when it cannot be read.
using corv::ZZStyleRow;
ZZStyleRow ReadZZStyle();

} // namespace quenby
