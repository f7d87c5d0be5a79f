// Roster entry: asks for the names, job group by job group.
#pragma once

#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <string_view>

#include "core/roster.h"

inline constexpr std::wstring_view group_closer = L"0";

// Allocates nothing, as it is thrown when memory has run out.
struct name_too_long : std::exception {
    const char* what() const noexcept override {
        return "read_roster: one name is longer than memory allows";
    }
};

// Fills `names` (six empty lists) from whitespace-separated tokens on `in`,
// writing the prompts to `out`; returns how many names were appended. Each
// group ends at the token "0". Once `in` ends or fails no more names are
// taken: every group still open shows its prompt once and is closed.
// Throws std::length_error past the most names the count can hold, and
// name_too_long when memory or a group's room ran out for one name longer
// than all the others together.
std::int32_t read_roster(roster& names, std::wistream& in, std::wostream& out);

// After read_roster: whether one name is longer than all the others
// together. Memory that runs out for what is made of the roster then ran
// out for that name, as read_roster tells it while reading.
bool one_name_outweighs_the_rest(const roster& names);

// After read_roster: whether `in` still holds anything but blanks, which
// roster entry then did not use. Looks only at what is already buffered,
// unless `may_read`, when it reads on to the next token or the end.
bool unused_input_ahead(std::wistream& in, bool may_read);
