#include "text/decoding_input_buf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "core/read_roster.h"
#include "event/tables.h"
#include "messages/messages.h"
#include "test_name.h"
#include "text/name_ctype.h"
#include "text/unicode.h"

namespace {

using stop = input_status::stop;

const decoding_rules linux_rules = posix_rules;
const decoding_rules windows_rules = windows_redirected_rules;
// Value-initialized rules: in the rows below, CP949 bytes are a fault under them, where the other
// two rules read them as text.
const decoding_rules utf8_only_rules{};

// Hands out the bytes in chunks of at most `chunk`, then the end (or an error).
struct chunked_source {
    std::string bytes;
    // Must be above 0: a chunk of 0 would return 0 with bytes still left, which stands for the
    // end.
    std::size_t chunk;
    bool fail_at_end = false;
    std::size_t pos = 0;

    std::ptrdiff_t operator()(char* buffer, std::size_t size) {
        // Once the bytes are used up, each further call gives the same answer.
        if (pos == bytes.size()) return fail_at_end ? -1 : 0;
        // The least of three limits: 11 bytes with a chunk of 3 give reads of 3, 3, 3 and 2, if
        // the buffer has room for 3.
        const std::size_t n = std::min({chunk, size, bytes.size() - pos});
        std::copy_n(bytes.data() + pos, n, buffer);
        pos += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

struct decoded {
    std::wstring text;
    input_status status;
    // Kept apart from status.reason, so that a test can check that a stop is both thrown and
    // recorded.
    bool threw = false;
};

// Everything the buffer gives, to its end or its fault.
decoded read_all(decoding_input_buf& buf) {
    decoded d;
    try {
        // Calls the stream buffer directly, since a wistream would catch input_fault itself and
        // only set badbit. Each character is appended before the next is fetched, so the text
        // before a fault is kept.
        for (auto c = buf.sgetc(); c != WEOF; c = buf.snextc()) d.text += static_cast<wchar_t>(c);
    } catch (const input_fault&) {
        d.threw = true;
    }
    // Taken after the loop on both paths, with or without a fault, as the buffer has then stopped.
    d.status = buf.status();
    return d;
}

decoded decode_all(const std::string& bytes, std::size_t chunk, decoding_rules rules,
                   bool fail_at_end = false) {
    chunked_source source{bytes, chunk, fail_at_end};
    // The lambda refers to source instead of copying it; source is declared first, so it is
    // destroyed after buf.
    decoding_input_buf buf([&source](char* b, std::size_t n) { return source(b, n); }, rules);
    return read_all(buf);
}

// Puts a mark in front; rows that need none cut it off with substr(2). Where wchar_t has 16 bits
// the text already holds surrogate pairs, and each half goes through the else branch unchanged.
std::string utf16(const std::wstring& text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t wc : text) {
        std::vector<char32_t> units;
        const auto c = static_cast<char32_t>(wc);
        if (c >= 0x10000) {
            // For 😀, U+1F600, taking off 0x10000 leaves 0xF600: shifted by ten bits it is 0x3D,
            // which gives 0xD83D, and its low ten bits are 0x200, which gives 0xDE00.
            units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
        } else {
            units = {c};
        }
        for (const char32_t u : units) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
        }
    }
    return bytes;
}

std::string utf32(const std::wstring& text, bool big_endian) {
    // The length 4 is needed because the marks hold zero bytes: without it the big-endian mark
    // would come out empty and the little-endian one two bytes long.
    std::string bytes =
        big_endian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
    // The inner loop counts bytes in output order. For 궁, U+AD81, the shifts 0, 8, 16, 24 give 81
    // AD 00 00; big-endian takes them from 24 down and gives 00 00 AD 81.
    for (const char32_t c : u32_from_wide(text))
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((c >> (8 * (big_endian ? 3 - i : i))) & 0xFF);
    return bytes;
}

// Must stay the same text as roster_utf8, as rows feed one and expect the other. It has characters
// of one to four UTF-8 bytes (0, ÿ, 궁, 😀) and a CR LF, which has to come back unchanged.
const std::wstring roster_text = L"궁수 가나다\r\n0 ÿ한글😀 z\n";
const std::string roster_utf8 = "궁수 가나다\r\n0 ÿ한글😀 z\n";

struct encoding_case {
    const char* what;
    std::string bytes;
    decoding_rules rules;
    std::wstring text;  // everything the stream hands out
    text_encoding encoding;
    // With stop::none the test does not compare line and cp949_likely, so those rows carry 0 and
    // false as mere fillers.
    stop reason;
    std::size_t line;  // where it stopped
    bool cp949_likely;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// encoding_case. Without it a failing row would be shown as a dump of the object's bytes.
void PrintTo(const encoding_case& c, std::ostream* os) { *os << c.what; }

class decoding_input_buf_encodings : public ::testing::TestWithParam<encoding_case> {};

// However the bytes are split, the result is the same: chunks of 1 and 2
// cut marks, characters and pairs apart.
TEST_P(decoding_input_buf_encodings, decode_the_same_in_any_chunks) {
    const encoding_case& c = GetParam();
    // Reads of 1 split even a UTF-16 unit; reads of 2 keep units whole but part surrogate pairs;
    // reads of 3 cut at shifting places within units. 4096 is longer than any row, so there only
    // the buffer's own request limits a read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const decoded d = decode_all(c.bytes, chunk, c.rules);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.status.encoding, c.encoding);
        EXPECT_EQ(d.status.reason, c.reason);
        // A fault has to be thrown exactly when a reason is recorded, never one without the other.
        EXPECT_EQ(d.threw, c.reason != stop::none);
        if (c.reason != stop::none) {
            EXPECT_EQ(d.status.line, c.line);
            EXPECT_EQ(d.status.cp949_likely, c.cp949_likely);
        }
    }
}

const auto utf8 = text_encoding::utf8;
const auto cp949 = text_encoding::cp949;

INSTANTIATE_TEST_SUITE_P(
    files_users_write, decoding_input_buf_encodings,
    ::testing::Values(
        encoding_case{"UTF-8", roster_utf8, linux_rules, roster_text, utf8, stop::none, 0, false},
        encoding_case{"UTF-8 on Windows", roster_utf8, windows_rules, roster_text, utf8, stop::none,
                      0, false},
        encoding_case{"UTF-8 with a mark", "\xEF\xBB\xBF" + roster_utf8, linux_rules, roster_text,
                      utf8, stop::none, 0, false},
        encoding_case{"a mark only once: a second one is text",
                      "\xEF\xBB\xBF\xEF\xBB\xBF"
                      "0",
                      linux_rules, L"\uFEFF0", utf8, stop::none, 0, false},
        encoding_case{"UTF-16LE with a mark", utf16(roster_text, false), linux_rules, roster_text,
                      text_encoding::utf16le, stop::none, 0, false},
        encoding_case{"UTF-16BE with a mark", utf16(roster_text, true), windows_rules, roster_text,
                      text_encoding::utf16be, stop::none, 0, false},
        encoding_case{"UTF-16 cut off inside a unit", utf16(L"가\n나", false) + "\x41", linux_rules,
                      L"가\n나", text_encoding::utf16le, stop::undecodable, 2, false},
        encoding_case{"UTF-16 with a lone low surrogate", utf16(L"가\n", true) + "\xDC\x00",
                      linux_rules, L"가\n", text_encoding::utf16be, stop::undecodable, 2, false},
        encoding_case{"an ASCII-only roster", "A B 0\n0\n", windows_rules, L"A B 0\n0\n", utf8,
                      stop::none, 0, false},
        // 궁수 활: B1 C3 BC F6 C8 B0; C8 B0 alone would be UTF-8 (U+0230).
        encoding_case{"CP949 on Windows", "0\n\xB1\xC3\xBC\xF6 \xC8\xB0\r\n", windows_rules,
                      L"0\n궁수 활\r\n", cp949, stop::none, 0, false},
        encoding_case{"CP949 on Linux, which is never UTF-8 here",
                      "A 0\n\xB1\xC3\xBC\xF6 \xC8\xB0\n", linux_rules, L"A 0\n궁수 활\n", cp949,
                      stop::none, 0, false},
        // A file LibreOffice saved as CP949 that starts with 활, which is
        // also UTF-8 (Ȱ): the model finds CP949 far likelier.
        encoding_case{"CP949 on Linux that starts with valid UTF-8",
                      "\xC8\xB0 0\n\xB1\xC3\xBC\xF6 0\n", linux_rules, L"활 0\n궁수 0\n", cp949,
                      stop::none, 0, false},
        encoding_case{"UTF-8 only: CP949 stops, and is said to look like CP949",
                      "A 0\n\xB1\xC3\xBC\xF6 \xC8\xB0\n", utf8_only_rules, L"A 0\n", utf8,
                      stop::undecodable, 2, true},
        // UTF-16 with no mark and no line end, in either byte order.
        encoding_case{"UTF-16LE on one line with no end",
                      std::string("\x5C\xD6\x20\x00\x30\x00", 6), linux_rules, L"활 0",
                      text_encoding::utf16le, stop::none, 0, false},
        encoding_case{"UTF-16BE on one line with no end",
                      std::string("\xD6\x5C\x00\x20\x00\x30", 6), linux_rules, L"활 0",
                      text_encoding::utf16be, stop::none, 0, false},
        // An 8-bit line of even length ending in NUL and LF is no UTF-16BE;
        // its NUL is a bad byte.
        encoding_case{"a lone NUL before LF", std::string("ab\0\n\xEA\xB0\x80 0\n", 10),
                      linux_rules, L"ab", utf8, stop::undecodable, 1, false},
        encoding_case{"a byte neither UTF-8 nor CP949", "A\nB\n\xFF\xFF", linux_rules, L"A\nB\n",
                      utf8, stop::undecodable, 3, false},
        encoding_case{"UTF-8 with a stray bad byte on Windows", "가 0\n나\xFF 0", windows_rules,
                      L"가 0\n나", utf8, stop::undecodable, 2, false},
        encoding_case{"bad CP949 on Windows", "A \xB1\xC3 \x80", windows_rules, L"A 궁 ", cp949,
                      stop::undecodable, 1, false},
        encoding_case{"Ctrl-Z ends input on Windows", "A 0\x1A\xFF junk", windows_rules, L"A 0",
                      utf8, stop::none, 0, false},
        encoding_case{"Ctrl-Z is a character in UTF-16, also on Windows",
                      utf16(L"A 0\x1A"
                            L"B",
                            false),
                      windows_rules,
                      L"A 0\x1A"
                      L"B",
                      text_encoding::utf16le, stop::none, 0, false},
        encoding_case{"UTF-16LE without a mark, as cmd /u writes it",
                      utf16(L"A 0\r\n가 0", false).substr(2), linux_rules, L"A 0\r\n가 0",
                      text_encoding::utf16le, stop::none, 0, false},
        encoding_case{"UTF-16BE without a mark", utf16(L"A 0\n가", true).substr(2), windows_rules,
                      L"A 0\n가", text_encoding::utf16be, stop::none, 0, false},
        encoding_case{"UTF-32LE with its mark", utf32(L"궁 0\n😀", false), linux_rules, L"궁 0\n😀",
                      text_encoding::utf32le, stop::none, 0, false},
        encoding_case{"UTF-32BE with its mark", utf32(L"궁 0\n😀", true), windows_rules, L"궁 0\n😀",
                      text_encoding::utf32be, stop::none, 0, false},
        encoding_case{"Ctrl-Z is a character on Linux", "A 0\x1A", linux_rules, L"A 0\x1A", utf8,
                      stop::none, 0, false},
        encoding_case{"an overlong slash, which reads as CP949", "x \xC0\xAF y", utf8_only_rules,
                      L"x ", utf8, stop::undecodable, 1, true},
        encoding_case{"an encoded surrogate", "x \xED\xA0\x80 y", linux_rules, L"x ", utf8,
                      stop::undecodable, 1, false},
        encoding_case{"a code point past U+10FFFF", "x \xF4\x90\x80\x80", linux_rules, L"x ", utf8,
                      stop::undecodable, 1, false},
        encoding_case{"a character cut off by the end", "x 가\xF0\x9F", linux_rules, L"x 가", utf8,
                      stop::undecodable, 1, false},
        // A NUL is a bad byte in every encoding, told with its line.
        encoding_case{"a NUL in UTF-8", std::string("A 0\na\0b", 7), linux_rules, L"A 0\na", utf8,
                      stop::undecodable, 2, false},
        encoding_case{"a stray NUL in an 8-bit line does not make it UTF-16",
                      std::string("a\0b 0 0 0 0 0 0\n", 16), windows_rules, L"a", utf8,
                      stop::undecodable, 1, false},
        // 궁 and a NUL: whole CP949, and not CP949 text for the message.
        encoding_case{"a NUL in CP949", std::string("\xB1\xC3 0\n\xB1\xC3\0 0\n", 11),
                      windows_rules, L"궁 0\n궁", cp949, stop::undecodable, 2, false},
        encoding_case{"a NUL in UTF-16", utf16(std::wstring(L"가 0\n나\0 0", 8), false),
                      linux_rules, L"가 0\n나", text_encoding::utf16le, stop::undecodable, 2,
                      false},
        encoding_case{"a NUL in UTF-32", utf32(std::wstring(L"가\0", 2), true), windows_rules,
                      L"가", text_encoding::utf32be, stop::undecodable, 1, false},
        encoding_case{"UTF-16LE without a mark, with syllables whose low byte is zero",
                      utf16(L"김준 대장 0\r\n가 0", false).substr(2), linux_rules,
                      L"김준 대장 0\r\n가 0", text_encoding::utf16le, stop::none, 0, false},
        // 쌍 is U+C30D: its low byte is a CR, not at a line end's place.
        encoding_case{"UTF-16LE without a mark, with a syllable whose low byte is a CR",
                      utf16(L"A 쌍검 0\r\n가 0", false).substr(2), linux_rules, L"A 쌍검 0\r\n가 0",
                      text_encoding::utf16le, stop::none, 0, false},
        encoding_case{"UTF-16BE without a mark, starting with such a syllable",
                      utf16(L"가 0\n글 0", true).substr(2), windows_rules, L"가 0\n글 0",
                      text_encoding::utf16be, stop::none, 0, false},
        encoding_case{"a Latin name whose ASCII start came in an earlier read",
                      "x\nZo\xC3\xAB 0 0\n", windows_rules, L"x\nZoë 0 0\n", utf8, stop::none, 0,
                      false},
        encoding_case{"CR-only lines: a lone CR ends the line the guess reads",
                      "\xC3\xAB 0\r\xC3\xA2 0\r", windows_rules, L"챘 0\r창 0\r", cp949, stop::none,
                      0, false}),
    [](const ::testing::TestParamInfo<encoding_case>& info) { return test_name(info.param.what); });

// The source gives the line once and notes any further call, which on an open pipe would block.
// The lines are 15, 16, 6 and 5 bytes long, so both even lengths, which could be whole two-byte
// units, and odd ones are tried.
TEST(decoding_input_buf, a_first_line_of_any_length_is_judged_without_reading_further) {
    // A pipe left open after it: the line is all there is to judge by.
    for (const std::string line :
         {"ab 0 0 0 0 0 0\n", "abc 0 0 0 0 0 0\n", "\xEA\xB0\x80 0\n", "\xC3\xAB 0\r"}) {
        for (const decoding_rules& rules : {linux_rules, windows_rules}) {
            bool given = false;
            bool asked_again = false;
            decoding_input_buf buf(
                [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
                    if (given) {
                        asked_again = true;
                        return 0;
                    }
                    given = true;
                    // A second call gives only the end, so the whole line has to fit in one read;
                    // the longest has 16 bytes.
                    const std::size_t n = std::min(size, line.size());
                    std::copy_n(line.data(), n, buffer);
                    return static_cast<std::ptrdiff_t>(n);
                },
                rules);
            std::wstring text;
            // Stops with the line end as the current character, not past it: one more snextc would
            // need new bytes, and the test itself would cause the second read.
            for (auto c = buf.sgetc(); c != WEOF && c != L'\n' && c != L'\r'; c = buf.snextc())
                text += static_cast<wchar_t>(c);
            EXPECT_FALSE(asked_again) << line;
            // The loop leaves out the line end, hence the 1. Lengths are enough here, since C3 AB
            // is one character both in UTF-8 and in CP949: three characters and the CR make 4
            // under either rule.
            EXPECT_EQ(text.size() + 1, wide_from_utf8(line).size()) << line;
        }
    }
}

TEST(decoding_input_buf, counts_cr_lf_lf_and_a_lone_cr_as_one_line_end_each) {
    // A fault on line 6, whatever ends the lines before it, a CR-LF split between reads too.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        const decoded d = decode_all("a\rb\r\nc\nd\r\r\xff", chunk, linux_rules);
        EXPECT_TRUE(d.threw) << chunk;
        EXPECT_EQ(d.status.line, 6u) << chunk;
    }
}

TEST(decoding_input_buf, says_when_text_follows_the_ctrl_z_that_ended_the_input) {
    struct row {
        std::string bytes;
        bool noted;
    };
    // A line end alone after the Ctrl-Z is not text. In the third row a second Ctrl-Z and an LF
    // come first and the B still counts; in the fourth, bytes outside ASCII count as well.
    for (const row& r : {row{"A 0\x1A\r\n", false}, row{"A 0\x1A", false},
                         row{"A 0\x1A\x1A\n B 0\n", true}, row{"A 0\x1A\xB1\xC3", true}}) {
        // What came with the Ctrl-Z is looked at; nothing more is read for it.
        const decoded d = decode_all(r.bytes, 4096, windows_rules);
        // Neither the Ctrl-Z nor what follows it is handed out, whatever the flag says.
        EXPECT_EQ(d.text, L"A 0") << r.bytes;
        EXPECT_EQ(d.status.text_after_ctrl_z, r.noted) << r.bytes;
    }
}

TEST(decoding_input_buf, read_error_is_not_the_end) {
    const decoded d = decode_all("A\nB", 2, linux_rules, /*fail_at_end=*/true);
    EXPECT_EQ(d.text, L"A\nB");
    EXPECT_TRUE(d.threw);
    EXPECT_EQ(d.status.reason, stop::unreadable);
    EXPECT_EQ(d.status.line, 2u);
}

// Counts flushes of the stream it backs.
struct flush_counter : std::wstreambuf {
    int flushes = 0;
    // A wostream's flush arrives here through pubsync; returning -1 instead of 0 would set badbit
    // on the stream.
    int sync() override {
        ++flushes;
        return 0;
    }
};

TEST(decoding_input_buf, flushes_output_before_each_read_and_only_then) {
    flush_counter sink;
    std::wostream out(&sink);
    std::vector<int> flushes_at_read;
    // The text is 22 bytes long, so the reads give 12, then 10, then 0 for the end.
    chunked_source source{"A B C D 0 E 0 0 0 0 0\n", 12};
    decoding_input_buf buf(
        [&](char* b, std::size_t n) {
            // Noted inside the read, so it shows what had been flushed by the time the bytes were
            // asked for.
            flushes_at_read.push_back(sink.flushes);
            return source(b, n);
        },
        linux_rules, &out);
    std::wistream in(&buf);
    std::wstring token;
    int tokens = 0;
    while (in >> token) ++tokens;

    EXPECT_EQ(tokens, 11);
    // Three reads (two chunks and the end), each right after a flush.
    ASSERT_EQ(flushes_at_read.size(), 3u);
    for (std::size_t i = 0; i < flushes_at_read.size(); ++i) {
        // The counts must be 1, 2 and 3. A read without a flush before it would leave them lower,
        // and flushing for each token instead of each read would push them higher.
        EXPECT_EQ(flushes_at_read[i], static_cast<int>(i) + 1);
    }
}

}  // namespace

namespace {

// What a Windows console hands out: its UTF-16 units, a read at a time.
struct console_reads {
    // Each string is one read and is handed out whole, so it must fit the size asked for. An empty
    // string would return 0 and pass for the end.
    std::vector<std::wstring> reads;
    bool fail_at_end = false;
    std::size_t next = 0;

    std::ptrdiff_t operator()(wchar_t* buffer, std::size_t size) {
        if (next == reads.size()) return fail_at_end ? -1 : 0;
        const std::wstring& read = reads[next++];
        EXPECT_LE(read.size(), size);
        std::copy(read.begin(), read.end(), buffer);
        return static_cast<std::ptrdiff_t>(read.size());
    }
};

// Takes the source by value, so the caller's own position does not move; the lambda refers to this
// copy, which outlives buf.
decoded read_console(console_reads source) {
    // Naming char_reader picks the constructor for wide characters; the lambdas passed plainly in
    // the tests above fill a buffer of bytes.
    decoding_input_buf buf(decoding_input_buf::char_reader(
                               [&source](wchar_t* b, std::size_t n) { return source(b, n); }),
                           windows_console_rules);
    return read_all(buf);
}

TEST(decoding_input_buf, console_lines_arrive_as_typed_and_are_counted) {
    const decoded d = read_console({{L"궁이 😀\r\n", L"0 도둑\r\n"}});
    EXPECT_EQ(d.text, L"궁이 😀\r\n0 도둑\r\n");
    EXPECT_FALSE(d.threw);
    EXPECT_EQ(d.status.reason, stop::none);
    // Two line ends were passed, so the count stands at 3 though nothing was typed on a third
    // line.
    EXPECT_EQ(d.status.line, 3u);
}

TEST(decoding_input_buf, ctrl_z_at_a_console_ends_the_input_after_what_precedes_it) {
    // Nothing after the Ctrl-Z counts, not even later reads.
    const decoded d = read_console({{L"A 0\r\n",
                                     L"B\x1A"
                                     L"C\r\n",
                                     L"D\r\n"}});
    // B came in the same read as the Ctrl-Z and is kept; the C behind it and the whole read with D
    // are dropped.
    EXPECT_EQ(d.text, L"A 0\r\nB");
    EXPECT_FALSE(d.threw);
    EXPECT_EQ(d.status.line, 2u);
}

// A NUL typed at a console is no more a name's than one in a file; a
// Ctrl-Z before it ends the input first.
TEST(decoding_input_buf, a_nul_at_a_console_stops_after_what_precedes_it) {
    const decoded d = read_console({{L"A 0\r\n", std::wstring(L"B\0C\r\n", 5)}});
    EXPECT_EQ(d.text, L"A 0\r\nB");
    EXPECT_TRUE(d.threw);
    EXPECT_EQ(d.status.reason, stop::undecodable);
    EXPECT_EQ(d.status.line, 2u);
    const decoded after_ctrl_z = read_console({{std::wstring(L"A\x1A\0", 3)}});
    EXPECT_EQ(after_ctrl_z.text, L"A");
    EXPECT_FALSE(after_ctrl_z.threw);
}

TEST(decoding_input_buf, a_failed_console_read_stops_with_its_line_in_utf16) {
    console_reads source{{L"A\r\n", L"B "}};
    source.fail_at_end = true;
    const decoded d = read_console(source);
    // The unfinished line "B " is handed out before the fault, though no line end followed it.
    EXPECT_EQ(d.text, L"A\r\nB ");
    EXPECT_TRUE(d.threw);
    EXPECT_EQ(d.status.reason, stop::unreadable);
    EXPECT_EQ(d.status.line, 2u);
    // Console reads come as wide characters with no mark to go by, and the status still names an
    // encoding for them.
    EXPECT_EQ(d.status.encoding, text_encoding::utf16le);
}

}  // namespace

namespace {

// How a source delivers its bytes: a byte a read, a line a read, or all
// at once (a file, `<`).
enum class pace { byte, line, at_once };
constexpr pace paces[] = {pace::byte, pace::line, pace::at_once};

struct entered {
    std::vector<std::vector<std::wstring>> groups;  // the names, group by group
    input_status status;
    std::wstring prompts;
    std::vector<std::wstring> prompts_at_read;  // what was written before each read
    bool left_over = false;                     // input after the roster, already read
};

// Roster entry from `bytes` as the program reads it.
entered enter(const std::string& bytes, pace how, decoding_rules rules) {
    entered e;
    std::wostringstream out;
    std::size_t pos = 0;
    decoding_input_buf buf(
        [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
            e.prompts_at_read.push_back(out.str());
            std::size_t n = std::min(size, bytes.size() - pos);
            if (how == pace::byte) n = std::min<std::size_t>(n, 1);
            if (how == pace::line) {
                const std::size_t lf = bytes.find('\n', pos);
                if (lf != std::string::npos) n = std::min(n, lf + 1 - pos);
            }
            std::copy_n(bytes.data() + pos, n, buffer);
            pos += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        rules, &out);
    std::wistream in(&buf);
    in.imbue(std::locale(in.getloc(), new name_ctype));
    roster names;
    read_roster(names, in, out);
    e.left_over = unused_input_ahead(in, /*may_read=*/false);
    for (const name_list& list : names) e.groups.emplace_back(list.begin(), list.end());
    e.status = buf.status();
    e.prompts = out.str();
    return e;
}

std::vector<std::vector<std::wstring>> groups_of(std::vector<std::vector<std::wstring>> first) {
    first.resize(job_group_count);
    return first;
}

struct roster_case {
    const char* what;
    std::string bytes;
    std::vector<std::vector<std::wstring>> names;
    text_encoding encoding;
    stop reason;
    bool mixed;
};

void PrintTo(const roster_case& c, std::ostream* os) { *os << c.what; }

class one_decision_a_roster : public ::testing::TestWithParam<roster_case> {};

// The decision is revisited on every line with a byte past ASCII, and the
// names read before a change are read again: a pipe of any pace gives the
// names a file gives, under either rule.
TEST_P(one_decision_a_roster, gives_the_same_names_at_any_pace) {
    const roster_case& c = GetParam();
    for (const decoding_rules& rules : {linux_rules, windows_rules}) {
        for (const pace how : paces) {
            SCOPED_TRACE(std::string(rules.cp949 == cp949_rule::more_likely ? "Windows" : "Linux") +
                         ", pace " + std::to_string(static_cast<int>(how)));
            const entered e = enter(c.bytes, how, rules);
            EXPECT_EQ(e.groups, groups_of(c.names));
            EXPECT_EQ(e.status.encoding, c.encoding);
            EXPECT_EQ(e.status.reason, c.reason);
            EXPECT_EQ(e.status.mixed, c.mixed);
            EXPECT_FALSE(e.status.first_reading_kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    pipes, one_decision_a_roster,
    ::testing::Values(
        // 치킨 in CP949 reads as ġŲ in UTF-8, and the model takes it for
        // CP949; Jonas★ on the next line is not CP949, so the file is UTF-8.
        roster_case{"a later line that only UTF-8 reads",
                    "\xC4\xA1\xC5\xB2 0\nJonas\xE2\x98\x85 0\n0 0 0 0\n",
                    {{L"\u0121\u0172"}, {L"Jonas\u2605"}},
                    utf8,
                    stop::none,
                    false},
        roster_case{"a Lithuanian name, then one with a star",
                    "Rumun\xC5\xB3 0\nJonas\xE2\x98\x85 0\n0 0 0 0\n",
                    {{L"Rumun\u0173"}, {L"Jonas\u2605"}},
                    utf8,
                    stop::none,
                    false},
        // 챠챠 is íí in UTF-8; 활쟁이 on the next line is not UTF-8: the
        // file is CP949 throughout.
        roster_case{"CP949 whose first line also reads as UTF-8",
                    "\xC3\xAD\xC3\xAD 0\n\xC8\xB0\xC0\xEF\xC0\xCC 0\n0 0 0 0\n",
                    {{L"챠챠"}, {L"활쟁이"}},
                    cp949,
                    stop::none,
                    false},
        // Luó by the model is UTF-8 under the POSIX rule; 궁수 is not.
        roster_case{"an ambiguous line, then CP949",
                    "Lu\xC3\xB3 0\n\xB1\xC3\xBC\xF6 0\n",
                    {{L"Lu처"}, {L"궁수"}},
                    cp949,
                    stop::none,
                    false},
        // 가 in UTF-8 is no CP949: a CP949 line after it is a file that
        // mixes the two, told at its fault.
        roster_case{"a line UTF-8 beyond doubt, then CP949",
                    "\xEA\xB0\x80 0\n\xB1\xC3\xBC\xF6 0\n",
                    {{L"가"}},
                    utf8,
                    stop::undecodable,
                    true}),
    [](const ::testing::TestParamInfo<roster_case>& info) { return test_name(info.param.what); });

// What follows the roster on its last line is still there after the names
// were read again.
TEST(one_decision_a_roster, leaves_what_follows_the_roster_after_reading_the_names_again) {
    const std::string bytes = "\xC4\xA1\xC5\xB2 0\nJonas\xE2\x98\x85 0 0 0 0 0 more\n";
    for (const pace how : paces) {
        const entered e = enter(bytes, how, windows_rules);
        EXPECT_EQ(e.groups[0], std::vector<std::wstring>{L"\u0121\u0172"});
        EXPECT_TRUE(e.left_over);
    }
}

// Nothing is held back for the guess but the line it judges: each group's
// prompt is out before the next line is read.
TEST(one_decision_a_roster, writes_the_prompts_as_the_lines_arrive) {
    const std::string bytes = "\xC4\xA1\xC5\xB2 0\nJonas\xE2\x98\x85 0\n0 0 0 0\n";
    const entered e = enter(bytes, pace::line, linux_rules);
    ASSERT_GE(e.prompts_at_read.size(), 3u);
    const std::wstring second_prompt =
        std::wstring(job_groups[1]) + std::wstring(group_prompt_separator);
    EXPECT_EQ(e.prompts_at_read[0].find(second_prompt), std::wstring::npos);
    EXPECT_NE(e.prompts_at_read[1].find(second_prompt), std::wstring::npos);
    EXPECT_EQ(e.prompts, enter(bytes, pace::at_once, linux_rules).prompts);
}

// x각ᡡy reads as one token in UTF-8 and as x媛곢, U+3000, y in CP949. Where
// the decision changes on a later line, reading it again would split it
// otherwise than the prompts written: it stands, and that is told.
TEST(one_decision_a_roster, keeps_the_first_reading_where_another_splits_the_names_otherwise) {
    const std::string first = "x\xEA\xB0\x81\xE1\xA1\xA1y 0\n";
    for (const decoding_rules& rules : {linux_rules, windows_rules}) {
        for (const pace how : paces) {
            // The line alone, then a line that only the other reading reads.
            const entered alone = enter(first, how, rules);
            const bool as_cp949 = alone.status.encoding == cp949;
            const entered e = enter(
                first + (as_cp949 ? "Jonas\xE2\x98\x85 0\n" : "\xB1\xC3\xBC\xF6 0\n"), how, rules);
            EXPECT_EQ(e.status.encoding, as_cp949 ? utf8 : cp949);
            EXPECT_EQ(e.groups[0], alone.groups[0]);
            EXPECT_EQ(e.groups[1], std::vector<std::wstring>{as_cp949 ? L"Jonas\u2605" : L"궁수"});
            EXPECT_TRUE(e.status.first_reading_kept);
            EXPECT_FALSE(alone.status.first_reading_kept);
        }
    }
}

// A name longer than the guess's window is not kept twice: where a later
// line changes the decision, the names stand as first read, and that is told.
TEST(one_decision_a_roster, keeps_the_first_reading_after_a_name_longer_than_the_window) {
    const std::string bytes =
        std::string(70000, 'a') + " 0\n\xC4\xA1\xC5\xB2 0\nJonas\xE2\x98\x85 0\n";
    for (const pace how : paces) {
        const entered e = enter(bytes, how, windows_rules);
        EXPECT_EQ(e.status.encoding, utf8);
        EXPECT_EQ(e.groups[1], std::vector<std::wstring>{L"치킨"});
        EXPECT_EQ(e.groups[2], std::vector<std::wstring>{L"Jonas\u2605"});
        EXPECT_TRUE(e.status.first_reading_kept);
    }
}

// The detection looks at each byte a bounded number of times however the
// bytes arrive: 61 00 then B0 A1 over and over might be unmarked UTF-16
// until its end (where it is 8-bit text with a NUL); a long second line
// waits for its end; many lines are judged one by one.
TEST(one_decision_a_roster, looks_at_each_byte_a_bounded_number_of_times_at_any_pace) {
    std::string utf16_like("\x61\x00", 2);
    for (int i = 0; i < 21000; ++i) utf16_like += "\xB0\xA1";
    std::string long_line = "A 0\n";  // 8-bit by its first line end
    for (int i = 0; i < 30000; ++i) long_line += "\xC3\xA9";
    std::string many_lines;
    for (int i = 0; i < 20000; ++i) many_lines += "Jos\xC3\xA9 Zo\xC3\xAB\n";
    for (const std::string& bytes : {utf16_like, long_line, many_lines}) {
        for (const decoding_rules& rules : {linux_rules, windows_rules}) {
            const std::size_t before = detection_steps();
            decode_all(bytes, 1, rules);
            const std::size_t steps = detection_steps() - before;
            EXPECT_GT(steps, bytes.size() / 2);  // it was looked at
            EXPECT_LE(steps, 6 * bytes.size()) << bytes.size();
        }
    }
}

// What the guess chose is told, so the POSIX program can say the file was
// read as CP949.
TEST(decoding_input_buf_faults, tell_that_cp949_was_chosen) {
    EXPECT_TRUE(decode_all("\xB1\xC3\xBC\xF6 0\n", 4096, linux_rules).status.read_as_cp949);
    EXPECT_FALSE(decode_all("Jos\xC3\xA9 0\n", 4096, linux_rules).status.read_as_cp949);
    // Here a UTF-8 mark stands before 가, so the flag has to stay false for marked input as well as
    // for a guess that ends in UTF-8.
    EXPECT_FALSE(
        decode_all("\xEF\xBB\xBF\xEA\xB0\x80 0\n", 4096, linux_rules).status.read_as_cp949);
}

}  // namespace
