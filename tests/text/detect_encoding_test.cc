#include "text/detect_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "test_name.h"
#include "text/name_model.h"

namespace {

constexpr auto utf8 = text_encoding::utf8;
constexpr auto cp949 = text_encoding::cp949;
constexpr auto utf16le = text_encoding::utf16le;
constexpr auto utf16be = text_encoding::utf16be;
constexpr auto utf32le = text_encoding::utf32le;
constexpr auto utf32be = text_encoding::utf32be;
// What a decision that is still waiting for bytes is written as below.
constexpr std::optional<text_encoding> need_more = std::nullopt;

template <typename Case>
std::string name_of(const ::testing::TestParamInfo<Case>& info) {
    return test_name(info.param.what);
}

struct mark_case {
    const char* what;
    std::string start;
    bool input_ended;
    std::optional<text_encoding> encoding;  // need_more, or the mark's (utf8 with length 0: none)
    std::size_t length;
};

void PrintTo(const mark_case& c, std::ostream* os) { *os << c.what; }

class byte_order_marks : public ::testing::TestWithParam<mark_case> {};

TEST_P(byte_order_marks, are_found_only_whole_and_at_the_start) {
    const mark_case& c = GetParam();
    const byte_order_mark mark = find_byte_order_mark(c.start, c.input_ended);
    EXPECT_EQ(mark.need_more, !c.encoding);
    if (c.encoding) {
        EXPECT_EQ(mark.length, c.length);
        EXPECT_EQ(mark.encoding, *c.encoding);  // UTF-8 where there is no mark
    }
}

INSTANTIATE_TEST_SUITE_P(
    starts, byte_order_marks,
    ::testing::Values(
        mark_case{"UTF-8",
                  "\xEF\xBB\xBF"
                  "0",
                  false, utf8, 3},
        mark_case{"UTF-32LE, whose mark begins with UTF-16LE's",
                  std::string("\xFF\xFE\0\0A\0\0\0", 8), false, utf32le, 4},
        mark_case{"UTF-16LE followed by text",
                  std::string("\xFF\xFE"
                              "A\0",
                              4),
                  false, utf16le, 2},
        mark_case{"UTF-32BE", std::string("\0\0\xFE\xFF", 4), false, utf32be, 4},
        mark_case{"UTF-16BE", std::string("\xFE\xFF\0A", 4), false, utf16be, 2},
        mark_case{"UTF-16LE's mark may still be UTF-32LE's", "\xFF\xFE", false, need_more, 0},
        mark_case{"UTF-16LE's mark at the end of the input", "\xFF\xFE", true, utf16le, 2},
        mark_case{"the start of UTF-8's mark waits for the rest", "\xEF\xBB", false, need_more, 0},
        mark_case{"the start of UTF-8's mark at the end is no mark", "\xEF\xBB", true, utf8, 0},
        mark_case{"nothing on hand yet", "", false, need_more, 0},
        mark_case{"no mark", "A 0\n", false, utf8, 0}),
    name_of<mark_case>);

struct unmarked_case {
    const char* what;
    std::string start;
    bool input_ended;
    std::optional<text_encoding> encoding;  // need_more, utf16le/be, or utf8 for 8-bit text
};

void PrintTo(const unmarked_case& c, std::ostream* os) { *os << c.what; }

class unmarked_utf16_input : public ::testing::TestWithParam<unmarked_case> {};

TEST_P(unmarked_utf16_input, is_told_by_its_first_line_end) {
    const unmarked_case& c = GetParam();
    const unmarked_utf16 found = find_unmarked_utf16(c.start, c.input_ended);
    EXPECT_EQ(found.need_more, !c.encoding);
    if (c.encoding) {
        EXPECT_EQ(found.encoding.value_or(utf8), *c.encoding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    starts, unmarked_utf16_input,
    ::testing::Values(
        unmarked_case{"UTF-16LE as cmd /u writes it",
                      std::string("A\0 \0"
                                  "0\0\r\0\n\0",
                                  10),
                      false, utf16le},
        unmarked_case{"UTF-16BE", std::string("\0A\0\n", 4), false, utf16be},
        unmarked_case{"an 8-bit line end before any zero byte", "A 0\n", false, utf8},
        // Until the end: a line byte inside a unit (U+AC0A) may be followed
        // by a line end.
        unmarked_case{"a line byte away from a UTF-16 line end's place", std::string("a\0b 0\n", 6),
                      true, utf8},
        unmarked_case{"a line byte away from a UTF-16 line end's place, more to come",
                      std::string("a\0b 0\n", 6), false, need_more},
        unmarked_case{"a NUL character", std::string("A\0\0\0\n\0", 6), false, utf8},
        unmarked_case{"the first line still to come", std::string("A\0B\0", 4), false, need_more},
        unmarked_case{"a whole input of one line with no end", std::string("A\0B\0", 4), true,
                      utf16le},
        unmarked_case{"a whole input of an odd length", std::string("A\0B", 3), true, utf8},
        unmarked_case{"a whole input of one big-endian line with no end",
                      std::string("\xD6\x5C\0 \x00"
                                  "0",
                                  6),
                      true, utf16be},
        unmarked_case{"a whole input of one little-endian line of Hangul with no end",
                      std::string("\x5C\xD6 \0"
                                  "0\0",
                                  6),
                      true, utf16le},
        unmarked_case{"a lone NUL before LF", std::string("ab\0\n", 4), false, utf8},
        unmarked_case{"UTF-16 that gives no plausible text", std::string("\x12\x34\x56\x78\0\n", 6),
                      false, utf8},
        // On the limit of 16 bits a character (the costs are held below):
        // q새 costs exactly 32 bits, q끈 one hundredth more.
        unmarked_case{"exactly 16 bits a character", std::string("q\0\xC8\xC0\n\0", 6), false,
                      utf16le},
        unmarked_case{"just past 16 bits a character", std::string("q\0\x48\xB0\n\0", 6), false,
                      utf8}),
    name_of<unmarked_case>);

TEST(unmarked_utf16_input, the_limit_cases_cost_what_puts_them_there) {
    EXPECT_EQ(token_cost(U"q\uC0C8"), 3200);
    EXPECT_EQ(token_cost(U"q\uB048"), 3201);
}

struct guess_case {
    const char* what;
    std::string line_start;  // passed on before
    std::string on_hand;
    bool input_ended;
    std::optional<text_encoding> expected;
};

void PrintTo(const guess_case& c, std::ostream* os) { *os << c.what; }

// A line that is the whole input: it is all that is judged.
guess_case whole(const char* what, std::string line, text_encoding expected) {
    return {what, "", std::move(line), true, expected};
}

class encoding_guess : public ::testing::TestWithParam<guess_case> {};

TEST_P(encoding_guess, takes_the_more_plausible_roster) {
    const guess_case& c = GetParam();
    const unmarked_guess guess =
        guess_unmarked_encoding(c.line_start, c.on_hand, c.input_ended, cp949_rule::more_likely);
    EXPECT_EQ(guess.need_more, !c.expected);
    if (c.expected) {
        EXPECT_EQ(guess.encoding, *c.expected);
    }
}

// CP949 bytes of syllables that also read whole as two-byte UTF-8 (치킨 is
// ġŲ, 천 õ, 창천 âõ, 짱 ¯), and UTF-8 names with Latin letters.
INSTANTIATE_TEST_SUITE_P(
    lines, encoding_guess,
    ::testing::Values(
        whole("CP949 chikin reads as g dot U ogonek in UTF-8", "\xC4\xA1\xC5\xB2 0\r\n", cp949),
        whole("CP949 changcheon", "\xC3\xA2\xC3\xB5 0", cp949),
        whole("CP949 cheon alone", "\xC3\xB5", cp949),
        whole("CP949 cheri is not whole UTF-8", "\xC3\xBC\xB8\xAE 0", cp949),
        whole("CP949 jjanggu is not whole UTF-8", "\xC2\xAF\xB1\xB8", cp949),
        whole("CP949 names with digits",
              "\xC3\xB5"
              "12 \xC4\xA1\xC5\xB2 0",
              cp949),
        whole("UTF-8 Jose", "Jos\xC3\xA9 0", utf8),
        whole("UTF-8 Mueller and Zoe", "M\xC3\xBCller Zo\xC3\xAB 0", utf8),
        whole("three-byte UTF-8 decides UTF-8", "\xEA\xB6\x81\xEC\x88\x98 0", utf8),
        whole("a letter standing alone outweighs one beside ASCII", "Jos\xC3\xA9 \xC3\xB5", cp949),
        whole("neither whole: the one that reads further", "\xEA\xB6\x81\xEC\x88\x98 \xFF", utf8),
        // The first Hangul is also valid UTF-8; only a later one on the line tells.
        guess_case{"decides CP949 from the whole line", "", "0 \xC8\xB0 \xC7\xD1\xB1\xDB 0\n",
                   false, cp949},
        // JS창천 alone reads as "JSâõ", Latin letters beside ASCII ones; 그림자
        // on the next line is not UTF-8. A line cut off at the end of what is
        // on hand has no say.
        guess_case{"the lines on hand after the first are judged with it", "",
                   "JS\xC3\xA2\xC3\xB5 0\r\n\xB1\xD7\xB8\xB2\xC0\xDA 0\r\n", false, cp949},
        guess_case{"the lines on hand after a lone CR are judged up to their last blank", "",
                   "JS\xC3\xA2\xC3\xB5 0\r\xB1\xD7\xB8\xB2\xC0\xDA 0", false, cp949},
        guess_case{"Latin names on two lines", "", "Jos\xC3\xA9 0\nZo\xC3\xAB 0\n", false, utf8},
        // Without "Zo", ë stands alone and counts against UTF-8.
        guess_case{"the line's start passed on before is judged too", "Zo", "\xC3\xAB 0 0\n", false,
                   utf8},
        guess_case{"a first line not all on hand waits", "", "Zo\xC3\xAB 0", false, need_more}),
    name_of<guess_case>);

// The same bytes under each rule. Su체 and Lu처 read in UTF-8 as "Suü" and
// "Luó": CP949 is the more likely reading of both, Su체 by more than the
// POSIX margin, Lu처 by less.
struct rule_case {
    const char* what;
    std::string on_hand;  // the whole input
    text_encoding windows, posix;
};

void PrintTo(const rule_case& c, std::ostream* os) { *os << c.what; }

class encoding_guess_rules : public ::testing::TestWithParam<rule_case> {};

TEST_P(encoding_guess_rules, choose_by_likelihood_and_the_posix_margin) {
    const rule_case& c = GetParam();
    EXPECT_EQ(guess_unmarked_encoding("", c.on_hand, true, cp949_rule::more_likely).encoding,
              c.windows);
    EXPECT_EQ(guess_unmarked_encoding("", c.on_hand, true, cp949_rule::far_likelier).encoding,
              c.posix);
    EXPECT_EQ(guess_unmarked_encoding("", c.on_hand, true, cp949_rule::never).encoding, utf8);
}

INSTANTIATE_TEST_SUITE_P(
    lines, encoding_guess_rules,
    ::testing::Values(
        rule_case{"Su che just past the margin", "Su\xC3\xBC 0", cp949, cp949},
        rule_case{"Lu cheo within the margin", "Lu\xC3\xB3 0", cp949, utf8},
        rule_case{"changcheon", "\xC3\xA2\xC3\xB5 0", cp949, cp949},
        rule_case{"JS changcheon and Kim kiti", "JS\xC3\xA2\xC3\xB5 Kim\xC5\xB0\xC6\xBC 0", cp949,
                  cp949},
        rule_case{"CP949 that is not UTF-8", "\xB1\xC3\xBC\xF6 0", cp949, cp949},
        rule_case{"Oscar N in UTF-8", "\xC3\x93scar \xC3\x91 0", utf8, utf8},
        rule_case{"alpha beta gamma in UTF-8", "\xCE\xB1\xCE\xB2\xCE\xB3 0", utf8, utf8},
        rule_case{"Omega-mega in UTF-8", "\xCE\xA9mega 0", utf8, utf8},
        // A line that reads either way (José, Jos챕) is no evidence of
        // UTF-8: with a line that is only CP949 the file is CP949.
        rule_case{"a line that reads either way, then a CP949 one",
                  "Jos\xC3\xA9 0\n\xB0\xA1\xB3\xAA 0\n", cp949, cp949},
        // 가 in UTF-8 is no CP949: the file mixes the two, told at
        // UTF-8's fault.
        rule_case{"a line UTF-8 beyond doubt, then a CP949 one",
                  "\xEA\xB0\x80 0\n\xB0\xA1\xB3\xAA 0\n", utf8, utf8},
        // A first line only slightly likelier as UTF-8 (Koó) proves nothing.
        rule_case{"an ambiguous line, then a CP949 one", "Ko\xC3\xB3 0\n\xB0\xA1\xB3\xAA 0\n",
                  cp949, cp949},
        // On the margins (the costs are held below): a tie, exactly the
        // tie margin, just past it, and exactly the POSIX margin.
        rule_case{"a tie, a tone letter or a hanja", "a\xCB\xA5 0", utf8, utf8},
        rule_case{"exactly the tie margin, a times sign or a syllable", "a\xC3\x97 0", utf8, utf8},
        rule_case{"just past the tie margin, x ae or x chaen", "x\xC3\xA6 0", cp949, utf8},
        rule_case{"exactly the POSIX margin, Su heta or Su hanja", "Su\xCD\xB0 0", cp949, utf8},
        // One-letter Cyrillic and Greek names: 鬼 and 廓 in CP949.
        rule_case{"Cyrillic Es alone", "\xD0\xA1 0", utf8, utf8},
        rule_case{"Greek Omega alone", "\xCE\xA9 0", utf8, utf8},
        // Letters the model never saw, by their script: not hanja.
        rule_case{"Arabic kharij", "\xD8\xAE\xD8\xA7\xD8\xB1\xD8\xAC 0", utf8, utf8},
        rule_case{"Hebrew pas", "\xD7\xA4\xD7\xA1 0", utf8, utf8},
        // Latin letters on both sides of Hangul: no Korean name's shape.
        rule_case{"Lithuanian kiugzdino",
                  "kiug\xC5\xBE"
                  "dino 0",
                  utf8, utf8},
        rule_case{"Estonian hoogvele", "h\xC3\xB5\xC3\xB5gvele 0", utf8, utf8},
        // CP949 syllables whose bytes are UTF-8: C1 controls, or accented
        // letters alone, are no name.
        rule_case{"hyeu hyeo chael hwaet, C1 controls in UTF-8",
                  "\xC2\x91\xC2\x9B\xC3\xA7\xC4\x89 0", cp949, cp949},
        rule_case{"chya chya, ii in UTF-8", "\xC3\xAD\xC3\xAD 0", cp949, cp949},
        rule_case{"a four-language token, hwik hwiu hwieo kya",
                  "\xC5\x9F\xC4\x96\xC5\x9A\xC4\xBA 0", cp949, cp949}),
    name_of<rule_case>);

// The rule itself, exactly on each margin: CP949 wins only by more than
// the tie margin (Windows) or the POSIX margin, and never under `never`.
TEST(encoding_guess_rules, the_margins_hold_exactly) {
    const struct {
        std::int64_t lead;  // how much likelier CP949 is, in hundredths of a bit
        bool windows, posix;
    } cases[] = {
        {-100, false, false},
        {0, false, false},
        {tie_margin, false, false},
        {tie_margin + 1, true, false},
        {far_likelier_margin, true, false},
        {far_likelier_margin + 1, true, true},
    };
    for (const auto& c : cases) {
        const std::int64_t utf8_cost = 5000 + c.lead;
        EXPECT_EQ(cp949_reading_wins(utf8_cost, 5000, cp949_rule::more_likely), c.windows)
            << c.lead;
        EXPECT_EQ(cp949_reading_wins(utf8_cost, 5000, cp949_rule::far_likelier), c.posix) << c.lead;
        EXPECT_FALSE(cp949_reading_wins(utf8_cost, 5000, cp949_rule::never)) << c.lead;
    }
}

// The costs that put the cases above on the margins, so a change of the
// model that moves them off says so here.
TEST(encoding_guess_rules, the_margin_cases_cost_what_puts_them_there) {
    const auto lead = [](std::u32string_view utf8, std::u32string_view cp949) {
        return token_cost(utf8) - token_cost(cp949);
    };
    EXPECT_EQ(lead(U"a\u02E5", U"a\u9240"), 0);
    EXPECT_EQ(lead(U"a\u00D7", U"a\uD69E"), tie_margin);
    EXPECT_EQ(lead(U"x\u00E6", U"x\uCC48"), tie_margin + 1);
    EXPECT_EQ(lead(U"Su\u0370", U"Su\u53E9"), far_likelier_margin);
}

// The readings' costs, so the two cases above stay just either side of it.
TEST(encoding_guess_rules, the_margin_cases_stand_either_side_of_it) {
    const auto lead = token_cost(U"Su\u00FC") - token_cost(U"Su\uCCB4");
    EXPECT_GT(lead, far_likelier_margin);
    EXPECT_LT(lead, far_likelier_margin + 200);
    const auto short_lead = token_cost(U"Lu\u00F3") - token_cost(U"Lu\uCC98");
    EXPECT_GT(short_lead, 0);
    EXPECT_LE(short_lead, far_likelier_margin);
}

// A first line longer than the window: judged to its last blank in the
// window, or, with none there, on the window's whole characters (the last
// cut by the window's end is left out).
TEST(encoding_guess_window, judges_whole_characters_of_a_long_first_line) {
    std::string chikin;  // 치킨 in CP949, ġŲ in UTF-8
    for (int i = 0; i < 13108; ++i) chikin += "\xC4\xA1\xC5\xB2 ";
    chikin += "0\n";
    for (const cp949_rule rule : {cp949_rule::more_likely, cp949_rule::far_likelier}) {
        EXPECT_EQ(guess_unmarked_encoding("", chikin, false, rule).encoding, cp949);
        EXPECT_EQ(guess_unmarked_encoding("", chikin, true, rule).encoding, cp949);
    }
    // One token of 70,000 bytes, cut inside a character by the window.
    std::string token = "A";
    for (int i = 0; i < 17500; ++i) token += "\xC4\xA1\xC5\xB2";
    token += " 0\n";
    for (const cp949_rule rule : {cp949_rule::more_likely, cp949_rule::far_likelier})
        EXPECT_EQ(guess_unmarked_encoding("", token, false, rule).encoding, cp949);
}

struct fault_case {
    const char* what;
    std::string from_fault;
    text_encoding encoding;
    bool input_ended;
    bool past_ascii_before;
    bool cp949_likely, mixed, cut_short;
};

void PrintTo(const fault_case& c, std::ostream* os) { *os << c.what; }

class fault_diagnoses : public ::testing::TestWithParam<fault_case> {};

TEST_P(fault_diagnoses, fit_what_the_bytes_after_a_fault_are) {
    const fault_case& c = GetParam();
    const fault_diagnosis d =
        diagnose_fault(c.from_fault, c.encoding, c.input_ended, c.past_ascii_before);
    EXPECT_EQ(d.cp949_likely, c.cp949_likely);
    EXPECT_EQ(d.mixed, c.mixed);
    EXPECT_EQ(d.cut_short, c.cut_short);
}

INSTANTIATE_TEST_SUITE_P(
    faults, fault_diagnoses,
    ::testing::Values(
        fault_case{"CP949 after ASCII", "\xB1\xC3\xBC\xF6 0\n", utf8, false, false, true, false,
                   false},
        fault_case{"CP949 after UTF-8 Hangul", "\xB1\xC3\xBC\xF6 0\n", utf8, false, true, true,
                   true, false},
        fault_case{"UTF-8 cut inside its last character", "\xEA\xB0", utf8, true, false, false,
                   false, true},
        fault_case{"bytes that are no text at all", "\xFF\xFE\xFF", utf8, true, false, false, false,
                   false},
        fault_case{"UTF-16LE cut inside a unit", "\x41", utf16le, true, true, false, false, true},
        fault_case{"UTF-16BE cut inside a pair's second unit", "\xD8\x3D\xDE", utf16be, true, false,
                   false, false, true},
        fault_case{"UTF-32LE cut inside a character", std::string("\0\xAC\0", 3), utf32le, true,
                   false, false, false, true},
        fault_case{"UTF-16BE ending in a lone low surrogate", "\xDC\x01", utf16be, true, false,
                   false, false, false},
        fault_case{"UTF-32BE ending in bytes no character starts with", std::string("\0\x11", 2),
                   utf32be, true, false, false, false, false}),
    name_of<fault_case>);

}  // namespace
