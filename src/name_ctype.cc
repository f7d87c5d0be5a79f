#include "name_ctype.h"

#include <algorithm>

bool is_name_separator(wchar_t c) {
    // Most characters are past the ASCII blanks and outside U+1680..U+3000.
    if ((c > L' ' && c < L'\u1680') || c > L'\u3000') return false;
    switch (c) {
        case L'\t':
        case L'\n':
        case L'\v':
        case L'\f':
        case L'\r':
        case L' ':
        case L'\u1680':
        case L'\u2028':
        case L'\u2029':
        case L'\u205F':
        case L'\u3000':
            return true;
        default:
            // U+2000..U+200A but for the figure space U+2007, which does not break.
            return c >= L'\u2000' && c <= L'\u200A' && c != L'\u2007';
    }
}

bool name_ctype::do_is(mask m, char_type c) const {
    if ((m & space) != 0 && is_name_separator(c)) return true;
    const mask others = m & ~space;
    return others != 0 && ctype::do_is(others, c);
}

const name_ctype::char_type* name_ctype::do_is(const char_type* lo, const char_type* hi,
                                               mask* vec) const {
    ctype::do_is(lo, hi, vec);
    for (; lo < hi; ++lo, ++vec) *vec = is_name_separator(*lo) ? *vec | space : *vec & ~space;
    return hi;
}

const name_ctype::char_type* name_ctype::do_scan_is(mask m, const char_type* lo,
                                                    const char_type* hi) const {
    // Blanks alone are what token readers scan for, a buffer at a time.
    if (m == space) return std::find_if(lo, hi, is_name_separator);
    while (lo < hi && !do_is(m, *lo)) ++lo;
    return lo;
}

const name_ctype::char_type* name_ctype::do_scan_not(mask m, const char_type* lo,
                                                     const char_type* hi) const {
    if (m == space) return std::find_if_not(lo, hi, is_name_separator);
    while (lo < hi && do_is(m, *lo)) ++lo;
    return lo;
}
