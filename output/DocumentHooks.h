#pragma once
// The document pipeline of the core as the program runs it: outputs go to the
// user's documents folder and open with the desktop's handler, templates come
// from the program folder's "WordMod", and a run's messages and go-on
// question go through the UI services.
#include "core/output/DocumentOutput.h"
#include "core/output/FormOutputRun.h"

#include <QString>

class QWidget;

namespace quenby {

// The user's documents folder; outputs are opened through the UI services.
corv::output::OutputTarget documentsTarget();
// The program folder's document templates.
QString templatesFolder();
// The user's working copy of one of them in the documents folder
// (corv::output::templateWorkingCopy).
QString templateWorkingCopy(const QString& templateFile);
// The hooks of a run started from owner: its go-on question is centred on
// the owner, and no question is asked once the program is ending (the run
// stops there).
corv::output::RunHooks runHooks(QWidget* owner);

} // namespace quenby
