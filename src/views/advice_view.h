// --advice: what one more character of each job group would add.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/roster.h"

struct extra_character {
    std::size_t group = 0;
    std::int32_t total = 0;  // the period's total with it
    std::int32_t gain = 0;   // over the total without it
};

// For each job group, the plan with one more name at the end of its list,
// by the same planner; best gain first, groups in table order on a tie.
std::vector<extra_character> extra_character_gains(const roster& names, std::int32_t name_count,
                                                   std::int32_t total);

// The words of the advice's lines, without their line breaks: the current
// total, and a group's line for `extra`.
void print_current_total(std::wostream& out, std::int32_t total);
void print_extra_character(std::wostream& out, const extra_character& extra);

// The advice's last line, without its line break: the entries that take no
// mission in the whole period (or none), each told to `printed`.
void print_unused_entries(std::wostream& out, const roster& names, const period_plan& period,
                          const name_sink& printed = {});

// A line break, the current total, a line per group from extra_character_gains, then the
// entries that take no mission in the whole period, each told to `printed`.
void print_advice(std::wostream& out, const roster& names, std::int32_t name_count,
                  const period_plan& period, const name_sink& printed = {});
