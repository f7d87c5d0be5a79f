// Roster entry: asks for the names, job group by job group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "core/roster.h"

inline constexpr std::wstring_view group_closer = L"0";

// The mark a file starts with in UTF-8 or UTF-16: found at the start of a
// later token, it was left by joining two files (cat a b, type a b > c).
inline constexpr wchar_t joined_files_mark = L'\uFEFF';

// `token` as roster entry takes it: the marks at its start dropped, so none
// becomes part of a name or stops a 0 from being a 0. Empty: a token of
// marks alone, which is none. Marks further inside a name are kept as
// they were typed.
inline std::wstring_view without_joined_files_marks(std::wstring_view token) {
    token.remove_prefix(std::min(token.find_first_not_of(joined_files_mark), token.size()));
    return token;
}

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
