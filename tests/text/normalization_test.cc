#include "text/normalization.h"

#include <gtest/gtest.h>

#include <string>

#include "text/unicode.h"

namespace {

struct composition_case {
    std::u32string given;
    std::u32string nfc;
};

TEST(composed, gives_normalization_form_c) {
    const composition_case cases[] = {
        {U"\u1112\u1161\u11AB\u1100\u1173\u11AF", U"한글"},  // Hangul jamo, as a Mac writes it
        {U"\u110E\u1175\u110F\u1175\u11AB", U"치킨"},
        {U"Jose\u0301", U"José"},
        {U"\u1112\u1161", U"하"},       // a syllable without a final
        {U"한\u11A8", U"한\u11A8"},     // a final cannot join a syllable that has one
        {U"a\u0323\u0302", U"\u1EAD"},  // marks in either order compose the same
        {U"a\u0302\u0323", U"\u1EAD"},
        {U"\u212B", U"\u00C5"},  // a singleton
        {U"이미 NFC", U"이미 NFC"},
        {U"\u1112\u1161\u0000\u1112\u1161", U"하\u0000하"},  // a NUL does not end the text
        {U"", U""},
    };
    for (const composition_case& c : cases)
        EXPECT_EQ(u32_from_wide(composed(wide_from_u32(c.given))), c.nfc) << utf8_from_u32(c.given);
}

TEST(composed, keeps_what_is_not_text) {
    if (!wide_is_utf16) GTEST_SKIP() << "lone surrogates are UTF-16's";
    std::wstring text = wide_from_u32(U"\u1112\u1161");
    text += static_cast<wchar_t>(0xD800);
    text += wide_from_u32(U"\u1100\u1161");
    std::wstring expected = L"하";
    expected += static_cast<wchar_t>(0xD800);
    expected += L"가";
    EXPECT_EQ(composed(text), expected);
}

TEST(composition_boundary, cuts_before_the_last_character_nothing_joins) {
    struct boundary_case {
        std::u32string text;
        std::size_t cut;
    };
    const boundary_case cases[] = {
        {U"abc", 2},           // before c, which the next mark may join
        {U"\u1112\u1161", 0},  // a vowel joins its initial: all waits
        {U"\u1112\u1161\u11AB", 0},
        {U"가 \u1112\u1161", 2},  // before the initial ᄒ
        {U"e\u0301", 0},
        {U"\u0301\u0301", 0},
        {U"", 0},
    };
    for (const boundary_case& c : cases)
        EXPECT_EQ(composition_boundary(wide_from_u32(c.text)), c.cut) << utf8_from_u32(c.text);
}

}  // namespace
