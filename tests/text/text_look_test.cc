/*
 * Pins down how text splits into clusters, how many columns each takes, and how text is shortened
 * or padded to a width. Two tables drive parameterized tests, one for splitting and measuring
 * clusters, one for the difference between a terminal and a file. The second takes each text
 * through the whole-string functions and again cluster by cluster, and expects both routes to
 * agree. The shortening and padding tests rest on the same measure, so a changed column count in
 * one place shows up in several tests.
 */
#include "text/text_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_name.h"
#include "text/unicode.h"

namespace {

// Each cluster starts where the last one ended, so the parts joined again give the text. The loop
// relies on cluster_end returning an index past i; empty text gives no parts.
std::vector<std::u32string> split(const std::u32string& text) {
    std::vector<std::u32string> parts;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        parts.push_back(text.substr(i, end - i));
        i = end;
    }
    return parts;
}

struct cluster_case {
    const char* what;
    std::u32string text;
    std::vector<std::u32string> clusters;
    // One entry per cluster, in the same order as clusters.
    std::vector<int> columns;
    // True only if the look of every cluster is certain; a single uncertain one makes it false.
    bool certain;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. A failure then names the case instead of dumping its bytes.
void PrintTo(const cluster_case& c, std::ostream* os) { *os << c.what; }

class clusters : public ::testing::TestWithParam<cluster_case> {};

TEST_P(clusters, split_and_measure_as_a_terminal_draws_them) {
    const cluster_case& c = GetParam();
    EXPECT_EQ(split(c.text), c.clusters);
    std::vector<int> columns;
    bool certain = true;
    // Measures the expected clusters, not those split returned, so a wrong split does not also
    // fail the column checks.
    for (const std::u32string& cluster : c.clusters) {
        const cluster_look look = look_of(cluster);
        columns.push_back(look.columns);
        certain = certain && look.certain;
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(certain, c.certain);
}

// Columns add up within a cluster: two leading jamo of 2 and a vowel of 0 make 4, and two marks
// shown as <U+0301><U+0323> make 8 + 8 = 16. The descriptions become test names, which GoogleTest
// requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    text, clusters,
    ::testing::Values(
        cluster_case{"precomposed Hangul and ASCII", U"한a", {U"한", U"a"}, {2, 1}, true},
        cluster_case{"decomposed Hangul is one cluster per syllable",
                     U"\u1112\u1161\u11AB\u1100\u1173\u11AF",
                     {U"\u1112\u1161\u11AB", U"\u1100\u1173\u11AF"},
                     {2, 2},
                     true},
        cluster_case{"leading jamo add up as terminals draw them",
                     U"\u1112\u1112\u1161",
                     {U"\u1112\u1112\u1161"},
                     {4},
                     true},
        cluster_case{
            "a base and its marks", U"e\u0301\u0323x", {U"e\u0301\u0323", U"x"}, {1, 1}, true},
        cluster_case{"an emoji ZWJ sequence is one cluster of two columns",
                     U"\U0001F468\u200D\U0001F469\u200D\U0001F467",
                     {U"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
                     {2},
                     false},
        cluster_case{"flags pair their regional indicators",
                     U"\U0001F1F0\U0001F1F7\U0001F1EF",
                     {U"\U0001F1F0\U0001F1F7", U"\U0001F1EF"},
                     {2, 2},
                     false},
        cluster_case{"full-width forms take two columns", U"ＡＢ", {U"Ａ", U"Ｂ"}, {2, 2}, true},
        cluster_case{
            "an unassigned code point takes one column", U"\U000E0080", {U"\U000E0080"}, {1}, true},
        cluster_case{"a mark with nothing before it is shown by code point",
                     U"\u0301\u0323",
                     {U"\u0301\u0323"},
                     {16},
                     true}),
    [](const ::testing::TestParamInfo<cluster_case>& info) { return test_name(info.param.what); });

TEST(clusters, line_separators_are_shown_visibly) {
    for (const char32_t c : {U'\u2028', U'\u2029'}) {
        const cluster_look look = look_of(std::u32string(1, c));
        EXPECT_EQ(look.shown, c == U'\u2028' ? U"<U+2028>" : U"<U+2029>");
        // The visible form is eight ASCII characters, one column each.
        EXPECT_EQ(look.columns, 8);
    }
}

// Where text is shown decides its look: at a terminal what it would obey or
// draw on what stands before it gets its visible form; in a file the text
// is as it is. The line editor's clusters, the output's stream and the
// views' measure all agree.
struct look_case {
    const char* what;
    std::u32string text;
    std::u32string at_terminal;
    int terminal_columns;
    // Differs from terminal_columns where a visible form replaces a character: ESC takes 2 columns
    // at a terminal and 0 in a file.
    int file_columns;
};

void PrintTo(const look_case& c, std::ostream* os) { *os << c.what; }

class looks : public ::testing::TestWithParam<look_case> {};

TEST_P(looks, are_measured_as_they_are_written) {
    const look_case& c = GetParam();
    const std::wstring text = wide_from_u32(c.text);
    EXPECT_EQ(u32_from_wide(shown_at_terminal(text)), c.at_terminal);
    EXPECT_EQ(display_width(text, look_target::terminal), c.terminal_columns);
    EXPECT_EQ(display_width(text, look_target::file), c.file_columns);
    // What is measured at a terminal is what is written there, measured as
    // it is; and the editor draws its clusters the same.
    EXPECT_EQ(display_width(shown_at_terminal(text), look_target::file), c.terminal_columns);
    // Rebuilds the line from its clusters; text and columns must both match what the whole-string
    // functions gave.
    std::u32string drawn;
    int drawn_columns = 0;
    for_each_cluster(c.text, [&](std::u32string_view cluster) {
        const cluster_look look = look_of(cluster);
        drawn += look.shown;
        drawn_columns += look.columns;
        // The cells of a cluster share out its columns with none lost: two bare marks are cells
        // that must sum to 16.
        int cells = 0;
        for (const cluster_look& cell : cells_of(cluster)) cells += cell.columns;
        EXPECT_EQ(cells, look.columns);
    });
    EXPECT_EQ(drawn, c.at_terminal);
    EXPECT_EQ(drawn_columns, c.terminal_columns);
}

// The controls case at a terminal is a (1), ^[ (2), [2J (3), ^? (2) and <U+0085> (8), 16 in all;
// in a file only a, [, 2 and J count, which makes 4.
INSTANTIATE_TEST_SUITE_P(
    text, looks,
    ::testing::Values(
        look_case{"a leading combining mark", U"\u0301X", U"<U+0301>X", 9, 1},
        look_case{"a Thai vowel sign alone", U"\u0E33", U"<U+0E33>", 8, 1},
        look_case{"a name made only of marks", U"\u0301\u0323", U"<U+0301><U+0323>", 16, 0},
        look_case{"a mark on a blank", U"a \u0301", U"a <U+0301>", 10, 2},
        look_case{"a mark after a control", U"\x1b\u0301", U"^[<U+0301>", 10, 0},
        look_case{"a vowel jamo after a letter", U"a\u1161", U"a<U+1161>", 9, 1},
        look_case{"a mark past the first plane", U"\U0001D165", U"<U+1D165>", 9, 0},
        look_case{"a line separator", U"a\u2028b", U"a<U+2028>b", 10, 2},
        look_case{"controls", U"a\x1b[2J\x7f\u0085", U"a^[[2J^?<U+0085>", 16, 4},
        look_case{"a right-to-left override", U"\u202Eabc", U"<U+202E>abc", 11, 3},
        look_case{"an isolate", U"\u2066x\u2069", U"<U+2066>x<U+2069>", 17, 1},
        look_case{"decomposed Hangul", U"\u1112\u1161\u11AB", U"\u1112\u1161\u11AB", 2, 2},
        look_case{"a wide character", U"漢a", U"漢a", 3, 3},
        look_case{"an emoji", U"\U0001F600", U"\U0001F600", 2, 2},
        look_case{"a base and its mark", U"e\u0301", U"e\u0301", 1, 1}),
    [](const ::testing::TestParamInfo<look_case>& info) { return test_name(info.param.what); });

struct shortening_case {
    const wchar_t* text;
    // The most columns the result may take, the ellipsis included.
    int width;
    const wchar_t* expected;
};

TEST(shortened, keeps_whole_clusters_within_the_width) {
    const std::vector<shortening_case> cases = {
        {L"전사삼", 6, L"전사삼"},     // fits exactly
        {L"전사삼사", 6, L"전사…"},    // 4 + 1: a third syllable would not fit
        {L"전사삼사", 7, L"전사삼…"},  // 6 + 1
        {L"abcdef", 4, L"abc…"},
        {L"가a나", 4, L"가a…"},
        {L"\u1112\u1161\u11ab\u1100\u1173\u11af", 3, L"\u1112\u1161\u11ab…"},  // NFD: whole
        {L"e\u0301e\u0301e\u0301", 2, L"e\u0301…"},  // a base keeps its mark
        {L"가나다", 1, L"…"},
        {L"a\x1b[2Jb", 4, L"a\x1b…"},  // ESC shows as ^[: two columns
        {L"\U0001F600\U0001F600\U0001F600", 5, L"\U0001F600\U0001F600…"},  // a pair in UTF-16
    };
    for (const shortening_case& c : cases) {
        const std::wstring got = shortened(c.text, c.width, look_target::terminal);
        EXPECT_EQ(got, c.expected) << c.width;
        // At most, not exactly: a wide character that does not fit can leave a column free, as 전사…
        // takes 5 of 6.
        EXPECT_LE(display_width(got, look_target::terminal), c.width);
        // The table writes the kept part and pads by its columns, with no copy.
        if (got == c.text) continue;
        // The length counts wchar_t units of the source without the ellipsis, while the columns
        // include it: abcdef at 4 keeps length 3 and columns 4. Uncut text is skipped above
        // because the comparison here adds an ellipsis.
        const kept_prefix kept = shortened_prefix(c.text, c.width, look_target::terminal);
        EXPECT_EQ(std::wstring(c.text).substr(0, kept.length) + L"…", got) << c.width;
        EXPECT_EQ(kept.columns, display_width(got, look_target::terminal)) << c.width;
    }
    // In a file a control is written as it is, and takes no columns.
    EXPECT_EQ(shortened(L"a\x1b[2Jb", 4, look_target::file), L"a\x1b[2…");
    // Marks take no columns in a file, so three of them fit in a width of 1 and nothing is cut.
    EXPECT_EQ(shortened(L"\u0301\u0301\u0301", 1, look_target::file), L"\u0301\u0301\u0301");
}

// The spaces added are the width less the measured columns: 궁수 takes 4 of 6 and gets two.
TEST(padded, pads_by_columns_not_characters) {
    EXPECT_EQ(padded(L"궁수", 6, look_target::terminal), L"궁수  ");
    EXPECT_EQ(padded(L"ab", 6, look_target::terminal), L"ab    ");
    // Text already wider than the width, here 8 columns against 6, comes back whole: padding never
    // shortens.
    EXPECT_EQ(padded(L"궁수궁수", 6, look_target::terminal), L"궁수궁수");
    // Measured as the console shows it: ^[ and <U+0085>.
    EXPECT_EQ(padded(L"\x1b", 4, look_target::terminal), L"\x1b  ");
    // One column for a and eight for the visible form.
    EXPECT_EQ(display_width(L"a\u0085", look_target::terminal), 9);
    // In a file, as written.
    EXPECT_EQ(padded(L"\x1b", 4, look_target::file), L"\x1b    ");
    // The leading mark counts 0 and X counts 1, so two spaces reach 3.
    EXPECT_EQ(padded(L"\u0301X", 3, look_target::file), L"\u0301X  ");
}

}  // namespace
