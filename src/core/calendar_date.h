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

namespace calendar_detail {

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr long days_from_civil(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return static_cast<long>(era) * 146097 + day_of_era - 719468;
}

}  // namespace calendar_detail

// 0 on a day of the period, else how many days from `date` to the next
// November first_day.
constexpr long days_until_period(const calendar_date& date) {
    if (in_period(date)) return 0;
    const bool before =
        date.month < period_month || (date.month == period_month && date.day < first_day);
    const int year = before ? date.year : date.year + 1;
    return calendar_detail::days_from_civil(year, period_month, first_day) -
           calendar_detail::days_from_civil(date.year, date.month, date.day);
}
