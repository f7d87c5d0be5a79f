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

// Appends the clusters of `text` from index `from` as units, with where each starts.
void line_display::add_clusters(const std::u32string& text, std::size_t from, bool index_them,
                                layout& l) {
    for (std::size_t i = from; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        const std::size_t index = index_them ? i : in_prefix;
        for (cluster_look& cell : cells_of(std::u32string_view(text).substr(i, end - i))) {
            l.units.push_back(std::move(cell));
            l.text_index.push_back(index);
        }
        i = end;
    }
}

std::size_t line_display::layout::unit_at(std::size_t text_pos) const {
    // The text's units start at index 0 in order, a cluster's cells with
    // its start: the last cluster starting at or before text_pos holds it.
    const auto first = text_index.begin() + static_cast<std::ptrdiff_t>(prefix_units);
    const auto after = std::upper_bound(first, text_index.end(), text_pos);
    if (after == first) return units.size();
    return static_cast<std::size_t>(std::lower_bound(first, after, *(after - 1)) -
                                    text_index.begin());
}

void line_display::start(std::u32string prefix, bool prefix_shown) {
    prefix_ = std::move(prefix);
    fresh_row_ = !prefix_shown;
    clear_screen_ = false;
    redraw_all_ = false;
    cursor_row_ = prefix_shown ? unknown_row : 0;
    laid_out_columns_ = 0;
    shown_units_ = 0;
    measured_ = 0;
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

std::size_t line_display::stale_from(std::size_t changed_from, int columns) const {
    if (laid_out_columns_ != columns) return 0;  // every position moves
    if (changed_from == line_buffer::no_change) return layout_.units.size();
    return layout_.unit_at(changed_from);
}

// What comes before a change stays as it was measured: the clusters
// before it, and the positions they reach.
void line_display::lay_out(const std::u32string& text, std::size_t from, int columns) {
    layout& l = layout_;
    std::size_t text_from = 0;
    if (laid_out_columns_ != columns) {
        l = layout{};
        add_clusters(prefix_, 0, false, l);
        l.prefix_units = l.units.size();
        l.after.assign(1, position{});
        from = 0;
    } else {
        if (from >= l.units.size() && laid_out_length_ == text.size()) return;
        from = std::clamp(from, l.prefix_units, l.units.size());
        text_from = from < l.units.size() ? l.text_index[from] : laid_out_length_;
        for (std::size_t u = from; u < l.units.size(); ++u)
            if (!l.units[u].certain) --l.uncertain;
        l.units.resize(from);
        l.text_index.resize(from);
    }
    add_clusters(text, text_from, true, l);
    l.after.resize(l.units.size() + 1);
    for (std::size_t u = from; u < l.units.size(); ++u) {
        l.after[u + 1] = advance(l.after[u], l.units[u].columns, columns);
        if (u >= l.prefix_units && !l.units[u].certain) ++l.uncertain;
    }
    measured_ += l.units.size() - from;
    laid_out_columns_ = columns;
    laid_out_length_ = text.size();
}

std::string line_display::draw(const std::u32string& text, std::size_t cursor_index,
                               std::size_t changed_from, int columns) {
    if (plain_) return draw_plain(text, changed_from, columns);
    lay_out(text, stale_from(changed_from, columns), columns);
    const layout& l = layout_;
    const std::size_t n = l.units.size();
    const std::size_t input_start = l.prefix_units;
    const std::size_t cursor = cursor_index == text.size() ? n : l.unit_at(cursor_index);
    const bool redraw_all = std::exchange(redraw_all_, false);
    if (redraw_all) changed_from = 0;
    bool changed = changed_from != line_buffer::no_change;
    // Where terminals may disagree on a width, every change is drawn from
    // the start of the input, and the cursor is placed by writing the text
    // before it: the terminal's own drawing then puts it right.
    if (changed && !l.certain()) changed_from = 0;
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
        if (l.certain() || cursor < input_start) {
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
        lay_out(text, stale_from(line_buffer::no_change, columns), columns);
        const layout& l = layout_;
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
    shown_units_ = 0;
}

void line_display::repaint() {
    clear_screen_ = true;
    lost_screen();
}

// Only backspaces go back. A wide cluster that did not fit at a row's end
// left cells there empty and went to the next row: going back over it, the
// cursor goes back over those cells too (to the previous row, where the
// terminal lets a backspace wrap back), so what is typed next lands where
// the terminal puts it after the cluster before.
std::string line_display::draw_plain(const std::u32string& text, std::size_t changed_from,
                                     int columns) {
    std::string out;
    if (std::exchange(clear_screen_, false)) out += "\r\n";  // no cursor to clear with
    const bool fresh = std::exchange(fresh_row_, false);
    // The text's units the screen shows, from the first that may change:
    // kept aside to erase what changed.
    const bool laid_out = laid_out_columns_ > 0;
    const std::size_t old_prefix = laid_out ? layout_.prefix_units : 0;
    const std::size_t from = laid_out ? stale_from(changed_from, columns) : 0;
    const std::size_t kept = std::min(std::max(from, old_prefix) - old_prefix, shown_units_);
    const std::vector<cluster_look> shown(
        layout_.units.begin() + static_cast<std::ptrdiff_t>(old_prefix + kept),
        layout_.units.begin() + static_cast<std::ptrdiff_t>(old_prefix + shown_units_));
    lay_out(text, old_prefix + kept, columns);
    const layout& l = layout_;
    const std::size_t p = l.prefix_units;
    if (fresh)
        for (std::size_t u = 0; u < p; ++u) append(out, l.units[u].shown);
    std::size_t same = kept;
    while (same < shown_units_ && p + same < l.units.size() &&
           l.units[p + same].shown == shown[same - kept].shown)
        ++same;
    // Where the units to erase stand: after the ones that stay, wrapped at
    // the present width (a terminal rewraps what it shows when resized).
    std::vector<position> before_each{l.after[p + same]};
    for (std::size_t t = same; t < shown_units_; ++t)
        before_each.push_back(advance(before_each.back(), shown[t - kept].columns, columns));
    for (std::size_t t = shown_units_; t-- > same;) {
        const cluster_look& gone = shown[t - kept];
        for (int c = 0; c < gone.columns; ++c) out += "\b \b";
        const position before = before_each[t - same];
        if (cell_of(before, gone.columns, columns).row > before.row && before.col < columns)
            out.append(static_cast<std::size_t>(columns - before.col), '\b');
    }
    for (std::size_t u = p + same; u < l.units.size(); ++u) append(out, l.units[u].shown);
    shown_units_ = l.units.size() - p;
    return out;
}
