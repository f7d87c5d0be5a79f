// Text laid out by the columns a terminal gives it (Hangul two each), for
// the views that print columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::wstring_view ellipsis = L"…";

// The columns `text` takes where it is shown: a terminal's, with the
// control characters in the visible forms the console writes them in.
int shown_width(std::wstring_view text);

// `text` followed by spaces up to `width` columns (unchanged when wider).
std::wstring padded(std::wstring_view text, int width);

// `text` as it fits in `width` columns: itself when it fits, else its
// first whole grapheme clusters and an ellipsis, together at most `width`
// columns (`width` >= 1).
std::wstring shortened(std::wstring_view text, int width);

// The widest of the columns each of `widths` asks for, each column at least
// its `floors` entry, that together fit in `room`: every column gets
// min(its natural width, a common cap), but never less than its floor.
// When even the floors do not fit, the floors.
std::vector<int> fitted_widths(const std::vector<int>& natural, const std::vector<int>& floors,
                               int room);

// Days of November as the views write them: 7·12·17일.
std::wstring days_text(const std::vector<int>& days);
