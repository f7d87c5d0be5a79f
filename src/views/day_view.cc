#include "views/day_view.h"

#include <cstddef>

#include "core/day_report.h"

void print_day_view(std::wostream& out, const period_plan& period, int day) {
    const auto index = static_cast<std::size_t>(day - first_day);
    print_day(out, day, period.days[index], period.totals[index]);
}
