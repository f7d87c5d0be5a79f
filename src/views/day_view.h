// --day D: one day's block of the report.
#pragma once

#include <ostream>

#include "core/day_report.h"
#include "core/plan_period.h"

// Writes day `day`'s block (first_day..last_day) as the full report has
// it, with the running total up to that day; tells `printed` its slots.
void print_day_view(std::wostream& out, const period_plan& period, int day,
                    const name_sink& printed = {});
