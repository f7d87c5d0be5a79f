// The whole period planned once: what the report prints and what the
// notes after it look at.
#pragma once

#include <array>
#include <cstdint>

#include "core/plan_day.h"
#include "core/roster.h"
#include "event/tables.h"

// days[i] is the plan of day first_day + i, totals[i] the running total of
// the scores through that day. Its slots view names in the roster it was
// planned from, which must outlive it.
struct period_plan {
    std::array<day_plan, period_days> days;
    std::array<std::int32_t, period_days> totals;

    std::int32_t total() const { return totals.back(); }
};

period_plan plan_period(const roster& names, std::int32_t name_count);
period_plan plan_period(const roster_with_one_more& names, std::int32_t name_count);
