// The two fixed tables of the game: job groups and daily missions.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t job_group_count = 6;
inline constexpr std::size_t mission_count = 9;

// Groups 0..4 rotate over the mission slots; group 5 only substitutes.
inline constexpr std::array<std::wstring_view, job_group_count> job_groups{
    L"궁수", L"도적", L"해적", L"전사", L"법사", L"제논",
};

// Four labels end in a tab on purpose: with the tab of the "\t:" separator
// it puts every colon of the report in display column 16.
inline constexpr std::array<std::wstring_view, mission_count> missions{
    L"레범몬300", L"콤보100\t", L"일일보스",  L"스타포스300", L"몬파1\t",
    L"룬1\t",     L"엘몹3\t",   L"멀티킬100", L"아케인300",
};
