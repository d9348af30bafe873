#include "core/fields/cFieldItem.h"

namespace velmora {

QString cFieldItem::DmcodText() const
{
    return ValueText(Dmcod);
}

} // namespace velmora
