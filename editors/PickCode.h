#pragma once
// Picking a code for a box bound to a field item: runs the one code picker
// of this program or library on the item's code table, code and caption,
// then stores the outcome in the item and the box. A chosen code is stored;
// clearing, or a cancel while the field held no code or no caption, empties
// the field.
#include "core/fields/cFieldItem.h"
#include "fmGrpCod.h"

class QWidget;

namespace db {
class Connection;
}

namespace velmora {

// The main program's picker, reading on `connection` and applying the skin
// file `skinPath`. Nothing happens when the box is no text box or the item is
// not coded.
void PickCode(QWidget* box, corv::cFieldItem& item, db::Connection& connection, const QString& skinPath = QString());

// The same with the picker of the given kind (the library's: no skin).
void PickCode(QWidget* box, corv::cFieldItem& item, db::Connection& connection, const QString& skinPath, PickerKind kind);

} // namespace velmora
