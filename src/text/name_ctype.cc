/*
 * Answers the space class from is_name_separator and leaves other classes to the base facet, for
 * single characters and for scans.
 */
#include "text/name_ctype.h"

#include <algorithm>

bool name_ctype::do_is(mask m, char_type c) const {
    if ((m & space) != 0 && is_name_separator(c)) return true;
    // With space removed, the base facet's own blanks, such as a no-break space, cannot slip in.
    const mask others = m & ~space;
    return others != 0 && ctype::do_is(others, c);
}

const name_ctype::char_type* name_ctype::do_scan_is(mask m, const char_type* lo,
                                                    const char_type* hi) const {
    // Blanks alone are what token readers scan for, a buffer at a time.
    if (m == space) return std::find_if(lo, hi, [](wchar_t c) { return is_name_separator(c); });
    while (lo < hi && !do_is(m, *lo)) ++lo;
    return lo;
}

const name_ctype::char_type* name_ctype::do_scan_not(mask m, const char_type* lo,
                                                     const char_type* hi) const {
    if (m == space) return std::find_if_not(lo, hi, [](wchar_t c) { return is_name_separator(c); });
    while (lo < hi && do_is(m, *lo)) ++lo;
    // Equals hi when every character matched, or the range was empty.
    return lo;
}
