// Which character (or, failing one, which job group) takes each mission.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/roster.h"
#include "event/tables.h"

inline constexpr std::int32_t base_score = 450;
inline constexpr std::int32_t match_points = 30;
inline constexpr std::int32_t leftover_points = 20;
inline constexpr std::int32_t placeholder_points = 10;

// Every day scores between these: all placeholders, or all slots matched.
inline constexpr std::int32_t lowest_day_score = base_score + mission_count * placeholder_points;
inline constexpr std::int32_t highest_day_score = base_score + mission_count * match_points;

// One day's result. The slots view names inside the roster it was planned
// from (or the static job_groups labels), so a plan must not outlive that
// roster; it is meant to be printed and dropped.
struct day_plan {
    std::array<std::wstring_view, mission_count> slots;
    // What each slot adds to the day: score is base_score plus their sum.
    std::array<std::int32_t, mission_count> points{};
    std::int32_t score = 0;
};

// Job group owning slot `slot` on day `day` (a day of the period, 7..20).
std::size_t slot_group(int day, std::size_t slot);

// Pure: the same roster, count and day always give the same plan, and the
// roster is never changed. name_count is the total read_roster returned.
day_plan plan_day(const roster& names, std::int32_t name_count, int day);

// `names` with `name` one more at the end of group `group`'s list, as the
// planner reads it: what --advice plans, without a copy of the roster.
// Plans of it view `name` too, which must outlive them.
struct roster_with_one_more {
    const roster& names;
    std::size_t group;
    std::wstring_view name;
};
// The plan of that roster, the same as of a copy with the name pushed back;
// name_count counts the name.
day_plan plan_day(const roster_with_one_more& names, std::int32_t name_count, int day);
