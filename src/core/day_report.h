// The printed plan: one block of eleven lines per day of the period.
#pragma once

#include <cstdint>
#include <ostream>

#include "core/plan_day.h"
#include "core/plan_period.h"

// Writes the block for day `day` of November; `total_score` already
// includes this day. Numbers use the stream's locale, so a total of four
// or more digits gets that locale's thousands separator.
void print_day(std::wostream& out, int day, const day_plan& plan, std::int32_t total_score);

// Prints every day of the period with its running total; returns the
// final total.
std::int32_t print_period(std::wostream& out, const period_plan& period);
