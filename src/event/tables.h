// The game's fixed tables and rules: job groups, daily missions, how the
// groups take turns over the missions, and the period planned.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t job_group_count = 6;
inline constexpr std::size_t mission_count = 9;

// Groups 0..4 take turns over the mission slots. Group 5 (제논) owns no
// slot: it stands in for groups 1 and 2 when they have no name left, and
// its names head the leftover order.
inline constexpr std::array<std::wstring_view, job_group_count> job_groups{
    L"궁수", L"도적", L"해적", L"전사", L"법사", L"제논",
};

// Four labels end in a tab on purpose: with the tab of the "\t:" separator
// it puts every colon of the report in display column 16.
inline constexpr std::array<std::wstring_view, mission_count> missions{
    L"레범몬300", L"콤보100\t", L"일일보스",  L"스타포스300", L"몬파1\t",
    L"룬1\t",     L"엘몹3\t",   L"멀티킬100", L"아케인300",
};

// A mission's name without the tab some labels carry for the report.
inline constexpr std::wstring_view mission_name(std::size_t k) {
    return missions[k].substr(0, missions[k].find(L'\t'));
}

// Slot k on day d belongs to group (d + k) mod rotating_groups.
inline constexpr std::size_t rotating_groups = 5;
// Stands in for the groups for which takes_substitute holds.
inline constexpr std::size_t substitute_group = 5;
inline constexpr bool takes_substitute(std::size_t group) { return group == 1 || group == 2; }

// The period: November 7 to November 20, shown as days 1 to 14.
inline constexpr std::wstring_view month_label = L"11월";
inline constexpr int first_day = 7;
inline constexpr int last_day = 20;
inline constexpr int period_days = last_day - first_day + 1;
