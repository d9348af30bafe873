#pragma once
// The library's form of PickCode: the library's kind of picker, on the
// library connection, without a skin.
#include "PickCode.h"

namespace velmora {

void PickCode(QWidget* box, corv::cFieldItem& item);

} // namespace velmora
