#include "core/calendar_date.h"

#include <gtest/gtest.h>

namespace {

TEST(days_until_period, counts_to_the_next_first_day_across_months_years_and_leap_days) {
    struct {
        calendar_date date;
        long expected;
    } const cases[] = {
        {{2026, 11, 7}, 0},     // the first day
        {{2026, 11, 20}, 0},    // the last day
        {{2026, 11, 6}, 1},     // the day before
        {{2026, 11, 21}, 351},  // the day after: next year's
        {{2026, 12, 25}, 317},
        {{2027, 1, 1}, 310},
        {{2028, 2, 28}, 253},  // 2028 has a February 29
        {{2027, 2, 28}, 252},
        {{2100, 3, 1}, 251},  // 2100 has none
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_until_period(c.date), c.expected)
            << c.date.year << '-' << c.date.month << '-' << c.date.day;
}

}  // namespace
