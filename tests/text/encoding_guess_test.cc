/*
 * Checks the guess between CP949 and UTF-8 on single lines of bytes that carry no mark. Each case
 * pairs a line with the encoding expected of it, and the parameterised test runs once for each
 * case listed at the end. Cases share no state, so one can be added without touching the rest, but
 * its description also becomes the test's name through test_name and must stay unique.
 */
#include "text/encoding_guess.h"

#include <gtest/gtest.h>

#include <string>

#include "test_name.h"

namespace {

struct guess_case {
    const char* what;
    // Raw bytes, written as hex escapes. Where a hex digit follows an escape the literal must be
    // broken in two, as after \xB5 before 12, or the escape would take the digits in.
    std::string line;
    text_encoding expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in guess_case's namespace.
void PrintTo(const guess_case& c, std::ostream* os) { *os << c.what; }

class encoding_guess : public ::testing::TestWithParam<guess_case> {};

TEST_P(encoding_guess, takes_the_more_plausible_roster) {
    EXPECT_EQ(guess_unmarked_encoding(GetParam().line), GetParam().expected);
}

constexpr auto cp949 = text_encoding::cp949;
constexpr auto utf8 = text_encoding::utf8;

// CP949 bytes of syllables that also read whole as two-byte UTF-8 (치킨 is
// ġŲ, 천 õ, 창천 âõ, 짱 ¯), and UTF-8 names with Latin letters.
INSTANTIATE_TEST_SUITE_P(
    lines, encoding_guess,
    ::testing::Values(guess_case{"CP949 chikin reads as g dot U ogonek in UTF-8",
                                 "\xC4\xA1\xC5\xB2 0\r\n", cp949},
                      guess_case{"CP949 changcheon", "\xC3\xA2\xC3\xB5 0", cp949},
                      guess_case{"CP949 cheon alone", "\xC3\xB5", cp949},
                      guess_case{"CP949 cheri is not whole UTF-8", "\xC3\xBC\xB8\xAE 0", cp949},
                      guess_case{"CP949 jjanggu is not whole UTF-8", "\xC2\xAF\xB1\xB8", cp949},
                      guess_case{"CP949 names with digits",
                                 "\xC3\xB5"
                                 "12 \xC4\xA1\xC5\xB2 0",
                                 cp949},
                      guess_case{"UTF-8 Jose", "Jos\xC3\xA9 0", utf8},
                      guess_case{"UTF-8 Mueller and Zoe", "M\xC3\xBCller Zo\xC3\xAB 0", utf8},
                      guess_case{"three-byte UTF-8 decides UTF-8", "\xEA\xB6\x81\xEC\x88\x98 0",
                                 utf8},
                      guess_case{"a letter standing alone outweighs one beside ASCII",
                                 "Jos\xC3\xA9 \xC3\xB5", cp949},
                      guess_case{"neither whole: the one that reads further",
                                 "\xEA\xB6\x81\xEC\x88\x98 \xFF", utf8}),
    [](const ::testing::TestParamInfo<guess_case>& info) { return test_name(info.param.what); });

}  // namespace
