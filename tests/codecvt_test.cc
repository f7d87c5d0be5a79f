// The byte encodings of the console: UTF-8, UTF-16 and code page 949.
#include <gtest/gtest.h>

#include <string>

#include "cp949_codecvt.h"
#include "utf16_codecvt.h"
#include "utf8_codecvt.h"

namespace {

using cvt = std::codecvt_base;
using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

// What one call to in() left behind. consumed is the offset of from_next, so a test can tell where
// the conversion stopped as well as how it ended.
struct converted {
    cvt::result result;
    std::size_t consumed;
    std::wstring text;
};

// Makes a single in() call from a fresh state and never resumes after partial, so each test sees
// exactly one step. room counts wchar_t slots, not characters; a small one makes the output fill
// up before the input ends.
converted decode(const codecvt_type& c, const std::string& bytes, std::size_t room = 64) {
    std::mbstate_t state{};
    std::wstring out(room, L'\0');
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    const auto r = c.in(state, bytes.data(), bytes.data() + bytes.size(), from_next, out.data(),
                        out.data() + out.size(), to_next);
    // Cutting the text at to_next keeps the unused L'\0' slots of the buffer out of the
    // comparisons.
    return {r, static_cast<std::size_t>(from_next - bytes.data()),
            std::wstring(out.data(), to_next)};
}

struct encoded {
    cvt::result result;
    std::size_t consumed;
    std::string bytes;
};

// The way back, with room for 64 bytes. consumed counts wchar_t units here, so a surrogate pair
// would count as two.
encoded encode(const codecvt_type& c, const std::wstring& text) {
    std::mbstate_t state{};
    std::string out(64, '\0');
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    const auto r = c.out(state, text.data(), text.data() + text.size(), from_next, out.data(),
                         out.data() + out.size(), to_next);
    return {r, static_cast<std::size_t>(from_next - text.data()), std::string(out.data(), to_next)};
}

TEST(utf8_codecvt, decodes_every_length_and_encodes_back) {
    // Characters of 1, 2, 3, 4 and 4 bytes, 14 in all, the last being the highest code point
    // Unicode has.
    const std::string bytes = "a\xc3\xbf\xea\xb0\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf";
    const converted d = decode(utf8_codecvt(), bytes);
    EXPECT_EQ(d.result, cvt::ok);
    EXPECT_EQ(d.consumed, bytes.size());
    EXPECT_EQ(d.text, L"a\u00ff\uac00\U0001F600\U0010FFFF");
    const encoded e = encode(utf8_codecvt(), d.text);
    EXPECT_EQ(e.result, cvt::ok);
    EXPECT_EQ(e.bytes, bytes);
}

TEST(utf8_codecvt, leaves_a_cut_off_character_for_the_next_bytes) {
    // EA B0 begins the three bytes of U+AC00. The result must be partial, not error, and consumed
    // stays at 2, so the caller can put both bytes in front of the next ones.
    const converted d = decode(utf8_codecvt(), "ab\xea\xb0");
    EXPECT_EQ(d.result, cvt::partial);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, stops_at_the_first_bad_byte) {
    // ED A0 80 would spell the surrogate U+D800, which UTF-8 forbids. The characters before it are
    // still delivered, and from_next stays on the ED.
    const converted d = decode(utf8_codecvt(), "ab\xed\xa0\x80z");
    EXPECT_EQ(d.result, cvt::error);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, never_splits_a_character_over_a_full_buffer) {
    const std::wstring emoji = L"\U0001F600";
    const converted d = decode(utf8_codecvt(), "\xf0\x9f\x98\x80", /*room=*/1);
    // The size of the literal tells the width of wchar_t, so one test serves both kinds of
    // platform. With 16 bits nothing may be consumed, since half a pair would be written
    // otherwise.
    if (emoji.size() == 2) {  // UTF-16: the pair needs two slots
        EXPECT_EQ(d.result, cvt::partial);
        EXPECT_EQ(d.consumed, 0u);
    } else {
        EXPECT_EQ(d.result, cvt::ok);
        EXPECT_EQ(d.text, emoji);
    }
}

TEST(cp949_codecvt, reads_and_writes_hangul_hanja_and_symbols) {
    // 똠 is in the Unified Hangul extension, the rest in KS X 1001.
    const std::string bytes = "A \xB1\xC3\xBC\xF6\x8C\x63\xC6\x52\xA8\xE7\xF9\xD3\xA2\xE6";
    // The trail bytes 0x63 and 0x52 are also the ASCII letters c and R, so they read correctly
    // only as the second half of a pair.
    const std::wstring text = L"A 궁수똠힣①漢€";
    const converted d = decode(cp949_codecvt(), bytes);
    EXPECT_EQ(d.result, cvt::ok);
    EXPECT_EQ(d.text, text);
    const encoded e = encode(cp949_codecvt(), text);
    EXPECT_EQ(e.result, cvt::ok);
    EXPECT_EQ(e.bytes, bytes);
}

TEST(cp949_codecvt, every_character_encodes_back_to_its_own_bytes) {
    const cp949_codecvt c;
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const converted d = decode(c, pair);
            // Pairs that stand for no character are skipped here, which would also hide holes in
            // the table; the count after the loops catches those.
            if (d.result != cvt::ok) continue;
            ++characters;
            ASSERT_EQ(d.text.size(), 1u) << std::hex << lead << ' ' << trail;
            // If two pairs decoded to the same character, one of them would fail here, so this
            // also proves the mapping one to one.
            EXPECT_EQ(encode(c, d.text).bytes, pair) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(characters, 17236);  // 11,172 Hangul syllables, 4,888 Hanja, 1,176 others
}

TEST(cp949_codecvt, stops_at_what_it_cannot_hold) {
    EXPECT_EQ(decode(cp949_codecvt(), "A\xB1").result, cvt::partial);  // a lead byte cut off
    EXPECT_EQ(decode(cp949_codecvt(), "A\xB1").consumed, 1u);
    // 0x80 and 0xFF begin no pair, and 0x20 cannot follow the lead B1. Unlike the cut-off lead
    // above, no further bytes could help, so these are errors; consumed stops before the lead.
    for (const char* bad : {"A\x80", "A\xFF", "A\xB1\x20"}) {
        const converted d = decode(cp949_codecvt(), bad);
        EXPECT_EQ(d.result, cvt::error) << bad;
        EXPECT_EQ(d.consumed, 1u) << bad;
    }
    // The emoji has no CP949 bytes. The syllable before it is still written, and consumed is 1
    // whether the emoji takes one wchar_t or two.
    const encoded e = encode(cp949_codecvt(), L"가\U0001F600");
    EXPECT_EQ(e.result, cvt::error);
    EXPECT_EQ(e.consumed, 1u);
    EXPECT_EQ(e.bytes, "\xB0\xA1");
}

TEST(utf16_codecvt, reads_and_writes_both_byte_orders_with_pairs) {
    const std::wstring text = L"A가\U0001F600";
    // The length is given because the text holds zero bytes, which would end a plain literal
    // early. U+1F600 is the pair D83D DE00, here with the low byte of each unit first.
    const std::string le("A\0\x00\xAC\x3D\xD8\x00\xDE", 8);
    const std::string be("\0A\xAC\x00\xD8\x3D\xDE\x00", 8);
    EXPECT_EQ(decode(utf16_codecvt(false), le).text, text);
    EXPECT_EQ(decode(utf16_codecvt(true), be).text, text);
    EXPECT_EQ(encode(utf16_codecvt(false), text).bytes, le);
    EXPECT_EQ(encode(utf16_codecvt(true), text).bytes, be);
}

TEST(utf16_codecvt, leaves_cut_off_units_and_pairs_and_rejects_lone_surrogates) {
    const converted odd = decode(utf16_codecvt(false), std::string("A\0B", 3));
    EXPECT_EQ(odd.result, cvt::partial);
    EXPECT_EQ(odd.text, L"A");
    // A whole high surrogate whose partner has not arrived: it is left unread, so consumed is 2,
    // just past the A.
    const converted half_pair = decode(utf16_codecvt(false), std::string("A\0\x3D\xD8", 4));
    EXPECT_EQ(half_pair.result, cvt::partial);
    EXPECT_EQ(half_pair.consumed, 2u);
    // A low surrogate with nothing before it cannot be mended by later bytes, so it is an error at
    // once.
    const converted lone_low = decode(utf16_codecvt(false), std::string("A\0\x00\xDE", 4));
    EXPECT_EQ(lone_low.result, cvt::error);
    EXPECT_EQ(lone_low.consumed, 2u);
    // Here the unit after the high surrogate is present and is an A, so waiting is pointless and
    // the result is error, not partial.
    const converted high_then_char = decode(utf16_codecvt(true), std::string("\xD8\x3D\0A", 4));
    EXPECT_EQ(high_then_char.result, cvt::error);
}

}  // namespace
