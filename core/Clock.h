#pragma once
// "Today" for the scheme's date rules (ages, default years and months). One
// process-wide clock, so tests can pin the date the rules see.
#include <QDate>
#include <functional>

namespace corv {

// The current date as the rules see it: the system date unless pinned.
QDate today();

// Pins "today" (an invalid date unpins it). Tests only.
void pinToday(const QDate& date);

// Pins "today" for a scope and unpins it afterwards.
class PinnedToday {
public:
    explicit PinnedToday(const QDate& date) { pinToday(date); }
    ~PinnedToday() { pinToday(QDate()); }
    PinnedToday(const PinnedToday&) = delete;
    PinnedToday& operator=(const PinnedToday&) = delete;
};

}  // namespace corv
