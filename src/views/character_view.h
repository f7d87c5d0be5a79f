// --by-character: each roster entry with the missions it takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/roster.h"

// A mission an entry takes, and on which days (ascending).
struct mission_days {
    std::size_t mission = 0;
    std::vector<int> days;
};

// What the plan gives each entry. A slot belongs to the entry whose view it
// is (the planner hands out the roster's own views), so a name entered
// twice is two entries, each with the slots the planner gave that entry.
class entry_slots {
public:
    entry_slots(const roster& names, const period_plan& period);

    // Entry `index` of group `group`'s missions, ordered by their first day.
    std::vector<mission_days> of(std::size_t group, std::size_t index) const;
    // Whether it takes any, without gathering them.
    bool takes_any(std::size_t group, std::size_t index) const;

private:
    struct taken {
        const wchar_t* entry;
        std::size_t mission;
        int day;
    };
    // The first of what entry `index` of group `group` takes, if it takes any.
    std::vector<taken>::const_iterator first_of(std::size_t group, std::size_t index) const;

    const roster& names_;
    std::vector<taken> taken_;  // by entry, then day
};

// Calls `each` for every entry in roster order with its group, its name and
// the words its line has after the name (" (group): " and its missions with
// their days, or that it takes none), without the line break; returns how
// many entries take none.
std::int64_t for_each_character_line(
    const roster& names, const period_plan& period,
    const std::function<void(std::size_t group, std::wstring_view name, const std::wstring& rest)>&
        each);

// The closing line's words for `without` entries that take no mission (the
// count in the stream's locale), without the line break.
void print_without_missions_count(std::wostream& out, std::int64_t without);

// A line break, then one line per entry in roster order ("name (group): missions with their
// days", or that it takes none), then the count of entries that take none. Tells `printed` each
// entry's name.
void print_by_character(std::wostream& out, const roster& names, const period_plan& period,
                        const name_sink& printed = {});

// Calls `each` with the group and name of every entry that takes no mission in the whole period,
// in roster order.
void for_each_entry_without_missions(
    const roster& names, const period_plan& period,
    const std::function<void(std::size_t group, std::wstring_view name)>& each);

// " (group)": after its name, how the views name an entry.
std::wstring group_suffix(std::size_t group);
