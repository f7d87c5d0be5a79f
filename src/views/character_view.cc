/*
 * Turns a plan, which lists names by day and mission, around into what each roster entry takes. An
 * entry_slots gathers every slot of the period and sorts it by the address of the name's text, so
 * that one entry's slots lie together and a binary search finds them. The functions that walk the
 * roster each build their own entry_slots, then ask it about the entries in roster order. Matching
 * is by address, so the period must hold views into this same roster, not into a copy of it.
 */
#include "views/character_view.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "event/tables.h"
#include "messages/messages.h"
#include "views/layout.h"

// Keeps a reference to the roster and raw pointers to the names' text, so both must outlive this
// object. The period is read here and not again.
entry_slots::entry_slots(const roster& names, const period_plan& period) : names_(names) {
    for (std::size_t i = 0; i < period.days.size(); ++i)
        for (std::size_t k = 0; k < mission_count; ++k)
            taken_.push_back({period.days[i].slots[k].data(), k, first_day + static_cast<int>(i)});
    // By the entry's address, which tells two entries of the same text apart
    // (std::less orders any two pointers); stable, so by day within an entry.
    std::stable_sort(taken_.begin(), taken_.end(), [](const taken& a, const taken& b) {
        return std::less<const wchar_t*>()(a.entry, b.entry);
    });
}

std::vector<entry_slots::taken>::const_iterator entry_slots::first_of(std::size_t group,
                                                                      std::size_t index) const {
    // The search must compare as the constructor's sort does. For an entry with no slot it gives
    // the place where one would stand, which may be the end or another entry's slot, so callers
    // check the address before using it.
    return std::lower_bound(
        taken_.begin(), taken_.end(), names_[group][index].data(),
        [](const taken& t, const wchar_t* e) { return std::less<const wchar_t*>()(t.entry, e); });
}

bool entry_slots::takes_any(std::size_t group, std::size_t index) const {
    const auto first = first_of(group, index);
    return first != taken_.end() && first->entry == names_[group][index].data();
}

std::vector<mission_days> entry_slots::of(std::size_t group, std::size_t index) const {
    const wchar_t* const entry = names_[group][index].data();
    const auto first = first_of(group, index);
    std::vector<mission_days> missions;
    for (auto it = first; it != taken_.end() && it->entry == entry; ++it) {
        // Days arrive in ascending order, so a mission is added at its first day and later days
        // join it. Mission 2 on day 10, mission 0 on day 11 and mission 2 on day 12 give mission 2
        // with days 10 and 12, then mission 0 with day 11.
        const auto same =
            std::find_if(missions.begin(), missions.end(),
                         [&](const mission_days& m) { return m.mission == it->mission; });
        if (same != missions.end()) {
            same->days.push_back(it->day);
        } else {
            missions.push_back({it->mission, {it->day}});
        }
    }
    return missions;
}

std::wstring group_suffix(std::size_t group) {
    return L" (" + std::wstring(job_groups[group]) + L")";
}

std::int64_t for_each_character_line(
    const roster& names, const period_plan& period,
    const std::function<void(std::size_t group, std::wstring_view name, const std::wstring& rest)>&
        each) {
    const entry_slots slots(names, period);
    std::int64_t without = 0;
    // What follows each name, made in one string: a million entries cost a
    // million lines, not seven insertions each. Most of a long roster takes
    // none: their words are made once a group.
    std::wstring rest;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        const std::wstring before = group_suffix(g) + L": ";
        const std::wstring none = before + std::wstring(no_missions_text);
        for (std::size_t i = 0; i < names[g].size(); ++i) {
            if (!slots.takes_any(g, i)) {
                ++without;
                each(g, names[g][i], none);
                continue;
            }
            // The same string is refilled for each entry with missions, so `each` must copy the
            // words if it needs them after it returns.
            rest.assign(before);
            const std::vector<mission_days> missions = slots.of(g, i);
            for (std::size_t m = 0; m < missions.size(); ++m) {
                if (m > 0) rest += L", ";
                rest.append(mission_name(missions[m].mission))
                    .append(L" ")
                    .append(days_text(missions[m].days));
            }
            each(g, names[g][i], rest);
        }
    }
    return without;
}

void print_without_missions_count(std::wostream& out, std::int64_t without) {
    out << unused_entries_label << without << people_counter;
}

void print_by_character(std::wostream& out, const roster& names, const period_plan& period,
                        const name_sink& printed) {
    out << L'\n';  // a row of its own, after what the prompts left
    const std::int64_t without = for_each_character_line(
        names, period, [&](std::size_t, std::wstring_view name, const std::wstring& rest) {
            out << name << rest << L'\n';
            // Told after the name's line has gone into the stream, once per roster entry, so a
            // name entered twice is told twice.
            if (printed) printed(name);
        });
    print_without_missions_count(out, without);
    out << std::endl;
}

void for_each_entry_without_missions(
    const roster& names, const period_plan& period,
    const std::function<void(std::size_t group, std::wstring_view name)>& each) {
    // Built once before the loops, since its sort covers the whole period; each entry then costs
    // one binary search.
    const entry_slots slots(names, period);
    for (std::size_t g = 0; g < job_group_count; ++g)
        for (std::size_t i = 0; i < names[g].size(); ++i)
            if (!slots.takes_any(g, i)) each(g, names[g][i]);
}
