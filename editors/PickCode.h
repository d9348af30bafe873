#pragma once
// Picking a code for a box bound to a field item: runs this program's one
// code picker on the item's code table, code and caption, then stores the
// outcome in the item and the box. A chosen code is stored; clearing, or a
// cancel while the field held no code or no caption, empties the field.
#include "cFieldItem.h"

class QWidget;

namespace db {
class Connection;
}

namespace velmora {

// Nothing happens when the box is no text box or the item is not coded.
// The picker reads on `connection`; the main program's build applies the
// skin file `skinPath`, the library's none.
void PickCode(QWidget* box, cFieldItem& item, db::Connection& connection, const QString& skinPath = QString());

#if CORV_LIBRARY_BUILD
// The library's form: on the library connection.
void PickCode(QWidget* box, cFieldItem& item);
#endif

} // namespace velmora
