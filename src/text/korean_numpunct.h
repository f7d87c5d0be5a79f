// Korean numeric conventions as a facet of its own, for C++ libraries
// that offer no named Korean locale: a comma every three digits.
#pragma once

#include <locale>
#include <string>

#include "text/name_ctype.h"

struct korean_numpunct : std::numpunct<wchar_t> {
    wchar_t do_thousands_sep() const override { return L','; }
    std::string do_grouping() const override { return "\3"; }
};

// The Korean conventions for a C++ library without a named Korean locale
// (MinGW's, the web build's): this facet for numbers, and the blanks
// between names the same as on Linux.
inline std::locale korean_conventions() {
    return std::locale(std::locale(std::locale::classic(), new korean_numpunct), new name_ctype);
}
