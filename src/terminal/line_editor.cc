#include "terminal/line_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/name_ctype.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr unsigned char escape = 0x1B;
// A CSI sequence longer than this is taken as garbage and dropped.
constexpr std::size_t longest_sequence = 64;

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

void line_editor::start(std::u32string prefix) {
    prefix_ = std::move(prefix);
    text_.clear();
    cursor_ = 0;
    dirty_ = clean;
    fresh_row_ = false;
    in_paste_ = false;
    // The terminal's cursor is after the prefix: its row is found when drawing.
    cursor_row_ = clean;
}

std::size_t line_editor::feed(std::string_view bytes, result& outcome) {
    outcome = result::editing;
    std::size_t used = 0;
    while (used < bytes.size() && outcome == result::editing) {
        const std::size_t n = take_key(bytes.substr(used), outcome);
        if (n == 0) break;  // an unfinished key
        used += n;
    }
    return used;
}

std::size_t line_editor::take_key(std::string_view bytes, result& outcome) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    const bool was_after_cr = std::exchange(after_cr_, false);
    if (b == escape) return take_escape(bytes);
    if (b == '\n' && was_after_cr) return 1;
    if (b < 0x20 || b == 0x7F) {
        control(b, outcome);
        return 1;
    }
    int length = 0;
    char32_t c = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (decode_utf8(p, p + bytes.size(), length, c)) {
        case utf8_step::need_more:
            return 0;
        case utf8_step::bad:
            return 1;  // not text: dropped
        case utf8_step::done:
            break;
    }
    if (c >= 0x80 && c < 0xA0) return static_cast<std::size_t>(length);  // C1 controls
    insert(c);
    return static_cast<std::size_t>(length);
}

// ESC [ ... final (CSI), ESC O x (SS3), or ESC and a key (Alt): consumed
// whole; the few that edit are applied, every other one ignored.
std::size_t line_editor::take_escape(std::string_view bytes, bool apply) {
    if (bytes.size() < 2) return 0;
    const char second = bytes[1];
    if (second == '[') {
        std::size_t i = 2;
        while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) ++i;
        if (i == bytes.size()) return bytes.size() >= longest_sequence ? bytes.size() : 0;
        if (bytes[i] < 0x40 || bytes[i] > 0x7E) return i;  // broken off: drop what came
        if (apply) csi(bytes.substr(2, i - 2), bytes[i]);
        return i + 1;
    }
    if (second == 'O') {
        if (bytes.size() < 3) return 0;
        if (apply && !in_paste_) csi({}, bytes[2]);
        return 3;
    }
    if (static_cast<unsigned char>(second) == escape) {  // Alt and an escape sequence
        const std::size_t rest = take_escape(bytes.substr(1), /*apply=*/false);
        return rest == 0 ? 0 : rest + 1;
    }
    // Alt and one character.
    int length = 1;
    char32_t c = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 1;
    if (decode_utf8(p, p + bytes.size() - 1, length, c) == utf8_step::need_more) return 0;
    return 1 + static_cast<std::size_t>(std::max(length, 1));
}

void line_editor::csi(std::string_view params, char final_byte) {
    if (final_byte == '~' && (params == "200" || params == "201")) {
        in_paste_ = params == "200";
        return;
    }
    if (in_paste_) return;
    // Keys with modifiers (1;5C and the like) are not ours.
    if (params.find_first_not_of("0123456789") != std::string_view::npos) return;
    const bool plain = params.empty() || params == "1";
    switch (final_byte) {
        case 'C':
            if (plain && cursor_ < text_.size()) ++cursor_;
            break;
        case 'D':
            if (plain && cursor_ > 0) --cursor_;
            break;
        case 'H':
            if (plain) move_to(0);
            break;
        case 'F':
            if (plain) move_to(text_.size());
            break;
        case '~':
            if (params == "1" || params == "7") move_to(0);
            if (params == "4" || params == "8") move_to(text_.size());
            if (params == "3") erase(cursor_, std::min(cursor_ + 1, text_.size()));
            break;
        default:
            break;
    }
}

void line_editor::control(unsigned char c, result& outcome) {
    if (c == '\r' || c == '\n') {
        after_cr_ = c == '\r';
        outcome = result::entered;
        return;
    }
    if (c == '\t') {  // separates names like a blank
        insert(U' ');
        return;
    }
    if (in_paste_) return;  // pasted text is text: no editing keys in it
    switch (c) {
        case 0x01:  // Ctrl-A
            move_to(0);
            break;
        case 0x02:  // Ctrl-B
            if (cursor_ > 0) --cursor_;
            break;
        case 0x04:  // Ctrl-D
            if (text_.empty()) {
                outcome = result::ended;
            } else {
                erase(cursor_, std::min(cursor_ + 1, text_.size()));
            }
            break;
        case 0x05:  // Ctrl-E
            move_to(text_.size());
            break;
        case 0x06:  // Ctrl-F
            if (cursor_ < text_.size()) ++cursor_;
            break;
        case 0x08:  // Ctrl-H
        case 0x7F:  // Backspace
            if (cursor_ > 0) erase(cursor_ - 1, cursor_);
            break;
        case 0x0B:  // Ctrl-K
            erase(cursor_, text_.size());
            break;
        case 0x15:  // Ctrl-U
            erase(0, cursor_);
            break;
        case 0x17: {  // Ctrl-W: the word before the cursor, and the blanks after it
            std::size_t from = cursor_;
            while (from > 0 && is_name_separator(static_cast<wchar_t>(text_[from - 1]))) --from;
            while (from > 0 && !is_name_separator(static_cast<wchar_t>(text_[from - 1]))) --from;
            erase(from, cursor_);
            break;
        }
        default:
            break;  // no control character is ever inserted
    }
}

void line_editor::insert(char32_t c) {
    text_.insert(cursor_, 1, c);
    dirty_ = std::min(dirty_, cursor_);
    ++cursor_;
}

void line_editor::erase(std::size_t from, std::size_t to) {
    if (from >= to) return;
    text_.erase(from, to - from);
    dirty_ = std::min(dirty_, from);
    cursor_ = from;
}

line_editor::position line_editor::advance(position p, char32_t c, int columns) const {
    const int w = width_(c);
    if (w <= 0) return p;
    p = cell_of(p, c, columns);
    p.col += w;
    return p;
}

// Where `c` is drawn when the cursor is at `after`: a character that does
// not fit in what is left of the row goes to the start of the next.
line_editor::position line_editor::cell_of(position after, char32_t c, int columns) const {
    const int w = std::max(width_(c), 0);
    if (after.col + w > columns || after.col >= columns) return {after.row + 1, 0};
    return after;
}

std::string line_editor::draw(int columns) {
    const std::size_t length = prefix_.size() + text_.size();
    const std::size_t cursor = prefix_.size() + cursor_;
    // The first character to write: where the screen went stale, or
    // everything from the prefix on when the screen is lost.
    std::size_t from = fresh_row_ ? 0 : dirty_ == clean ? length : prefix_.size() + dirty_;

    // Positions after each character, from the prefix's first row.
    std::vector<position> after(length + 1);
    for (std::size_t i = 0; i < length; ++i) after[i + 1] = advance(after[i], at(i), columns);
    if (cursor_row_ == clean) cursor_row_ = after[prefix_.size()].row;
    // A cursor left at the right edge cannot be moved back there: write the
    // character before that edge again instead.
    const bool cursor_at_edge = cursor == length && after[length].col >= columns;
    const bool redraw = fresh_row_ || dirty_ != clean || cursor_at_edge;
    if (redraw && from > 0 && after[from].col >= columns) --from;

    std::string out;
    std::size_t row = cursor_row_;
    if (redraw) {
        if (!fresh_row_) {
            move_rows(out, row, after[from].row);
            move_to_column(out, after[from].col);
        }
        out += "\x1b[J";
        for (std::size_t i = from; i < length; ++i) append(out, at(i));
        row = after[length].row;
    }
    if (!(redraw && cursor == length)) {
        const position target =
            cursor == length ? after[length] : cell_of(after[cursor], at(cursor), columns);
        move_rows(out, row, target.row);
        move_to_column(out, std::min(target.col, columns - 1));
        row = target.row;
    }
    cursor_row_ = row;
    dirty_ = clean;
    fresh_row_ = false;
    return out;
}

void line_editor::resized(int columns) {
    // The terminal rewrapped the rows; the cursor stayed with its character.
    position p;
    const std::size_t cursor = prefix_.size() + cursor_;
    for (std::size_t i = 0; i < cursor; ++i) p = advance(p, at(i), columns);
    if (cursor < prefix_.size() + text_.size()) p = cell_of(p, at(cursor), columns);
    cursor_row_ = p.row;
    dirty_ = 0;
}

void line_editor::lost_screen() {
    fresh_row_ = true;
    cursor_row_ = 0;
}

std::string line_editor::finish(int columns) {
    cursor_ = text_.size();
    return draw(columns) + "\r\n";
}
