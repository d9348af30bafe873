#pragma once
// The output run of the core as the program's windows start it: documents as
// in winkit/ProgramDocuments, the run's messages and go-on question through
// the UI services.
#include "core/output/FormOutputRun.h"
#include "winkit/ProgramDocuments.h"

#include <QString>

class QWidget;

namespace quenby {

// The hooks of a run started from owner: its go-on question is centred on
// the owner, and no question is asked once the program is ending (the run
// stops there).
corv::output::RunHooks runHooks(QWidget* owner);

} // namespace quenby
