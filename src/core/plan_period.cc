#include "core/plan_period.h"

period_plan plan_period(const roster& names, std::int32_t name_count) {
    period_plan period;
    for (int day = first_day; day <= last_day; ++day)
        period.days[static_cast<std::size_t>(day - first_day)] = plan_day(names, name_count, day);
    return period;
}
