// Which character (or, failing one, which job group) takes each mission.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "roster.h"
#include "tables.h"

inline constexpr std::int32_t base_score = 450;
inline constexpr std::int32_t match_points = 30;
inline constexpr std::int32_t leftover_points = 20;
inline constexpr std::int32_t placeholder_points = 10;

// Groups 0..4 take turns over the slots; slot k on day d is group (d+k) mod 5.
inline constexpr std::size_t rotating_groups = 5;
// Stands in for groups 1 and 2 when they have no name left.
inline constexpr std::size_t substitute_group = 5;

// One day's result. The slots view names inside the roster it was planned
// from (or the static job_groups labels), so a plan must not outlive that
// roster; it is meant to be printed and dropped.
struct day_plan {
    std::array<std::wstring_view, mission_count> slots;
    std::int32_t score = 0;
};

// Job group owning slot `slot` on day `day` (a day of the period, 7..20).
std::size_t slot_group(int day, std::size_t slot);

// Pure: the same roster, count and day always give the same plan, and the
// roster is never changed. name_count is the total read_roster returned.
day_plan plan_day(const roster& names, std::int32_t name_count, int day);
