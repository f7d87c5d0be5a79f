/*
 * Measures what one added name is worth by running the planner again for each job group and
 * comparing the new period total with the current one. print_advice drives it: it reads the
 * current total, prints it, prints the ranked gains, then lists the entries that got no mission.
 * The gains mean something only if the period passed in was planned from the same roster and name
 * count.
 */
#include "views/advice_view.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "event/tables.h"
#include "messages/messages.h"
#include "views/character_view.h"

namespace {

// Its text is never shown: only that it is one more entry counts.
constexpr std::wstring_view extra_name = L"+";

}  // namespace

std::vector<extra_character> extra_character_gains(const roster& names, std::int32_t name_count,
                                                   std::int32_t total) {
    // The loop plans with name_count + 1, which would overflow at the maximum, so this throws
    // before any planning starts.
    if (name_count == std::numeric_limits<std::int32_t>::max())
        throw std::length_error("extra_character_gains: too many names");
    std::vector<extra_character> gains;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        const std::int32_t with =
            plan_period(roster_with_one_more{names, g, extra_name}, name_count + 1).total();
        gains.push_back({g, with, with - total});
    }
    // Gains of 0, 5 and 5 for groups 0, 1 and 2 come out as groups 1, 2, 0.
    std::stable_sort(
        gains.begin(), gains.end(),
        [](const extra_character& a, const extra_character& b) { return a.gain > b.gain; });
    return gains;
}

void print_current_total(std::wostream& out, std::int32_t total) {
    out << current_total_label << total;
}

void print_extra_character(std::wostream& out, const extra_character& extra) {
    out << job_groups[extra.group] << extra_character_label << extra.total << L" (";
    // A negative number brings its own sign, so just the positive case adds one.
    if (extra.gain > 0) {
        out << L'+' << extra.gain;
    } else if (extra.gain < 0) {
        out << extra.gain;
    } else {
        out << no_gain_text;
    }
    out << L")";
}

void print_advice(std::wostream& out, const roster& names, std::int32_t name_count,
                  const period_plan& period, const name_sink& printed) {
    const std::int32_t total = period.total();
    // A row of its own, after what the prompts left.
    out << L'\n';
    print_current_total(out, total);
    out << L'\n';
    for (const extra_character& extra : extra_character_gains(names, name_count, total)) {
        print_extra_character(out, extra);
        out << L'\n';
    }
    print_unused_entries(out, names, period, printed);
    out << std::endl;
}

void print_unused_entries(std::wostream& out, const roster& names, const period_plan& period,
                          const name_sink& printed) {
    out << unused_entries_label;
    // Each entry's group and the comma after it go out with the next name:
    // two insertions an entry, where a million may take none.
    std::array<std::wstring, job_group_count> between;
    for (std::size_t g = 0; g < job_group_count; ++g)
        between[g] = group_suffix(g) + std::wstring(list_separator);
    bool any = false;
    std::size_t last_group = 0;
    for_each_entry_without_missions(names, period, [&](std::size_t group, std::wstring_view name) {
        // last_group is still the previous entry's group here. For A and B in group 0 and C in
        // group 1, this writes A, then group 0's suffix and a separator before B, the same before
        // C, and group 1's suffix after the loop.
        if (any) out << between[last_group];
        out << name;
        any = true;
        last_group = group;
        if (printed) printed(name);
    });
    if (any) out << group_suffix(last_group);
    if (!any) out << none_text;
}
