// Korean numeric conventions as a facet of its own, for C++ libraries
// that offer no named Korean locale: a comma every three digits.
#pragma once

#include <locale>
#include <string>

struct korean_numpunct : std::numpunct<wchar_t> {
    wchar_t do_thousands_sep() const override { return L','; }
    std::string do_grouping() const override { return "\3"; }
};
