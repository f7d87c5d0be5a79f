#include "terminal/line_display.h"

#include <algorithm>
#include <utility>

#include "terminal/line_buffer.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr std::size_t in_prefix = std::string::npos;

void append(std::string& out, const std::u32string& shown) {
    for (const char32_t c : shown) {
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(encode_utf8(c, bytes)));
    }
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

// Appends the clusters of `text` as units, with where each starts.
void line_display::add_clusters(const std::u32string& text, bool index_them, layout& l) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        const std::size_t index = index_them ? i : in_prefix;
        bool first = true;
        for (cluster_look& cell : cells_of(std::u32string_view(text).substr(i, end - i))) {
            l.units.push_back(std::move(cell));
            l.text_index.push_back(index);
            l.continues.push_back(!first);
            first = false;
        }
        i = end;
    }
}

std::size_t line_display::layout::unit_at(std::size_t text_pos) const {
    // The first unit of the cluster that holds text[text_pos], or the end.
    std::size_t u = prefix_units;
    while (u + 1 < units.size() && text_index[u + 1] <= text_pos) ++u;
    if (u >= units.size() || text_index[u] > text_pos) return units.size();
    while (continues[u]) --u;
    return u;
}

void line_display::start(std::u32string prefix, bool prefix_shown) {
    prefix_ = std::move(prefix);
    opaque_columns_ = 0;
    fresh_row_ = !prefix_shown;
    clear_screen_ = false;
    redraw_all_ = false;
    cursor_row_ = prefix_shown ? unknown_row : 0;
    drawn_.clear();
}

void line_display::start_after(int columns) {
    start({});
    opaque_columns_ = columns;
}

line_display::position line_display::advance(position p, int width, int columns) {
    p = cell_of(p, width, columns);
    p.col += width;
    return p;
}

// Where a cluster of `width` is drawn when the cursor is at `after`: one
// that does not fit in what is left of the row goes to the start of the next.
line_display::position line_display::cell_of(position after, int width, int columns) {
    if (after.col + width > columns || after.col >= columns) return {after.row + 1, 0};
    return after;
}

line_display::layout line_display::lay_out(const std::u32string& text, int columns) const {
    layout l;
    add_clusters(prefix_, false, l);
    l.prefix_units = l.units.size();
    add_clusters(text, true, l);
    l.after.resize(l.units.size() + 1);
    l.after[0] = {static_cast<std::size_t>(opaque_columns_ / std::max(columns, 1)),
                  opaque_columns_ % std::max(columns, 1)};
    for (std::size_t u = 0; u < l.units.size(); ++u) {
        l.after[u + 1] = advance(l.after[u], l.units[u].columns, columns);
        if (u >= l.prefix_units && !l.units[u].certain) l.certain = false;
    }
    return l;
}

std::string line_display::draw(const std::u32string& text, std::size_t cursor_index,
                               std::size_t changed_from, int columns) {
    if (plain_) return draw_plain(text);
    const layout l = lay_out(text, columns);
    const std::size_t n = l.units.size();
    const std::size_t input_start = l.prefix_units;
    const std::size_t cursor = cursor_index == text.size() ? n : l.unit_at(cursor_index);
    const bool redraw_all = std::exchange(redraw_all_, false);
    if (redraw_all) changed_from = 0;
    bool changed = changed_from != line_buffer::no_change;
    // Where terminals may disagree on a width, every change is drawn from
    // the start of the input, and the cursor is placed by writing the text
    // before it: the terminal's own drawing then puts it right.
    if (changed && !l.certain) changed_from = 0;
    // The first unit to write: where the screen went stale, or everything
    // from the prefix on when the screen is lost.
    std::size_t from = fresh_row_ || redraw_all ? 0 : changed ? l.unit_at(changed_from) : n;
    if (cursor_row_ == unknown_row) cursor_row_ = lowest_row_ = l.after[input_start].row;
    // Rows that have scrolled out of the window cannot be reached again.
    // Asked again after writing: writing may scroll the window on.
    const auto window = static_cast<std::size_t>(rows_);
    const auto reach = [&] { return lowest_row_ >= window ? lowest_row_ - (window - 1) : 0; };
    const auto row_of = [&](std::size_t u) {
        return u < n ? cell_of(l.after[u], l.units[u].columns, columns).row : l.after[n].row;
    };
    const auto first_reachable = [&](std::size_t u) {
        while (u < n && row_of(u) < reach()) ++u;
        return u;
    };
    // A cursor left at the right edge cannot be moved back there: write the
    // cluster before that edge again instead.
    const bool cursor_at_edge = cursor == n && l.after[n].col >= columns;
    const bool redraw = fresh_row_ || changed || cursor_at_edge;
    if (redraw && from > 0 && l.after[from].col >= columns) --from;
    if (!fresh_row_ && l.after[from].row < reach()) from = first_reachable(from);

    std::string out;
    if (std::exchange(clear_screen_, false)) out += "\x1b[H\x1b[2J";
    // Drawn fresh, the row starts with what something else wrote there.
    if (fresh_row_ && opaque_columns_ > 0) {
        move_to_column(out, l.after[0].col);
        if (l.after[0].row > 0) move_rows(out, 0, l.after[0].row);
    }
    std::size_t row = cursor_row_;
    // To where unit `unit` is written; a unit whose row has scrolled away
    // is reached only at the start of its cell's row.
    const auto go_to = [&](std::size_t unit) {
        position p = l.after[unit];
        if (p.row < reach()) p = {std::max(row_of(unit), reach()), 0};
        move_rows(out, row, p.row);
        move_to_column(out, p.col);
        row = p.row;
    };
    const auto write = [&](std::size_t begin, std::size_t end) {
        if (begin == end) return;
        for (std::size_t u = begin; u < end; ++u) append(out, l.units[u].shown);
        row = l.after[end].row;
        lowest_row_ = std::max(lowest_row_, row);
    };
    if (redraw) {
        if (!fresh_row_) go_to(from);
        out += "\x1b[J";
        write(from, n);
    }
    if (!(redraw && cursor == n)) {
        if (l.certain || cursor < input_start) {
            position target = cursor == n
                                  ? l.after[n]
                                  : cell_of(l.after[cursor], l.units[cursor].columns, columns);
            // A cursor in the rows out of reach waits at the window's top.
            if (target.row < reach()) target = {reach(), 0};
            move_rows(out, row, target.row);
            move_to_column(out, std::min(target.col, columns - 1));
            row = target.row;
        } else {
            std::size_t begin = input_start;
            if (begin > 0 && l.after[begin].col >= columns) --begin;
            if (l.after[begin].row < reach()) begin = first_reachable(begin);
            go_to(std::min(begin, cursor));
            if (begin < cursor) write(begin, cursor);
        }
    }
    cursor_row_ = row;
    fresh_row_ = false;
    return out;
}

std::string line_display::leave(const std::u32string& text, std::size_t cursor_index, int columns) {
    std::string out;
    if (!plain_) {
        // The rows below the cursor as drawn, and as rewrapped to `columns`:
        // moving down the more of the two passes the line either way.
        std::size_t below = 0;
        if (cursor_row_ != unknown_row && lowest_row_ > cursor_row_)
            below = lowest_row_ - cursor_row_;
        const layout l = lay_out(text, columns);
        const std::size_t n = l.units.size();
        const std::size_t cursor = cursor_index == text.size() ? n : l.unit_at(cursor_index);
        position p = l.after[cursor];
        if (cursor < n) p = cell_of(p, l.units[cursor].columns, columns);
        if (l.after[n].row > p.row) below = std::max(below, l.after[n].row - p.row);
        if (below > 0) move_rows(out, 0, below);
    }
    out += "\r\n";
    lost_screen();
    return out;
}

void line_display::lost_screen() {
    fresh_row_ = true;
    cursor_row_ = 0;
    lowest_row_ = 0;
    drawn_.clear();
}

void line_display::repaint() {
    clear_screen_ = true;
    lost_screen();
    // A cleared screen has no row written by anything else.
    if (plain_) opaque_columns_ = 0;
}

std::string line_display::draw_plain(const std::u32string& text) {
    std::string out;
    if (std::exchange(clear_screen_, false)) out += "\r\n";  // no cursor to clear with
    if (std::exchange(fresh_row_, false)) {
        for (std::size_t i = 0; i < prefix_.size();) {
            const std::size_t end = cluster_end(prefix_, i);
            append(out, look_of(std::u32string_view(prefix_).substr(i, end - i)).shown);
            i = end;
        }
    }
    std::vector<cluster_look> now;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        now.push_back(look_of(std::u32string_view(text).substr(i, end - i)));
        i = end;
    }
    std::size_t same = 0;
    while (same < now.size() && same < drawn_.size() && now[same].shown == drawn_[same].shown)
        ++same;
    for (std::size_t k = drawn_.size(); k-- > same;)
        for (int c = 0; c < drawn_[k].columns; ++c) out += "\b \b";
    for (std::size_t k = same; k < now.size(); ++k) append(out, now[k].shown);
    drawn_ = std::move(now);
    return out;
}
