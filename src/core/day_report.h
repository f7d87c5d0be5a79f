// The printed plan: one block of eleven lines per day of the period.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>

#include "core/plan_day.h"
#include "core/plan_period.h"

// Told each name a view writes, as it writes it (a name may come more than
// once): what the output then had to show. Empty: nobody asks.
using name_sink = std::function<void(std::wstring_view)>;

// A day block's first line, without its line break.
void print_day_heading(std::wostream& out, int day);

// Writes the block for day `day` of November; `total_score` already
// includes this day. Numbers use the stream's locale, so a total of four
// or more digits gets that locale's thousands separator. Tells `printed`
// the nine slots.
void print_day(std::wostream& out, int day, const day_plan& plan, std::int32_t total_score,
               const name_sink& printed = {});

// Prints every day of the period with its running total; returns the
// final total.
std::int32_t print_period(std::wostream& out, const period_plan& period,
                          const name_sink& printed = {});
