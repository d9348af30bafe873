/*
 * Turns a caught exception into display text through the core library.
 */
#include "ErrorText.h"

#include "core/ErrorText.h"

namespace velmora {

QString ErrorText(const std::exception& error)
{
    return corv::errorText(error);
}

} // namespace velmora
