#pragma once
// The edition's help file in the program folder.
#include <QString>

namespace quenby {

// "Ostrel帮助.chm" or "Pimsey帮助.chm" in the program folder (empty for an
// unknown edition flag).
QString editionHelpPath();
// Opens the edition's help file when it exists; a missing file is no
// failure. Throws FileError when the file could not be shown.
void ShowEditionHelp();

} // namespace quenby
