/*
 * Checks a ctype facet for wide characters that decides where stream extraction breaks text into
 * names. It is tried through a string stream, by direct class queries, and, where named locales
 * are built in, against the system's Korean locale.
 */
#include "text/name_ctype.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> tokens_of(const std::wstring& text) {
    std::wistringstream in(text);
    // The locale takes ownership of the facet and deletes it with the last locale that holds it,
    // so nothing here does.
    in.imbue(std::locale(in.getloc(), new name_ctype));
    std::vector<std::wstring> tokens;
    for (std::wstring t; in >> t;) tokens.push_back(t);
    return tokens;
}

TEST(name_ctype, splits_at_blanks_but_not_at_no_break_spaces) {
    EXPECT_EQ(tokens_of(L"가\u00A0나 다\u2007라\t마\u202F바\u3000사\u2003아\r\n0"),
              (std::vector<std::wstring>{L"가\u00A0나", L"다\u2007라", L"마\u202F바", L"사", L"아",
                                         L"0"}));
}

TEST(name_ctype, leaves_the_other_classes_to_the_base_facet) {
    const std::locale loc(std::locale::classic(), new name_ctype);
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
    EXPECT_TRUE(ct.is(std::ctype_base::digit, L'7'));
    // With several classes joined, is() asks for at least one of them, so alpha alone answers for
    // x.
    EXPECT_TRUE(ct.is(std::ctype_base::alpha | std::ctype_base::space, L'x'));
    EXPECT_FALSE(ct.is(std::ctype_base::space, L'\u00A0'));
}

#if HAVE_NAMED_LOCALES
// The blanks are the Korean UTF-8 locale's on Linux, every one of them.
TEST(name_ctype, blanks_are_those_of_the_korean_linux_locale) {
    const std::locale korean("ko_KR.UTF-8");
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(korean);
    for (wchar_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates stand for no character of their own.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        ASSERT_EQ(is_name_separator(c), ct.is(std::ctype_base::space, c))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
}
#endif

}  // namespace
