// A date of the calendar, and whether it is a day of the period.
#pragma once

#include <cstdint>

#include "event/tables.h"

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

constexpr bool leap_year(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date; in 64 bits, so that
// every int year and the year after it are counted without overflow.
constexpr std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

}  // namespace calendar_detail

// Whether `date` is a day of the calendar (a month 1..12, a day of that
// month, February 29 in leap years only).
constexpr bool is_valid_date(const calendar_date& date) {
    constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.month < 1 || date.month > 12 || date.day < 1) return false;
    const int last = month_days[date.month - 1] +
                     (date.month == 2 && calendar_detail::leap_year(date.year) ? 1 : 0);
    return date.day <= last;
}

// 0 on a day of the period, else how many days from `date` (a valid date)
// to the next November first_day: at most a year's days, for any int year.
constexpr int days_until_period(const calendar_date& date) {
    if (in_period(date)) return 0;
    const bool before =
        date.month < period_month || (date.month == period_month && date.day < first_day);
    const std::int64_t year = before ? std::int64_t{date.year} : std::int64_t{date.year} + 1;
    return static_cast<int>(calendar_detail::days_from_civil(year, period_month, first_day) -
                            calendar_detail::days_from_civil(date.year, date.month, date.day));
}
