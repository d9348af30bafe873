#pragma once
// The output run of the core as the program's windows start it: documents as
// in winkit/ProgramDocuments, the run's messages and go-on question through
// the UI services.
#include "core/output/FormOutputRun.h"
#include "winkit/ProgramDocuments.h"

#include <QString>

namespace quenby {

class Form;

// The hooks of a run started from owner: its go-on question is centred on
// the owner; between two documents the program's waiting events are
// handled, and the run stops once the owner is closing or gone, or the
// program is ending.
corv::output::RunHooks runHooks(Form* owner);

} // namespace quenby
