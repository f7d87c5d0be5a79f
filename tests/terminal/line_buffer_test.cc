#include "terminal/line_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_name.h"
#include "text/clusters.h"

namespace {

line_buffer typed(const std::u32string& text) {
    line_buffer line;
    for (const char32_t c : text) line.insert(c);
    line.take_changed_from();
    return line;
}

// The display draws from changed_from on: an edit that did not report
// where it changed would leave the screen stale.
TEST(line_buffer, every_edit_reports_where_the_line_changed_and_moves_do_not) {
    line_buffer line = typed(U"궁수 한글");
    line.left();
    line.left();
    line.home();
    line.end();
    EXPECT_EQ(line.take_changed_from(), line_buffer::no_change);

    line.left();
    line.left();
    line.insert(U'X');
    EXPECT_EQ(line.text(), U"궁수 X한글");
    EXPECT_EQ(line.take_changed_from(), 3u);

    line.erase_to_end();
    line.home();
    line.delete_forward();
    EXPECT_EQ(line.text(), U"수 X");
    EXPECT_EQ(line.take_changed_from(), 0u);  // the earliest of the changes
}

TEST(line_buffer, erase_word_takes_the_blanks_then_the_word_before_the_cursor) {
    line_buffer line = typed(U"궁이 궁삼\u3000 ");
    line.erase_word();
    EXPECT_EQ(line.text(), U"궁이 ");
    EXPECT_EQ(line.cursor(), 3u);
    EXPECT_EQ(line.take_changed_from(), 2u);  // from the cluster before, which may have changed
}

TEST(line_buffer, what_an_erasure_brings_together_is_one_cluster) {
    // ᄒ X ᅡ: without the X, the jamo are the syllable 하, drawn again whole,
    // and the cursor is not left inside it.
    line_buffer line = typed(U"\u1112X\u1161");
    line.left();
    line.backspace();
    EXPECT_EQ(line.text(), U"\u1112\u1161");
    EXPECT_EQ(line.cursor(), 2u);
    EXPECT_EQ(line.take_changed_from(), 0u);
}

TEST(line_buffer, edits_at_the_ends_change_nothing) {
    line_buffer line = typed(U"ab");
    line.delete_forward();  // at the end
    line.home();
    line.backspace();  // at the start
    line.erase_to_start();
    EXPECT_EQ(line.text(), U"ab");
    EXPECT_EQ(line.take_changed_from(), line_buffer::no_change);
}

// One long token pasted, then edited in its middle and erased from its
// end: each edit walks only the clusters it touches (its own and the one
// before), never back over the rest of the line, whose length would make
// typing quadratic. The clusters kept beside the line stay those found
// from its start, also where an edit changes clusters well after it (a
// regional indicator typed before flags pairs every one after it anew).
struct long_token_case {
    const char* what;
    std::u32string token;
};

void PrintTo(const long_token_case& c, std::ostream* os) { *os << c.what; }

class line_buffer_long_token : public ::testing::TestWithParam<long_token_case> {};

std::vector<std::size_t> cluster_ends_found(line_buffer& line) {
    std::vector<std::size_t> ends;
    line.home();
    while (line.cursor() < line.text().size()) {
        line.right();
        ends.push_back(line.cursor());
    }
    return ends;
}

std::vector<std::size_t> cluster_ends_from_the_start(const std::u32string& text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ends.push_back(i)) i = cluster_end(text, i);
    return ends;
}

TEST_P(line_buffer_long_token, edits_walk_only_the_clusters_they_touch) {
    const std::u32string& token = GetParam().token;
    constexpr std::size_t count = 3000;
    // A few walks over clusters of the token's length.
    const std::size_t walk = 8 * token.size();
    line_buffer line;
    for (std::size_t i = 0; i < count; ++i)
        for (const char32_t c : token) line.insert(c);
    EXPECT_LE(line.steps(), count * walk);

    for (std::size_t i = 0; i < count / 2; ++i) line.left();
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"backspace", [&] { line.backspace(); }},
        {"delete", [&] { line.delete_forward(); }},
        {"left", [&] { line.left(); }},
        {"right", [&] { line.right(); }},
    };
    for (const auto& [name, edit] : edits) {
        const std::size_t before = line.steps();
        edit();
        EXPECT_LE(line.steps() - before, walk) << name;
    }
    EXPECT_EQ(cluster_ends_found(line), cluster_ends_from_the_start(line.text()));
    line.home();
    line.insert(U'\U0001F1FA');
    EXPECT_EQ(cluster_ends_found(line), cluster_ends_from_the_start(line.text()));
    line.home();
    line.delete_forward();
    EXPECT_EQ(cluster_ends_found(line), cluster_ends_from_the_start(line.text()));

    line.end();
    const std::size_t before = line.steps();
    while (!line.empty()) line.backspace();
    EXPECT_LE(line.steps() - before, count * walk);
}

INSTANTIATE_TEST_SUITE_P(tokens, line_buffer_long_token,
                         ::testing::Values(long_token_case{"Hangul syllables", U"\uAC00"},
                                           long_token_case{"Hangul as jamo", U"\u1112\u1161\u11AB"},
                                           long_token_case{"a letter and its mark", U"e\u0301"},
                                           long_token_case{"flags", U"\U0001F1F0\U0001F1F7"},
                                           long_token_case{"emoji joined by ZWJ",
                                                           U"\U0001F468\u200D\U0001F469"}),
                         [](const ::testing::TestParamInfo<long_token_case>& info) {
                             return test_name(info.param.what);
                         });

}  // namespace
