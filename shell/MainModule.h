#pragma once
// Start-up of the main program and the shared connection.
#include <QString>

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
// Starts reading the record list's rows from the program folder's database
// on a thread of its own. The program calls it first thing, before its
// windows exist; StartUp does when nobody did.
void PrefetchRecordList();

} // namespace quenby
