#pragma once
// What the save reads of an editor's field controls (see core/entry/PersonWhSave.h).
#include "core/entry/PersonWhSave.h"

namespace velmora {

class A1ctrlUser;

// The field controls of an editor (names ending in "_v" and of a kind the
// save reads), in the order of its Controls().
QList<corv::FieldControlValue> ReadFieldControls(const A1ctrlUser& editor);

} // namespace velmora
