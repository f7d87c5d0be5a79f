// The plan repeats with the day modulo the rotating groups: the period is
// that many distinct plans, those of its first days.
#pragma once

#include <vector>

#include "event/tables.h"

inline constexpr int distinct_plans = static_cast<int>(rotating_groups);

// The days of the period with the same plan as `day`, in order.
inline std::vector<int> days_sharing_plan(int day) {
    std::vector<int> days;
    for (int d = first_day + (day - first_day) % distinct_plans; d <= last_day; d += distinct_plans)
        days.push_back(d);
    return days;
}
