/*
 * Holds one process-wide date that starts invalid, so the system date applies until a valid one is
 * set.
 */
#include "core/Clock.h"

namespace corv {

namespace {
QDate& pinned()
{
    static QDate date;
    return date;
}
}  // namespace

QDate today()
{
    return pinned().isValid() ? pinned() : QDate::currentDate();
}

void pinToday(const QDate& date)
{
    pinned() = date;
}

}  // namespace corv
