/*
 * Plans the days in order for either kind of roster through one template, keeping a running sum of
 * their scores.
 */
#include "core/plan_period.h"

#include <cstddef>

namespace {

template <typename some_roster>
period_plan plan_each_day(const some_roster& names, std::int32_t name_count) {
    period_plan period;
    std::int32_t total = 0;
    for (std::size_t i = 0; i < period_days; ++i) {
        period.days[i] = plan_day(names, name_count, first_day + static_cast<int>(i));
        // Added before it is stored, so totals[i] includes day i: scores 720 and 700 give 720,
        // then 1420.
        total += period.days[i].score;
        period.totals[i] = total;
    }
    return period;
}

}  // namespace

period_plan plan_period(const roster& names, std::int32_t name_count) {
    return plan_each_day(names, name_count);
}

period_plan plan_period(const roster_with_one_more& names, std::int32_t name_count) {
    return plan_each_day(names, name_count);
}
