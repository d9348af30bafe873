#pragma once
// Where the program's documents go and come from: outputs are written to the
// user's documents folder and open with the desktop's handler; templates come
// from the program folder's "WordMod".
#include "core/output/DocumentOutput.h"

#include <QString>

namespace quenby {

// The user's documents folder; outputs are opened through the UI services.
corv::output::OutputTarget documentsTarget();
// The program folder's document templates.
QString templatesFolder();
// The user's working copy of one of them in the documents folder
// (corv::output::templateWorkingCopy).
QString templateWorkingCopy(const QString& templateFile);

} // namespace quenby
