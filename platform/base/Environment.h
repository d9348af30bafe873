#pragma once
// Folders and the message loop.
#include <QString>

namespace platform {

// The folder of the running executable ("the program folder").
QString programFolder();
// Joins a folder and a name with the platform separator ("/").
QString joinPath(const QString& folder, const QString& name);
// The user's documents folder, without a trailing separator.
QString documentsFolder();
// Lets the message loop handle pending events once.
void doEvents();

} // namespace platform
