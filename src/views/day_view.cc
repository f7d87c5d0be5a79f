/*
 * Turns a calendar day into an index, first_day being 0, and prints that entry.
 */
#include "views/day_view.h"

#include <cstddef>

void print_day_view(std::wostream& out, const period_plan& period, int day,
                    const name_sink& printed) {
    const auto index = static_cast<std::size_t>(day - first_day);
    print_day(out, day, period.days[index], period.totals[index], printed);
}
