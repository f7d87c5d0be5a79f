#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_name.h"
#include "text/text_look.h"
#include "text/unicode.h"

namespace {

// Columns a terminal such as tmux gives each code point: Hangul, leading
// jamo, CJK and emoji two; marks, trailing jamo, the joiner and the
// variation selector none (they join the cell before). So it draws an
// emoji ZWJ sequence wider than the editor counts it.
int test_width(char32_t c) {
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1160 && c <= 0x11FF) || c == 0x200D || c == 0xFE0F)
        return 0;
    if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0x1100 && c <= 0x115F) || (c >= 0x1F300 && c <= 0x1FAFF))
        return 2;
    return 1;
}

std::string utf8(const std::u32string& text) { return utf8_from_u32(text); }
std::u32string u32(const std::string& bytes) { return u32_from_utf8(bytes); }

struct typed_line {
    std::u32string text;
    line_editor::result outcome;
    std::size_t used;
};

typed_line type_line(const std::string& keys, bool byte_by_byte = false) {
    line_editor editor;
    editor.start({});
    line_editor::result outcome = line_editor::result::editing;
    std::size_t used = 0;
    if (byte_by_byte) {
        // As the console layer does: bytes not yet used come again with the next.
        std::string pending;
        for (std::size_t i = 0; i < keys.size() && outcome == line_editor::result::editing; ++i) {
            pending += keys[i];
            const std::size_t n = editor.feed(pending, outcome);
            pending.erase(0, n);
            used = i + 1 - pending.size();
        }
    } else {
        used = editor.feed(keys, outcome);
    }
    return {editor.text(), outcome, used};
}

struct key_case {
    const char* what;
    std::string keys;
    std::string line;  // UTF-8
    line_editor::result outcome;
};

void PrintTo(const key_case& c, std::ostream* os) { *os << c.what; }

class line_editor_keys : public ::testing::TestWithParam<key_case> {};

TEST_P(line_editor_keys, edit_the_line_whole_or_byte_by_byte) {
    const key_case& c = GetParam();
    for (const bool byte_by_byte : {false, true}) {
        SCOPED_TRACE(byte_by_byte ? "byte by byte" : "all at once");
        const typed_line t = type_line(c.keys, byte_by_byte);
        EXPECT_EQ(utf8(t.text), c.line);
        EXPECT_EQ(t.outcome, c.outcome);
        EXPECT_EQ(t.used, c.keys.size());
    }
}

const auto entered = line_editor::result::entered;

INSTANTIATE_TEST_SUITE_P(
    keys, line_editor_keys,
    ::testing::Values(
        key_case{"Backspace erases whole syllables", "가나\x7f\x7f라\r", "라", entered},
        key_case{"Ctrl-H is Backspace", "ab\x08\r", "a", entered},
        key_case{"Left and insert", "홍길동\x1b[D\x1b[D이\r", "홍이길동", entered},
        key_case{"Right", "abc\x1b[D\x1b[D\x1b[CX\r", "abXc", entered},
        key_case{"Home and End, and Ctrl-A and Ctrl-E", "bc\x1b[HA\x1b[FD\x01<\x05>\r", "<AbcD>",
                 entered},
        key_case{"Home and End as SS3 and as ~", "b\x1bOHa\x1bOFc\x1b[1~<\x1b[4~>\r", "<abc>",
                 entered},
        key_case{"Delete", "abc\x1b[H\x1b[3~\r", "bc", entered},
        key_case{"Ctrl-D deletes under the cursor", "ab\x1b[D\x04\r", "a", entered},
        key_case{"Ctrl-D on an empty line ends the input", "\x04", "", line_editor::result::ended},
        key_case{"Ctrl-U erases before the cursor", "ab cd\x1b[D\x15\r", "d", entered},
        key_case{"Ctrl-K erases from the cursor", "ab cd\x1b[D\x1b[D\x0b\r", "ab ", entered},
        key_case{"Ctrl-W erases a word and its blanks", "궁이 궁삼  \x17\r", "궁이 ", entered},
        key_case{"Ctrl-W at a word's end", "one two\x17\x17x\r", "x", entered},
        key_case{"Tab is a blank", "a\tb\r", "a b", entered},
        key_case{"function keys, Insert, Page Up and Ctrl-arrows are ignored",
                 "a\x1b[15~b\x1b[2~c\x1b[5~d\x1b[1;5Ce\x1bOPf\x1b[A\r", "abcdef", entered},
        key_case{"Esc O before Hangul keeps the Hangul, with no error", "활\x1bO가나\r", "활가나",
                 entered},
        key_case{"a lone Esc keeps the key after it, Enter too", "\x1b\xeb\x82\x98\x1b\r", "나",
                 entered},
        key_case{"Ctrl-L changes nothing in the line", "ab\x0c\r", "ab", entered},
        key_case{"control characters are never inserted", std::string("a\x07\x00\x1c", 4) + "b\r",
                 "ab", entered},
        key_case{"bytes that are not UTF-8 end the line before them", "a\xff", "a",
                 line_editor::result::not_text},
        key_case{"C1 controls are dropped",
                 "\xc2\x85\xc2\x9c"
                 "x\r",
                 "x", entered},
        key_case{"a line feed is Enter", "ab\n", "ab", entered},
        key_case{"a paste is text: no editing keys in it",
                 "x\x1b[200~a\x15"
                 "b\tc\x7f\x1b[D\x1b[201~\x7f\r",
                 "xab ", entered},
        key_case{"an Enter in a paste ends the line", "\x1b[200~ab\r", "ab", entered}),
    [](const ::testing::TestParamInfo<key_case>& info) { return test_name(info.param.what); });

TEST(line_editor, leaves_what_follows_an_enter_for_the_next_line) {
    line_editor editor;
    editor.start({});
    line_editor::result outcome;
    const std::string keys = "a b\r\nc\rd";
    const std::size_t first = editor.feed(keys, outcome);
    EXPECT_EQ(outcome, entered);
    EXPECT_EQ(editor.text(), U"a b");
    EXPECT_EQ(first, 4u);

    editor.start({});
    const std::size_t second = editor.feed(keys.substr(first), outcome);
    EXPECT_EQ(outcome, entered);  // the LF of CR-LF is not an empty line
    EXPECT_EQ(editor.text(), U"c");
    EXPECT_EQ(first + second, 7u);
}

// A terminal as far as the editor drives it: printing with wrap and wide
// characters, CR, LF, cursor up/down/right, erase to the end of screen, and
// backspace as tmux has it: at a row's start it goes back to the end of the
// row before, where that row wrapped.
class virtual_terminal {
public:
    // `joins_sequences`: a character after a zero-width joiner joins its
    // cell, as tmux draws emoji ZWJ sequences; otherwise it takes its own.
    // `height`: rows in the window; the cursor cannot go above its top
    // once the text has scrolled.
    explicit virtual_terminal(int columns, bool joins_sequences = true, std::size_t height = 1000)
        : columns_(columns), joins_sequences_(joins_sequences), height_(height) {}

    // The first row still in the window, and the text of rows [from, to).
    std::size_t top() const { return lowest_ >= height_ ? lowest_ - height_ + 1 : 0; }
    std::size_t rows() const { return cells_.size(); }
    std::u32string row_text(std::size_t r) const {
        std::u32string text;
        if (r < cells_.size())
            for (const std::u32string& cell : cells_[r])
                if (cell != wide_tail) text += cell;
        return text;
    }
    std::size_t cursor_row() const { return row_; }
    // The row, and the column where the next character goes (== columns: at
    // the right edge, it wraps).
    std::pair<std::size_t, int> cursor() const { return {row_, col_ + (pending_ ? 1 : 0)}; }

    // The window is `columns` wide now and keeps its rows as they were, as
    // xterm does: each is cut at the new edge (a wide character cut in two
    // goes) or has room added, and the cursor stays on its row.
    void resize_keeping_rows(int columns) {
        for (std::vector<std::u32string>& r : cells_) {
            r.resize(static_cast<std::size_t>(columns));
            if (!r.empty() && test_width(r.back().empty() ? U' ' : r.back()[0]) == 2 &&
                r.back() != wide_tail)
                r.back().clear();
        }
        columns_ = columns;
        col_ = std::min(col_, columns_ - 1);
        pending_ = false;
    }
    // What the rows from `from` on show, and how much of it is before the cursor.
    std::u32string text_from(std::size_t from) const {
        std::u32string text;
        for (std::size_t r = from; r < cells_.size(); ++r) text += row_text(r);
        return text;
    }
    std::size_t chars_before_cursor_from(std::size_t from) const {
        std::size_t before = 0;
        for (std::size_t r = 0; r < from && r < cells_.size(); ++r) before += row_text(r).size();
        return chars_before_cursor() - before;
    }

    void write(const std::string& bytes) {
        const std::u32string text = u32(bytes);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (c == U'\x1b') {
                ASSERT_LT(i + 1, text.size());
                ASSERT_EQ(text[i + 1], U'[');
                std::size_t j = i + 2;
                int n = 0;
                while (text[j] >= U'0' && text[j] <= U'9')
                    n = n * 10 + static_cast<int>(text[j++] - U'0');
                control(text[j], n);
                i = j;
            } else if (c == U'\r') {
                col_ = 0;
                pending_ = false;
            } else if (c == U'\b') {
                if (pending_) {
                    pending_ = false;
                } else if (col_ > 0) {
                    --col_;
                } else if (row_ > top() && wrapped_[row_ - 1]) {
                    --row_;
                    col_ = columns_ - 1;
                }
            } else if (c == U'\n') {
                ++row_;
                lowest_ = std::max(lowest_, row_);
                pending_ = false;
            } else {
                print(c);
            }
        }
    }

    // The rows as text, a wide character once, and the cursor's place in it.
    std::u32string text() const {
        std::u32string all;
        for (const auto& row : cells_)
            for (const std::u32string& cell : row)
                if (cell != wide_tail) all += cell;
        return all;
    }
    std::size_t chars_before_cursor() const {
        std::size_t n = 0;
        for (std::size_t r = 0; r < cells_.size(); ++r)
            for (std::size_t c = 0; c < cells_[r].size(); ++c) {
                if (r > row_ || (r == row_ && static_cast<int>(c) >= col_ + (pending_ ? 1 : 0)))
                    return n;
                if (cells_[r][c] != wide_tail) n += cells_[r][c].size();
            }
        return n;
    }

private:
    inline static const std::u32string wide_tail = std::u32string(1, char32_t{0xFFFFFFFF});

    std::vector<std::u32string>& row(std::size_t r) {
        if (cells_.size() <= r) {
            cells_.resize(r + 1, std::vector<std::u32string>(static_cast<std::size_t>(columns_)));
            wrapped_.resize(r + 1);
        }
        return cells_[r];
    }

    void print(char32_t c) {
        const bool after_joiner = std::exchange(after_joiner_, c == 0x200D);
        const int w = after_joiner && joins_sequences_ ? 0 : test_width(c);
        if (w == 0) {  // joins the cell before the cursor, whatever is there
            const int col = pending_ ? col_ : col_ - 1;
            if (col >= 0 && row_ < cells_.size()) {
                std::u32string* cell = &cells_[row_][static_cast<std::size_t>(col)];
                if (*cell == wide_tail && col > 0)
                    cell = &cells_[row_][static_cast<std::size_t>(col) - 1];
                *cell += c;
            }
            return;
        }
        if (pending_ || col_ + w > columns_) {
            row(row_);
            wrapped_[row_] = true;
            ++row_;
            lowest_ = std::max(lowest_, row_);
            col_ = 0;
            pending_ = false;
        }
        // Written over, half of a wide character is blank.
        std::vector<std::u32string>& cells = row(row_);
        const auto at = static_cast<std::size_t>(col_);
        if (cells[at] == wide_tail) cells[at - 1] = U" ";
        if (w == 1 && at + 1 < cells.size() && cells[at + 1] == wide_tail) cells[at + 1] = U" ";
        cells[at] = std::u32string(1, c);
        if (w == 2) row(row_)[static_cast<std::size_t>(col_) + 1] = wide_tail;
        col_ += w;
        if (col_ == columns_) {
            col_ = columns_ - 1;
            pending_ = true;
        }
    }

    void control(char32_t final_char, int n) {
        pending_ = false;
        switch (final_char) {
            case U'A':
                row_ -= std::min<std::size_t>(row_ - top(), static_cast<std::size_t>(n));
                break;
            case U'B':  // stops at the window's bottom: only writing scrolls
                row_ = std::min(row_ + static_cast<std::size_t>(n), top() + height_ - 1);
                break;
            case U'C':
                col_ = std::min(col_ + n, columns_ - 1);
                break;
            case U'J':
                row(row_);
                std::fill(cells_[row_].begin() + col_, cells_[row_].end(), std::u32string());
                cells_.resize(row_ + 1);
                wrapped_.resize(row_ + 1);
                break;
            default:
                FAIL() << "unexpected sequence " << static_cast<char>(final_char);
        }
    }

    int columns_;
    bool joins_sequences_;
    std::size_t height_;
    std::size_t lowest_ = 0;
    bool after_joiner_ = false;
    std::vector<std::vector<std::u32string>> cells_;
    std::vector<bool> wrapped_;  // the row went on to the next by wrapping
    std::size_t row_ = 0;
    int col_ = 0;
    bool pending_ = false;
};

// Random typing and editing, 300 keys from `next_key(rng, step)`, fed to an
// editor (`plain` or not) and drawn, at each width and after each prefix
// length (a prefix of 궁 and blanks, so it ends anywhere in a row):
// `check(term, prefix, editor, columns)` after each draw, and `finished`
// after the line ends. Stops at the first failure, the keys typed so far in
// its trace.
template <typename NextKey, typename Check, typename Finished>
void random_edits(bool plain, std::initializer_list<int> widths,
                  std::initializer_list<std::size_t> prefix_lengths, std::mt19937& rng,
                  NextKey next_key, Check check, Finished finished) {
    for (const int columns : widths) {
        for (const std::size_t prefix_length : prefix_lengths) {
            SCOPED_TRACE("columns " + std::to_string(columns) + ", prefix " +
                         std::to_string(prefix_length));
            std::u32string prefix;
            for (std::size_t i = 0; i < prefix_length; ++i) prefix += i % 3 == 2 ? U' ' : U'궁';
            virtual_terminal term(columns);
            term.write(utf8(prefix));
            line_editor editor(plain);
            editor.start(prefix);
            std::string typed;
            for (int step = 0; step < 300; ++step) {
                line_editor::result outcome;
                const std::string& key = next_key(rng, step);
                typed += key;
                editor.feed(key, outcome);
                term.write(editor.draw(columns));
                SCOPED_TRACE(::testing::PrintToString(typed));
                check(term, prefix, editor, columns);
                if (::testing::Test::HasFailure()) return;
            }
            term.write(editor.finish(columns));
            finished(term, prefix, editor);
        }
    }
}

// Random typing and editing over prefixes that end anywhere in a row, at
// widths where wide characters wrap early: the screen always shows the
// prefix and the line, with the cursor on the character it edits.
TEST(line_editor, screen_shows_exactly_the_line_and_cursor) {
    const std::vector<std::string> keys = {"가",     "a",      " ",      "한",           "\x7f",
                                           "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F",       "\x1b[3~",
                                           "\x17",   "\x15",   "\x0b",   "나다라마바사", "xyz"};
    std::mt19937 rng(20);
    random_edits(
        /*plain=*/false, {7, 10, 11, 80}, {0, 3, 5, 6, 9, 10, 13}, rng,
        [&](std::mt19937& r, int) -> const std::string& { return keys[r() % keys.size()]; },
        [](const virtual_terminal& term, const std::u32string& prefix, const line_editor& editor,
           int) {
            ASSERT_EQ(utf8(term.text()), utf8(prefix + editor.text()));
            ASSERT_EQ(term.chars_before_cursor(), prefix.size() + editor.cursor());
        },
        [](const virtual_terminal& term, const std::u32string& prefix, const line_editor& editor) {
            EXPECT_EQ(utf8(term.text()), utf8(prefix + editor.text()));
        });
}

TEST(line_editor, draws_the_line_again_on_a_fresh_row) {
    line_editor editor;
    editor.start(U"궁수: ");
    line_editor::result outcome;
    editor.feed("홍길동\x1b[D", outcome);
    editor.draw(80);
    editor.lost_screen();
    virtual_terminal fresh(80);
    fresh.write(editor.draw(80));
    EXPECT_EQ(fresh.text(), U"궁수: 홍길동");
    EXPECT_EQ(fresh.chars_before_cursor(), 6u);
}

// Clusters of every kind among the keys: decomposed Hangul (하, 한), a base
// and its marks, emoji ZWJ sequences, a flag, wide and narrow characters;
// typed whole or a code point at a time, so clusters also grow in place.
const std::vector<std::string> cluster_keys = {
    "\xe1\x84\x92\xe1\x85\xa1",              // 하 as U+1112 U+1161
    "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab",  // 한 as three jamo
    "\xe1\x84\x92",                          // a leading jamo alone
    "\xe1\x85\xa1",                          // a vowel jamo, joining what is before
    "e\xcc\x81",                             // é as e U+0301
    "\xcc\x81",                              // a mark alone, joining what is before
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",  // 👨‍👩‍👧
    "\xf0\x9f\x98\x80",                                                          // 😀
    "가",
    "a",
    " ",
    "漢",
    "\x7f",
    "\x1b[D",
    "\x1b[C",
    "\x1b[H",
    "\x1b[F",
    "\x1b[3~",
    "\x17",
};

// The line as the screen must show it: a cluster with no base (a mark or
// a vowel jamo alone, or on a blank), which a terminal would put on whatever stands
// before it, by code point.
std::u32string as_shown(const std::u32string& text) {
    std::u32string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        // A blank is no base either: it is shown, and its marks by code point.
        const bool on_blank = text[i] == U' ' && end > i + 1;
        if (on_blank) shown += U' ';
        if (test_width(text[i]) == 0 || on_blank) {
            for (std::size_t j = on_blank ? i + 1 : i; j < end; ++j) {
                char form[16];
                std::snprintf(form, sizeof form, "<U+%04X>", static_cast<unsigned>(text[j]));
                shown += u32(form);
            }
        } else {
            shown += text.substr(i, end - i);
        }
        i = end;
    }
    return shown;
}

// After every key the screen model shows exactly the prefix and the
// stored line, with the cursor before the cluster it stands at.
void check_random_edits(int columns, bool joins_sequences, const std::vector<std::string>& keys,
                        std::uint32_t seed) {
    std::mt19937 rng(seed);
    const std::u32string prefix = U"궁수: 궁수: ";
    virtual_terminal term(columns, joins_sequences);
    term.write(utf8(prefix));
    line_editor editor;
    editor.start(prefix);
    std::string typed;  // the keys so far, to reproduce a failure
    for (int step = 0; step < 400; ++step) {
        line_editor::result outcome;
        const std::string& key = keys[rng() % keys.size()];
        typed += key;
        editor.feed(key, outcome);
        SCOPED_TRACE(::testing::PrintToString(typed));
        term.write(editor.draw(columns));
        ASSERT_EQ(utf8(term.text()), utf8(prefix + as_shown(editor.text()))) << "step " << step;
        ASSERT_EQ(term.chars_before_cursor(),
                  prefix.size() + as_shown(editor.text().substr(0, editor.cursor())).size())
            << "step " << step;
    }
}

TEST(line_editor, screen_shows_the_line_with_clusters_of_every_kind) {
    for (const int columns : {10, 11, 20, 37, 80}) {
        SCOPED_TRACE("columns " + std::to_string(columns));
        check_random_edits(columns, /*joins_sequences=*/true, cluster_keys, 18);
    }
}

TEST(line_editor, a_terminal_that_draws_zwj_sequences_wider_still_matches_on_a_row) {
    // Such a terminal gives 👨‍👩‍👧 six columns where the editor counts two:
    // the editor draws so that the screen still matches the line.
    check_random_edits(400, /*joins_sequences=*/false, cluster_keys, 29);
}

// In a window three rows high, lines grow far taller: the rows still in
// the window always show what the whole line would show there.
TEST(line_editor, a_line_taller_than_the_window_is_right_where_it_shows) {
    const std::u32string prefix = U"궁수: ";
    const std::vector<std::string> keys = {"가나다",           "abc ",     "\x7f",   "\x1b[D",
                                           "\x1b[C",           "\x1b[H",   "\x1b[F", "\x17",
                                           "\xf0\x9f\x98\x80", "e\xcc\x81"};
    for (const int columns : {10, 23}) {
        SCOPED_TRACE("columns " + std::to_string(columns));
        std::mt19937 rng(41);
        virtual_terminal term(columns, true, /*height=*/3);
        term.write(utf8(prefix));
        line_editor editor;
        editor.set_rows(3);
        editor.start(prefix);
        for (int step = 0; step < 300; ++step) {
            line_editor::result outcome;
            // Typing outweighs erasing, so the line keeps growing taller.
            editor.feed(keys[step % 3 == 0 ? rng() % keys.size() : rng() % 2], outcome);
            term.write(editor.draw(columns));
            virtual_terminal whole(columns);
            whole.write(utf8(prefix + as_shown(editor.text())));
            for (std::size_t r = term.top(); r < std::max(term.rows(), whole.rows()); ++r)
                ASSERT_EQ(utf8(term.row_text(r)), utf8(whole.row_text(r)))
                    << "step " << step << ", row " << r;
        }
        EXPECT_GT(term.rows(), 10u);
    }
}

// TERM=dumb: the plain editor writes and backspaces at the line's end only.
// A wide character that does not fit at a row's end leaves a cell there
// empty; erasing it, the editor backspaces over that cell too, so what is
// typed next stands where the terminal puts it after the line, as it shows
// a line typed without the erasure. Each row is compared, blanks at its end
// aside (a backspaced cell is blank), and the cursor too.
void expect_plain_screen_is_the_line(const virtual_terminal& term, const std::u32string& prefix,
                                     const std::u32string& text, int columns) {
    virtual_terminal whole(columns);
    whole.write(utf8(prefix + as_shown(text)));
    const auto trimmed = [](std::u32string row) {
        while (!row.empty() && row.back() == U' ') row.pop_back();
        return utf8(row);
    };
    for (std::size_t r = 0; r < std::max(term.rows(), whole.rows()); ++r)
        ASSERT_EQ(trimmed(term.row_text(r)), trimmed(whole.row_text(r))) << "row " << r;
    // At the right edge or at the next row's start, the next character
    // goes to the same place.
    const auto next_place = [columns](std::pair<std::size_t, int> at) {
        return at.second == columns ? std::pair<std::size_t, int>{at.first + 1, 0} : at;
    };
    EXPECT_EQ(next_place(term.cursor()), next_place(whole.cursor()));
}

TEST(line_editor, a_plain_line_erased_across_a_wrap_goes_on_where_the_terminal_puts_it) {
    {
        // 궁수: a가나다라마바 fills 19 of 20 columns; 사 wraps, leaving one.
        const std::u32string prefix = U"궁수: ";
        virtual_terminal term(20);
        term.write(utf8(prefix));
        line_editor editor(/*plain=*/true);
        editor.start(prefix);
        line_editor::result outcome;
        for (const char* keys : {"a가나다라마바사", "", "X"}) {
            editor.feed(keys, outcome);
            term.write(editor.draw(20));
        }
        EXPECT_EQ(editor.text(), U"a가나다라마바X");
        expect_plain_screen_is_the_line(term, prefix, editor.text(), 20);
    }
    const std::vector<std::string> keys = {"가", "a", " ", "나다", "\x7f", "\x17", "xyz", "漢"};
    std::mt19937 rng(7);
    random_edits(
        /*plain=*/true, {7, 10, 11, 20}, {0, 3, 5, 6}, rng,
        // Typing outweighs erasing, so the line reaches over rows.
        [&](std::mt19937& r, int step) -> const std::string& {
            return keys[step % 3 == 0 ? r() % keys.size() : r() % 2];
        },
        [](const virtual_terminal& term, const std::u32string& prefix, const line_editor& editor,
           int columns) { expect_plain_screen_is_the_line(term, prefix, editor.text(), columns); },
        [](const virtual_terminal&, const std::u32string&, const line_editor&) {});
}

// A long token typed a key at a time and drawn after each: every draw
// measures only what changed since the last, so drawing a line costs in
// proportion to it, not to its length squared.
TEST(line_display, measures_again_only_what_changed) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "with cursor moves");
        constexpr std::size_t count = 3000;
        line_buffer line;
        line_display display(plain);
        display.start(U"궁수: ");
        const auto draw = [&] {
            display.draw(line.text(), line.cursor(), line.take_changed_from(), 80);
        };
        for (std::size_t i = 0; i < count; ++i) {
            line.insert(U'가');
            draw();
        }
        // Each key: its cluster, the one before it (which it might have
        // joined), and at first the prompt.
        EXPECT_LE(display.measured(), 2 * count + 4);
        const std::size_t before = display.measured();
        line.backspace();
        draw();
        EXPECT_LE(display.measured() - before, 2u);
    }
}

TEST(line_editor, moves_and_erases_whole_clusters) {
    line_editor editor;
    editor.start({});
    line_editor::result outcome;
    // NFD 하, then Backspace: nothing of it is left (the screen showed it whole).
    editor.feed("\xe1\x84\x92\xe1\x85\xa1\x7f", outcome);
    EXPECT_EQ(editor.text(), U"");
    // cafe + U+0301, Backspace: the é goes whole.
    editor.feed("cafe\xcc\x81\x7f", outcome);
    EXPECT_EQ(editor.text(), U"caf");
    // Left over a ZWJ sequence, then an insert: it lands before the whole sequence.
    editor.feed("\x1b[F\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\x1b[DX", outcome);
    EXPECT_EQ(editor.text(), U"cafX\U0001F468\u200D\U0001F469");
    // Delete takes a flag's two regional indicators at once.
    editor.feed("\x1b[H\xf0\x9f\x87\xb0\xf0\x9f\x87\xb7\x1b[H\x1b[3~", outcome);
    EXPECT_EQ(editor.text(), U"cafX\U0001F468\u200D\U0001F469");
}

// Keys that stand for signals are results of their own, unless pasted:
// bytes fed in the pieces given, with the user's keys for the signals.
struct signal_case {
    const char* what;
    line_editor::signal_keys keys;
    std::vector<std::string> pieces;
    std::string line;  // UTF-8
    line_editor::result outcome;
    std::string left;  // what the editor did not take
    bool in_paste;
};

void PrintTo(const signal_case& c, std::ostream* os) { *os << c.what; }

class line_editor_signal_keys : public ::testing::TestWithParam<signal_case> {};

TEST_P(line_editor_signal_keys, end_the_feed_only_where_typed) {
    const signal_case& c = GetParam();
    line_editor editor;
    editor.set_signal_keys(c.keys);
    editor.start({});
    line_editor::result outcome = line_editor::result::editing;
    std::string pending;
    for (const std::string& piece : c.pieces) {
        if (outcome != line_editor::result::editing) break;
        pending += piece;
        pending.erase(0, editor.feed(pending, outcome));
    }
    EXPECT_EQ(utf8(editor.text()), c.line);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(pending, c.left);
    EXPECT_EQ(editor.in_paste(), c.in_paste);
}

const line_editor::signal_keys usual_keys{0x03, 0x1c, 0x1a};
const line_editor::signal_keys ctrl_x_interrupts{0x18, -1, -1};
const line_editor::signal_keys no_keys{};
const auto editing = line_editor::result::editing;

using pieces = std::vector<std::string>;
const auto interrupted = line_editor::result::interrupted;

INSTANTIATE_TEST_SUITE_P(
    keys, line_editor_signal_keys,
    ::testing::Values(signal_case{"a typed Ctrl-C", usual_keys, pieces{"ab\003cd"}, "ab",
                                  interrupted, "cd", false},
                      signal_case{"a typed Ctrl-backslash", usual_keys, pieces{"\034"}, "",
                                  line_editor::result::quit, "", false},
                      signal_case{"a typed Ctrl-Z", usual_keys, pieces{"a\032"}, "a",
                                  line_editor::result::suspended, "", false},
                      signal_case{"pasted, each is text and dropped as controls are", usual_keys,
                                  pieces{"\033[200~a\003b\032c\034d\033[201~"}, "abcd", editing, "",
                                  false},
                      signal_case{"a paste cut anywhere, the typed key after it", usual_keys,
                                  pieces{"\033[20", "0~a", "\003b\033", "[201", "~\003"}, "ab",
                                  interrupted, "", false},
                      signal_case{"a paste not ended yet", usual_keys, pieces{"\033[200~a\003"},
                                  "a", editing, "", true},
                      signal_case{"an Enter in a paste leaves the paste going on", usual_keys,
                                  pieces{"\033[200~a\rb"}, "a", entered, "b", true},
                      signal_case{"the user's own keys (stty intr ^X)", ctrl_x_interrupts,
                                  pieces{"a\003b\030"}, "ab", interrupted, "", false},
                      signal_case{"no signals of keys (stty -isig)", no_keys,
                                  pieces{"a\003\032\034b"}, "ab", editing, "", false}),
    [](const ::testing::TestParamInfo<signal_case>& info) { return test_name(info.param.what); });

// A resize the terminal may or may not rewrap its rows for: drawn for a
// terminal that keeps them (xterm), the line is whole on rows of its own
// below all it was on, with the cursor in its place, and no row above it
// is written over; it edits on from there.
TEST(line_editor, after_a_resize_the_line_is_whole_on_fresh_rows) {
    const std::u32string prompt = U"궁수: ";
    const std::u32string text = U"가나다라마바사아자차카타파하 가나다라마바사아자차카타파하 ";
    for (const auto& [from, to] : {std::pair{30, 20}, {20, 31}, {41, 13}, {13, 40}, {30, 30}}) {
        for (const std::size_t lefts : {0, 10, 31}) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " columns, " +
                         std::to_string(lefts) + " to the left");
            virtual_terminal term(from);
            term.write("above\r\n");
            term.write(utf8(prompt));
            line_editor editor;
            editor.start(prompt);
            line_editor::result outcome;
            std::string keys = utf8(text);
            for (std::size_t i = 0; i < lefts; ++i) keys += "\x1b[D";
            editor.feed(keys, outcome);
            term.write(editor.draw(from));
            term.resize_keeping_rows(to);
            term.write(editor.resized(to));
            term.write(editor.draw(to));
            editor.feed("X", outcome);
            term.write(editor.draw(to));
            EXPECT_EQ(term.row_text(0), U"above");
            std::size_t start = term.rows();
            while (start > 1 && term.row_text(start - 1).rfind(prompt, 0) != 0) --start;
            ASSERT_GT(start, 1u) << "no row starts the line";
            const std::size_t first = start - 1;
            EXPECT_EQ(utf8(term.text_from(first)), utf8(prompt + editor.text()));
            EXPECT_EQ(term.chars_before_cursor_from(first), prompt.size() + editor.cursor());
        }
    }
}

}  // namespace
