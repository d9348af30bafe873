#pragma once
// The description of a failure as the windows show it: the database's and
// the library loader's own descriptions, else the exception's text.
#include <QString>
#include <exception>

namespace corv {
QString errorText(const std::exception& error);
} // namespace corv
