#include "views/day_view.h"

#include <cstddef>
#include <cstdint>

#include "core/day_report.h"

void print_day_view(std::wostream& out, const period_plan& period, int day) {
    const auto index = static_cast<std::size_t>(day - first_day);
    std::int32_t total = 0;
    for (std::size_t i = 0; i <= index; ++i) total += period.days[i].score;
    print_day(out, day, period.days[index], total);
}
