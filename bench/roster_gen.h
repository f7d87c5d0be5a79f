// Generated rosters for the benchmarks: Hangul-and-digit names spread
// over the six job groups, as the player would type them.
#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "core/roster.h"

inline std::wstring generated_name(std::mt19937& rng) {
    std::uniform_int_distribution<int> syllable(0xAC00, 0xD7A3);
    std::uniform_int_distribution<int> length(2, 5);
    std::uniform_int_distribution<int> digits(0, 999);
    std::wstring name;
    for (int i = length(rng); i > 0; --i) name += static_cast<wchar_t>(syllable(rng));
    return name + std::to_wstring(digits(rng));
}

inline roster generated_roster(std::size_t names) {
    std::mt19937 rng(7);
    roster r;
    for (std::size_t i = 0; i < names; ++i) r[i % job_group_count].push_back(generated_name(rng));
    return r;
}

// The same roster as typed text: one name a line, each group closed by 0.
inline std::wstring generated_input(const roster& r) {
    std::wstring text;
    for (const auto& group : r) {
        for (const auto name : group) text.append(name).append(L"\n");
        text += L"0\n";
    }
    return text;
}
