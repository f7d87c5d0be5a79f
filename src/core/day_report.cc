/*
 * Prints the plan as text, day by day: a heading, a row for each mission with its slot, then the
 * day's score beside a running total the period already holds.
 */
#include "core/day_report.h"

#include "event/tables.h"
#include "messages/messages.h"

void print_day_heading(std::wostream& out, int day) {
    // The last argument is the day's place in the period, counted from 1: first_day gives 1,
    // first_day + 2 gives 3.
    write_day_heading(out, day, day - (first_day - 1));
}

void print_day(std::wostream& out, int day, const day_plan& plan, std::int32_t total_score,
               const name_sink& printed) {
    print_day_heading(out, day);
    out << std::endl;
    for (std::size_t i = 0; i < mission_count; ++i) {
        out << missions[i] << L"\t:" << plan.slots[i] << std::endl;
        if (printed) printed(plan.slots[i]);
    }
    write_day_scores(out, plan.score, total_score);
    out << std::endl;
}

std::int32_t print_period(std::wostream& out, const period_plan& period, const name_sink& printed) {
    for (std::size_t i = 0; i < period_days; ++i)
        print_day(out, first_day + static_cast<int>(i), period.days[i], period.totals[i], printed);
    return period.total();
}
