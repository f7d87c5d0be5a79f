// Roster entry: asks for the names, job group by job group.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "core/roster.h"

inline constexpr std::wstring_view group_closer = L"0";

// Fills `names` (six empty lists) from whitespace-separated tokens on `in`,
// writing the prompts to `out`; returns how many names were appended. Each
// group ends at the token "0". Once `in` ends or fails no more names are
// taken: every group still open shows its prompt once and is closed.
// Throws std::length_error past the most names the count can hold or a
// group's room, std::bad_alloc when memory runs out; `names` then holds
// what was read, the name being read too (resource_problem tells which
// it was for).
std::int32_t read_roster(roster& names, std::wistream& in, std::wostream& out);

// After read_roster: whether `in` still holds anything but blanks, which
// roster entry then did not use. Looks only at what is already buffered,
// unless `may_read`, when it reads on to the next token or the end.
bool unused_input_ahead(std::wistream& in, bool may_read);
