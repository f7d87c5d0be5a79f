#include "core/plan_period.h"

#include <cstddef>

period_plan plan_period(const roster& names, std::int32_t name_count) {
    period_plan period;
    std::int32_t total = 0;
    for (std::size_t i = 0; i < period_days; ++i) {
        period.days[i] = plan_day(names, name_count, first_day + static_cast<int>(i));
        total += period.days[i].score;
        period.totals[i] = total;
    }
    return period;
}
