#pragma once
// The description of a failure as the windows show it.
#include <QString>
#include <exception>

namespace velmora {
QString ErrorText(const std::exception& error);
} // namespace velmora
