// A date of the calendar, and whether it is a day of the period.
#pragma once

#include "core/tables.h"

struct calendar_date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

inline constexpr int period_month = 11;

// The period is November's days first_day..last_day in any year: the plan
// names no year.
inline constexpr bool in_period(const calendar_date& date) {
    return date.month == period_month && date.day >= first_day && date.day <= last_day;
}
