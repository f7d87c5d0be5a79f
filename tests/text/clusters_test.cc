/*
 * Checks how text is cut into clusters and how each cluster looks on a terminal. Most cases sit in
 * a table that drives one parameterised test: it cuts the whole text with split, then asks look_of
 * for the width of each expected cluster. A plain test covers the two line separators. While
 * cutting, split also holds the backward search and the search from inside a cluster to the cuts
 * found going forward.
 */
#include "text/clusters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_name.h"

namespace {

std::vector<std::u32string> split(const std::u32string& text) {
    std::vector<std::u32string> parts;
    // Only i = end moves the loop on, so it finishes only because cluster_end returns an index
    // past i.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        EXPECT_EQ(cluster_start(text, end), i);
        // Every index inside the cluster must lead back to its start: for e with two marks,
        // indices 0, 1 and 2 all give 0.
        for (std::size_t j = i; j < end; ++j) EXPECT_EQ(cluster_holding(text, j), i);
        parts.push_back(text.substr(i, end - i));
        i = end;
    }
    return parts;
}

struct cluster_case {
    const char* what;
    std::u32string text;
    std::vector<std::u32string> clusters;
    std::vector<int> columns;
    // Holds for the whole text: one uncertain cluster makes it false.
    bool certain;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// its raw bytes.
void PrintTo(const cluster_case& c, std::ostream* os) { *os << c.what; }

class clusters : public ::testing::TestWithParam<cluster_case> {};

TEST_P(clusters, split_and_measure_as_a_terminal_draws_them) {
    const cluster_case& c = GetParam();
    EXPECT_EQ(split(c.text), c.clusters);
    std::vector<int> columns;
    bool certain = true;
    // Walks the expected clusters, not those split found, so widths are still checked when the
    // cutting is wrong.
    for (const std::u32string& cluster : c.clusters) {
        const cluster_look look = look_of(cluster);
        columns.push_back(look.columns);
        certain = certain && look.certain;
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(certain, c.certain);
}

// Names come from what through test_name, so descriptions must differ in more than punctuation, as
// GoogleTest needs unique names. The 16 columns of the last case are two marks shown as eight
// characters each, like <U+0301>.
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
        EXPECT_EQ(look.columns, 8);
    }
}

}  // namespace
