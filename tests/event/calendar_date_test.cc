#include "event/calendar_date.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(days_until_period, counts_to_the_next_first_day_across_months_years_and_leap_days) {
    struct {
        calendar_date date;
        int expected;
    } const cases[] = {
        {{2026, 11, 7}, 0},     // the first day
        {{2026, 11, 20}, 0},    // the last day
        {{2026, 11, 6}, 1},     // the day before
        {{2026, 11, 21}, 351},  // the day after: next year's
        {{2026, 12, 25}, 317}, {{2027, 1, 1}, 310}, {{2028, 2, 28}, 253},  // 2028 has a February 29
        {{2027, 2, 28}, 252},  {{2100, 3, 1}, 251},                        // 2100 has none
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_until_period(c.date), c.expected)
            << c.date.year << '-' << c.date.month << '-' << c.date.day;
}

// The next period of the last day of the largest year is in a year past int.
TEST(days_until_period, holds_for_every_int_year) {
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    static_assert(days_until_period({most, 12, 31}) == 312);  // the year after has a February 29
    static_assert(days_until_period({least, 1, 1}) == 311);   // and so does the least
    static_assert(days_until_period({most, 11, 20}) == 0);
}

TEST(is_valid_date, refuses_what_no_calendar_has) {
    struct {
        calendar_date date;
        bool valid;
    } const cases[] = {
        {{2026, 13, 40}, false}, {{2026, 0, 1}, false},
        {{2026, 12, 0}, false},  {{2026, 4, 31}, false},
        {{2027, 2, 29}, false},  {{2100, 2, 29}, false},
        {{2028, 2, 29}, true},   {{2000, 2, 29}, true},
        {{2026, 12, 31}, true},  {{std::numeric_limits<int>::min(), 1, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_date(c.date), c.valid)
            << c.date.year << '-' << c.date.month << '-' << c.date.day;
}

}  // namespace
