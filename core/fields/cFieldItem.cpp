/*
 * Gives a field's stored value as text by way of ValueText.
 */
#include "core/fields/cFieldItem.h"

namespace corv {

QString cFieldItem::DmcodText() const
{
    return ValueText(Dmcod);
}

} // namespace corv
