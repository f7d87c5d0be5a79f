#include "terminal/line_buffer.h"

#include <gtest/gtest.h>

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

}  // namespace
