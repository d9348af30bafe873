#pragma once
// The data-entry window's save of its hosted editor, with the questions and
// messages around the checks and the write of PersonWhSave.
#include "LibraryState.h"

#include <QString>

class QLabel;

namespace velmora {

class A1ctrlUser;

// Saves what the editor holds under the window's current operation and own
// unit code (the open record's funding category and year come from
// CurrentRecord()). Asks about a name already stored, shows the error list
// under "错误信息" or a failure under "信息保存", and after a save of the
// basic set shows the stored name in the label. True when the row was
// written or there was nothing to write.
bool SaveEditorRecord(A1ctrlUser& editor, qint32 dealType, const QString& unitCode, QLabel* nameLabel,
                      db::Connection& conn);

} // namespace velmora
