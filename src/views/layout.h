// Column widths for the views that print columns; what text measures, and
// its padding and shortening, are text_look's.
#pragma once

#include <string>
#include <vector>

// The widest of the columns each of `widths` asks for, each column at least
// its `floors` entry, that together fit in `room`: every column gets
// min(its natural width, a common cap), but never less than its floor.
// When even the floors do not fit, the floors.
std::vector<int> fitted_widths(const std::vector<int>& natural, const std::vector<int>& floors,
                               int room);

// Days of November as the views write them: 7·12·17일.
std::wstring days_text(const std::vector<int>& days);
