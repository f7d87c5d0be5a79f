// Which characters separate names, the same on every platform.
#pragma once

#include <cwchar>
#include <locale>

// The blanks of the Korean UTF-8 locale on Linux: the six ASCII ones and
// the Unicode spaces except the no-break ones (U+00A0, U+2007, U+202F).
// Other C++ libraries (MinGW's) count the no-break spaces too, which would
// split the same input into other names. Inline: roster entry asks this of
// every character it reads.
inline bool is_name_separator(wchar_t c) {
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

// A ctype facet whose space class is exactly is_name_separator; every
// other class is the base facet's. For the one-character and scanning
// forms, which are what streams and the token reader ask; nothing here asks
// the array form.
class name_ctype : public std::ctype<wchar_t> {
public:
    explicit name_ctype(std::size_t refs = 0) : ctype(refs) {}

protected:
    bool do_is(mask m, char_type c) const override;
    const char_type* do_scan_is(mask m, const char_type* lo, const char_type* hi) const override;
    const char_type* do_scan_not(mask m, const char_type* lo, const char_type* hi) const override;
};
