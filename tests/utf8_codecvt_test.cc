/*
 * Calls the facet's in and out directly, without a stream, to pin down how it converts between
 * UTF-8 and wide text. Most cases are about where a call stops and how much it reports as
 * consumed, since a caller resumes from there.
 */
#include "utf8_codecvt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cvt = std::codecvt_base;

struct converted {
    cvt::result result;
    std::size_t consumed;
    std::wstring text;
};

// Makes a single in() call with space for room wide characters. Both lengths come from the
// pointers the call sets, so what was converted before a partial or an error can be checked too.
converted decode(const std::string& bytes, std::size_t room = 64) {
    const utf8_codecvt c;
    std::mbstate_t state{};
    std::wstring out(room, L'\0');
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    const auto r = c.in(state, bytes.data(), bytes.data() + bytes.size(), from_next, out.data(),
                        out.data() + out.size(), to_next);
    return {r, static_cast<std::size_t>(from_next - bytes.data()),
            std::wstring(out.data(), to_next)};
}

TEST(utf8_codecvt, decodes_every_length_and_encodes_back) {
    // Characters of one, two, three and four bytes, then U+10FFFF, the highest code point.
    const std::string bytes = "a\xc3\xbf\xea\xb0\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf";
    const converted d = decode(bytes);
    EXPECT_EQ(d.result, cvt::ok);
    EXPECT_EQ(d.consumed, bytes.size());
    EXPECT_EQ(d.text, L"a\u00ff\uac00\U0001F600\U0010FFFF");

    const utf8_codecvt c;
    std::mbstate_t state{};
    std::string back(32, '\0');
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    EXPECT_EQ(c.out(state, d.text.data(), d.text.data() + d.text.size(), from_next, back.data(),
                    back.data() + back.size(), to_next),
              cvt::ok);
    EXPECT_EQ(std::string(back.data(), to_next), bytes);
}

TEST(utf8_codecvt, leaves_a_cut_off_character_for_the_next_bytes) {
    // EA opens a three-byte character and only two bytes are there, so the call stops after ab.
    const converted d = decode("ab\xea\xb0");
    EXPECT_EQ(d.result, cvt::partial);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, stops_at_the_first_bad_byte) {
    // ED A0 80 would spell the surrogate U+D800, which UTF-8 forbids. The two letters before it
    // are kept and z is not reached.
    const converted d = decode("ab\xed\xa0\x80z");
    EXPECT_EQ(d.result, cvt::error);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, never_splits_a_character_over_a_full_buffer) {
    const std::wstring emoji = L"\U0001F600";
    const converted d = decode("\xf0\x9f\x98\x80", /*room=*/1);
    if (emoji.size() == 2) {  // UTF-16: the pair needs two slots
        EXPECT_EQ(d.result, cvt::partial);
        EXPECT_EQ(d.consumed, 0u);
    } else {
        EXPECT_EQ(d.result, cvt::ok);
        EXPECT_EQ(d.text, emoji);
    }
}

}  // namespace
