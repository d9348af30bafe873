#pragma once
// The program's icon, drawn from quenby.svg at every size a window, the
// task bar or the about window asks for.
#include <QIcon>

namespace quenby {

QIcon ProgramIcon();

} // namespace quenby
