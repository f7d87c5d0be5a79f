// The byte encodings of the console: UTF-8, UTF-16 and code page 949.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/cp949_codecvt.h"
#include "text/unicode.h"
#include "text/utf16_codecvt.h"
#include "text/utf8_codecvt.h"

namespace {

using cvt = std::codecvt_base;
using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

// What a decoding gave, or should give: decode() and expected_decoding() both return it, so a test
// can compare the two field by field. `consumed` counts bytes, while `text` counts wide
// characters.
struct converted {
    cvt::result result;
    std::size_t consumed;
    std::wstring text;
};

// Runs one call of in() from a fresh state, so nothing carries over between calls. `room` is the
// output size in wide characters: a small one makes the converter meet a full buffer, and text
// longer than the default 64 would come back as partial.
converted decode(const codecvt_type& c, const std::string& bytes, std::size_t room = 64) {
    std::mbstate_t state{};
    std::wstring out(room, L'\0');
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    const auto r = c.in(state, bytes.data(), bytes.data() + bytes.size(), from_next, out.data(),
                        out.data() + out.size(), to_next);
    // `out` is filled with zeros up to `room`, so the text is cut at to_next; without that, the
    // unused zeros would count as decoded characters.
    return {r, static_cast<std::size_t>(from_next - bytes.data()),
            std::wstring(out.data(), to_next)};
}

// The same for the other direction: here `consumed` counts wide characters and `bytes` holds the
// output.
struct encoded {
    cvt::result result;
    std::size_t consumed;
    std::string bytes;
};

// The output is fixed at 64 bytes, so a text given here must encode to no more than that, or the
// result would be partial. The test that varies the room calls out() itself.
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
    // One character of each length from one to four bytes, then U+10FFFF, the last code point: 1 +
    // 2 + 3 + 4 + 4 = 14 bytes.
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
    // EA opens a three-byte character and one byte is missing. Consumption stops before EA, at 2,
    // so a caller can offer EA B0 again together with the byte that completes them.
    const converted d = decode(utf8_codecvt(), "ab\xea\xb0");
    EXPECT_EQ(d.result, cvt::partial);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, stops_at_the_first_bad_byte) {
    // ED A0 80 would spell the surrogate U+D800. The fault shows at A0, yet the whole sequence is
    // left unconsumed: the count stays at 2, before ED, and z is not reached.
    const converted d = decode(utf8_codecvt(), "ab\xed\xa0\x80z");
    EXPECT_EQ(d.result, cvt::error);
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.text, L"ab");
}

TEST(utf8_codecvt, never_splits_a_character_over_a_full_buffer) {
    const std::wstring emoji = L"\U0001F600";
    const converted d = decode(utf8_codecvt(), "\xf0\x9f\x98\x80", /*room=*/1);
    if (emoji.size() == 2) {  // UTF-16: the pair needs two slots
        EXPECT_EQ(d.result, cvt::partial);
        // Nothing is consumed, as half a pair in the one slot would leave the other half with no
        // bytes to come from. The same four bytes can be decoded again with more room.
        EXPECT_EQ(d.consumed, 0u);
    } else {
        EXPECT_EQ(d.result, cvt::ok);
        EXPECT_EQ(d.text, emoji);
    }
}

// Unicode's table of well-formed UTF-8 (Table 3-7): the allowed range of
// each byte, by the range the first byte is in.
struct well_formed_row {
    unsigned char first_low, first_high;
    // The ranges of the bytes after the first, in order; a character is rest.size() + 1 bytes
    // long.
    std::vector<std::pair<unsigned char, unsigned char>> rest;
};
// A first byte in no row, 80 to C1 or F5 to FF, cannot start a character. The narrower second
// bytes keep out overlong forms (after E0 and F0), surrogates (after ED) and code points past
// U+10FFFF (after F4).
const std::vector<well_formed_row> well_formed = {
    {0x00, 0x7F, {}},
    {0xC2, 0xDF, {{0x80, 0xBF}}},
    {0xE0, 0xE0, {{0xA0, 0xBF}, {0x80, 0xBF}}},
    {0xE1, 0xEC, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xED, 0xED, {{0x80, 0x9F}, {0x80, 0xBF}}},
    {0xEE, 0xEF, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF0, 0xF0, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF1, 0xF3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF4, 0xF4, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
};

// What a converter must do with `bytes` and room for `room` wide
// characters, worked out from the table a character at a time.
converted expected_decoding(const std::string& bytes, std::size_t room) {
    // Text and count grow together, a whole character at a time, so an early return below leaves
    // both at the end of the last good character.
    converted want{cvt::ok, 0, {}};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const auto row = std::find_if(well_formed.begin(), well_formed.end(), [&](const auto& r) {
            return *p >= r.first_low && *p <= r.first_high;
        });
        // The comma sets the result first and then returns the whole of `want`.
        if (row == well_formed.end()) return want.result = cvt::error, want;
        // The mask strips the length bits from the first byte: 1F, 0F or 07 for one, two or three
        // further bytes. For EA B0 80, EA & 0F is 0A, then B0 makes it 2B0 and 80 makes it AC00.
        char32_t c = row->rest.empty() ? *p : *p & (0x3F >> row->rest.size());
        for (std::size_t i = 0; i < row->rest.size(); ++i) {
            // The end is tested before each byte's range, in order. So EA B0 is partial, but ED A0
            // is an error though its third byte is missing too: no further byte could make it
            // good.
            if (p + 1 + i == end) return want.result = cvt::partial, want;
            const unsigned char b = p[1 + i];
            if (b < row->rest[i].first || b > row->rest[i].second)
                return want.result = cvt::error, want;
            c = c << 6 | (b & 0x3F);
        }
        const std::size_t units = sizeof(wchar_t) == 2 && c >= 0x10000 ? 2 : 1;
        // Room is looked at after the character has proved well formed, so a bad byte met with a
        // full buffer is an error, not partial: "a\xff" with room 1 gives error, "ab" gives
        // partial.
        if (want.text.size() + units > room) return want.result = cvt::partial, want;
        if (units == 2) {
            // For U+1F600, the offset F600 splits into 3D and 200, which gives D83D and DE00.
            want.text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            want.text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            want.text += static_cast<wchar_t>(c);
        }
        p += 1 + row->rest.size();
        want.consumed =
            static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()));
    }
    return want;
}

// Text made of the pieces where decoders go wrong: every length, the edges
// of the table's ranges, stray and cut-off bytes.
std::string tricky_utf8(std::mt19937& rng) {
    // A cut-off piece such as EA B0 can be partial only at the very end of the text. Elsewhere a
    // common piece follows, starting with 61, EA or ED, and none of these continues a character,
    // so it is an error.
    static const std::vector<std::string> pieces = {"a",
                                                    " ",
                                                    "\n",
                                                    "\x7f",
                                                    "\xc2\x80",
                                                    "\xdf\xbf",
                                                    "\xc1\xbf",
                                                    "\xc0\x80",
                                                    "\xe0\xa0\x80",
                                                    "\xe0\x9f\xbf",
                                                    "\xea\xb0\x80",
                                                    "\xed\x9e\xa3",
                                                    "\xed\x9f\xbf",
                                                    "\xed\xa0\x80",
                                                    "\xee\x80\x80",
                                                    "\xef\xbf\xbf",
                                                    "\xf0\x90\x80\x80",
                                                    "\xf0\x8f\xbf\xbf",
                                                    "\xf4\x8f\xbf\xbf",
                                                    "\xf4\x90\x80\x80",
                                                    "\xf5\x80\x80\x80",
                                                    "\x80",
                                                    "\xbf",
                                                    "\xff",
                                                    "\xea",
                                                    "\xea\xb0",
                                                    "\xf0\x9f\x98"};
    // Mostly the characters of names, so runs get long before a piece stops them.
    static const std::string common[] = {"a", "\xea\xb0\x80", "\xed\x9e\xa3"};  // a, 가, 힣
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    // Zero rounds give an empty text, which must come back as ok with nothing consumed.
    for (int n = std::uniform_int_distribution<int>(0, 16)(rng); n > 0; --n) {
        text += common[rng() % 3];
        if (rng() % 10 < 3) text += pieces[pick(rng)];
    }
    return text;
}

TEST(utf8_codecvt, quick_path_agrees_with_the_table_of_well_formed_bytes) {
    // A fixed seed repeats the same texts from run to run with the same standard library, so a
    // failing trial can be found again.
    std::mt19937 rng(20261222);
    const utf8_codecvt utf8;
    for (int trial = 0; trial < 20000; ++trial) {
        const std::string bytes = tricky_utf8(rng);
        // A text can hold up to 32 characters, so rooms of 1 to 40 cover both buffers that fill up
        // midway and buffers with space to spare.
        const std::size_t room = std::uniform_int_distribution<std::size_t>(1, 40)(rng);
        const converted got = decode(utf8, bytes, room);
        const converted want = expected_decoding(bytes, room);
        ASSERT_EQ(got.text, want.text) << testing::PrintToString(bytes) << " room " << room;
        ASSERT_EQ(got.consumed, want.consumed) << testing::PrintToString(bytes);
        ASSERT_EQ(got.result, want.result) << testing::PrintToString(bytes) << " room " << room;
    }
}

TEST(utf8_codecvt, quick_path_encodes_as_each_character_alone_does) {
    std::mt19937 rng(7);
    const utf8_codecvt utf8;
    // Code points from each length's edges and, with 32-bit wide characters,
    // surrogates and one past the last. (Where wide characters are UTF-16,
    // surrogates pair up instead, as tested above.)
    std::vector<char32_t> points = {0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xAC00, 0xD7FF, 0xE000, 0xFFFF};
    if (sizeof(wchar_t) == 4)
        points.insert(points.end(),
                      {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x10000, 0x1F600, 0x10FFFF, 0x110000});
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    for (int trial = 0; trial < 20000; ++trial) {
        std::wstring text;
        // Two draws in three are folded onto the first seven points, which encode in one to three
        // bytes and are no surrogates. Without that, surrogates would end most texts after a few
        // characters and longer runs would seldom be tried.
        for (int n = std::uniform_int_distribution<int>(0, 12)(rng); n > 0; --n)
            text += static_cast<wchar_t>(points[pick(rng) % (rng() % 3 == 0 ? points.size() : 7)]);
        const std::size_t room = std::uniform_int_distribution<std::size_t>(1, 40)(rng);

        // Called directly and not through encode(), whose output is fixed at 64 bytes, since here
        // the room must vary.
        std::mbstate_t state{};
        std::string out(room, '\0');
        const wchar_t* from_next = nullptr;
        char* to_next = nullptr;
        const auto r = utf8.out(state, text.data(), text.data() + text.size(), from_next,
                                out.data(), out.data() + out.size(), to_next);

        // Character by character: encoded whole while it fits, a surrogate
        // or a point past U+10FFFF an error.
        std::string want;
        // Where the loop stops is where from_next must point: at the refused character, at the one
        // that did not fit, or at the end.
        std::size_t taken = 0;
        auto want_result = cvt::ok;
        for (; taken < text.size(); ++taken) {
            const auto c = static_cast<char32_t>(text[taken]);
            // Tested before the room, so a surrogate that meets a full buffer is an error and not
            // partial.
            if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
                want_result = cvt::error;
                break;
            }
            char bytes[4];
            const int length = encode_utf8(c, bytes);
            // With room 3, U+0041 then U+AC00 gives "A" and partial: the second needs three bytes,
            // two are left, and none of it may be written.
            if (want.size() + static_cast<std::size_t>(length) > room) {
                want_result = cvt::partial;
                break;
            }
            want.append(bytes, static_cast<std::size_t>(length));
        }
        const std::string got(out.data(), to_next);
        ASSERT_EQ(got, want) << "room " << room;
        ASSERT_EQ(static_cast<std::size_t>(from_next - text.data()), taken);
        ASSERT_EQ(r, want_result);
    }
}

TEST(cp949_codecvt, reads_and_writes_hangul_hanja_and_symbols) {
    // 똠 is in the Unified Hangul extension, the rest in KS X 1001.
    const std::string bytes = "A \xB1\xC3\xBC\xF6\x8C\x63\xC6\x52\xA8\xE7\xF9\xD3\xA2\xE6";
    const std::wstring text = L"A 궁수똠힣①漢€";
    // The second bytes of 8C 63 and C6 52 are the ASCII letters c and R. They must be taken as
    // halves of pairs, not as characters of their own.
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
    // Tries 126 first bytes with 190 second bytes, 23,940 pairs, more than the code page fills.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const converted d = decode(c, pair);
            // Pairs that do not decode are passed over here, so a character missing from the
            // tables would go unnoticed but for the count at the end.
            if (d.result != cvt::ok) continue;
            ++characters;
            ASSERT_EQ(d.text.size(), 1u) << std::hex << lead << ' ' << trail;
            // This also shows that no two pairs decode to the same character, as the encoder could
            // give back just one of them.
            EXPECT_EQ(encode(c, d.text).bytes, pair) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(characters, 17236);  // 11,172 Hangul syllables, 4,888 Hanja, 1,176 others
}

TEST(cp949_codecvt, stops_at_what_it_cannot_hold) {
    EXPECT_EQ(decode(cp949_codecvt(), "A\xB1").result, cvt::partial);  // a lead byte cut off
    EXPECT_EQ(decode(cp949_codecvt(), "A\xB1").consumed, 1u);
    // 80 and FF start no pair; B1 does, but 20 cannot follow it. In each case only the A is
    // consumed, so the bad pair's first byte is left as well.
    for (const char* bad : {"A\x80", "A\xFF", "A\xB1\x20"}) {
        const converted d = decode(cp949_codecvt(), bad);
        EXPECT_EQ(d.result, cvt::error) << bad;
        EXPECT_EQ(d.consumed, 1u) << bad;
    }
    const encoded e = encode(cp949_codecvt(), L"가\U0001F600");
    EXPECT_EQ(e.result, cvt::error);
    // One wide character, though it made two bytes. This holds with 16-bit wide characters too,
    // where the emoji is a pair of which neither half is taken.
    EXPECT_EQ(e.consumed, 1u);
    EXPECT_EQ(e.bytes, "\xB0\xA1");
}

TEST(utf16_codecvt, reads_and_writes_both_byte_orders_with_pairs) {
    const std::wstring text = L"A가\U0001F600";
    // The length is given because the bytes contain NULs, at which a plain literal would end.
    // Neither string has a byte order mark, so the encoder must not write one.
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
    // D83D at the end may still get its low half from the next read, so it is left and not
    // refused.
    const converted half_pair = decode(utf16_codecvt(false), std::string("A\0\x3D\xD8", 4));
    EXPECT_EQ(half_pair.result, cvt::partial);
    EXPECT_EQ(half_pair.consumed, 2u);
    // A low surrogate with no high one before it cannot be mended by later bytes, so this is an
    // error at once.
    const converted lone_low = decode(utf16_codecvt(false), std::string("A\0\x00\xDE", 4));
    EXPECT_EQ(lone_low.result, cvt::error);
    EXPECT_EQ(lone_low.consumed, 2u);
    // The unit after D83D is already here and is no low surrogate, so waiting for more would not
    // help.
    const converted high_then_char = decode(utf16_codecvt(true), std::string("\xD8\x3D\0A", 4));
    EXPECT_EQ(high_then_char.result, cvt::error);
}

}  // namespace

// A JavaScript string's units: pairs joined, a lone surrogate refused where
// it stands, never joined with what follows it or made another character.
TEST(wide_from_utf16, joins_pairs_and_refuses_a_lone_surrogate) {
    struct {
        std::u16string units;
        // The index of the first lone surrogate, in UTF-16 units, or npos where there is none.
        std::size_t lone;
        std::wstring text;
    } const cases[] = {
        {u"a\U0001F600b", std::u16string::npos, L"a\U0001F600b"},
        {u"", std::u16string::npos, L""},
        {u"\uFFFF", std::u16string::npos, L"\uFFFF"},
        {std::u16string{u'a', 0xD800, u' ', u'b'}, 1, L""},  // not joined with the blank
        {std::u16string{0xDC00, u'x'}, 0, L""},
        {std::u16string{u'x', 0xDBFF}, 1, L""},    // at the end
        {std::u16string{0xDFFF, 0xD800}, 0, L""},  // the wrong order is no pair
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that old content is replaced in every case. On a refusal the
        // result is empty, without even the good units before the surrogate.
        std::wstring out = L"kept?";
        EXPECT_EQ(wide_from_utf16(c.units, out), c.lone);
        EXPECT_EQ(out, c.text);
    }
}
