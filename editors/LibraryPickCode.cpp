/*
 * Passes a pick on to the general PickCode with the library's fixed arguments.
 */
#include "LibraryPickCode.h"

#include "LibraryState.h"

namespace velmora {

void PickCode(QWidget* box, corv::cFieldItem& item)
{
    PickCode(box, item, LibraryConnection(), QString(), PickerKind::Library);
}

} // namespace velmora
