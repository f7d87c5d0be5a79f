#include "terminal/line_display.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "terminal/line_buffer.h"
#include "text/utf8_codecvt.h"

namespace {

void append(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(encode_utf8(c, bytes)));
}

void move_rows(std::string& out, std::size_t from, std::size_t to) {
    if (to < from) out += "\x1b[" + std::to_string(from - to) + "A";
    if (to > from) out += "\x1b[" + std::to_string(to - from) + "B";
}

void move_to_column(std::string& out, int col) {
    out += '\r';
    if (col > 0) out += "\x1b[" + std::to_string(col) + "C";
}

}  // namespace

void line_display::start(std::u32string prefix) {
    prefix_ = std::move(prefix);
    fresh_row_ = false;
    redraw_text_ = false;
    cursor_row_ = unknown_row;
}

line_display::position line_display::advance(position p, char32_t c, int columns) const {
    const int w = width_(c);
    if (w <= 0) return p;
    p = cell_of(p, c, columns);
    p.col += w;
    return p;
}

// Where `c` is drawn when the cursor is at `after`: a character that does
// not fit in what is left of the row goes to the start of the next.
line_display::position line_display::cell_of(position after, char32_t c, int columns) const {
    const int w = std::max(width_(c), 0);
    if (after.col + w > columns || after.col >= columns) return {after.row + 1, 0};
    return after;
}

std::string line_display::draw(const std::u32string& text, std::size_t cursor_index,
                               std::size_t changed_from, int columns) {
    if (std::exchange(redraw_text_, false)) changed_from = 0;
    const std::size_t length = prefix_.size() + text.size();
    const std::size_t cursor = prefix_.size() + cursor_index;
    const bool changed = changed_from != line_buffer::no_change;
    // The first character to write: where the screen went stale, or
    // everything from the prefix on when the screen is lost.
    std::size_t from = fresh_row_ ? 0 : changed ? prefix_.size() + changed_from : length;

    // Positions after each character, from the prefix's first row.
    std::vector<position> after(length + 1);
    for (std::size_t i = 0; i < length; ++i) after[i + 1] = advance(after[i], at(text, i), columns);
    if (cursor_row_ == unknown_row) cursor_row_ = after[prefix_.size()].row;
    // A cursor left at the right edge cannot be moved back there: write the
    // character before that edge again instead.
    const bool cursor_at_edge = cursor == length && after[length].col >= columns;
    const bool redraw = fresh_row_ || changed || cursor_at_edge;
    if (redraw && from > 0 && after[from].col >= columns) --from;

    std::string out;
    std::size_t row = cursor_row_;
    if (redraw) {
        if (!fresh_row_) {
            move_rows(out, row, after[from].row);
            move_to_column(out, after[from].col);
        }
        out += "\x1b[J";
        for (std::size_t i = from; i < length; ++i) append(out, at(text, i));
        row = after[length].row;
    }
    if (!(redraw && cursor == length)) {
        const position target =
            cursor == length ? after[length] : cell_of(after[cursor], at(text, cursor), columns);
        move_rows(out, row, target.row);
        move_to_column(out, std::min(target.col, columns - 1));
        row = target.row;
    }
    cursor_row_ = row;
    fresh_row_ = false;
    return out;
}

void line_display::resized(const std::u32string& text, std::size_t cursor_index, int columns) {
    // The terminal rewrapped the rows; the cursor stayed with its character.
    position p;
    const std::size_t cursor = prefix_.size() + cursor_index;
    for (std::size_t i = 0; i < cursor; ++i) p = advance(p, at(text, i), columns);
    if (cursor < prefix_.size() + text.size()) p = cell_of(p, at(text, cursor), columns);
    cursor_row_ = p.row;
    redraw_text_ = true;
}

void line_display::lost_screen() {
    fresh_row_ = true;
    cursor_row_ = 0;
}
