// --table: the whole period on one screen.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "core/day_report.h"
#include "core/plan_period.h"
#include "views/plan_repeats.h"

// The table has a column for each of the distinct_plans plans: the days
// that share it, and the plan.
std::vector<int> column_days(int column);
const day_plan& column_plan(const period_plan& period, int column);

// The narrowest terminal that shows all the table's columns side by side
// (no name wider than its column's heading).
int one_block_table_width();

// The narrowest terminal the table fits at all: the row labels and one
// column whose cells still show a syllable of a name and an ellipsis.
int narrowest_table_width();

// A line break first (the prompts may have left the row), then one row per mission and one column
// per distinct plan, headed with its days; a row of day scores; the period's total. No line of
// the table is wider than `columns` (from narrowest_table_width() on): names too wide for their
// column are shortened with an ellipsis and listed in full below the table, and on a terminal
// narrower than one_block_table_width() the columns come in blocks one under the other. Tells
// `printed` each name it writes, in full or shortened.
void print_table(std::wostream& out, const period_plan& period, int columns,
                 const name_sink& printed = {});
