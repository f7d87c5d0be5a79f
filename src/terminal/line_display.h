// What the terminal shows of the prompt and the line being typed: the
// drawing step of the line editor. Given the line, the cursor and where
// it changed, it writes what brings the screen up to date, a grapheme
// cluster at a time, wrapping rows and wide clusters as the terminal does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "text/text_look.h"

class line_display {
public:
    // `plain`: the terminal cannot move its cursor (TERM=dumb), so the line
    // only grows and shrinks at its end: a cluster is erased by backspacing
    // over its columns, and nothing else is ever written.
    explicit line_display(bool plain = false) : plain_(plain) {}

    // A new line after `prefix` (the prompts): what the screen row already
    // shows, with the terminal's cursor after it, or, when `prefix_shown`
    // is false, what is drawn first, at the start of the row.
    void start(std::u32string prefix, bool prefix_shown = true);

    // What to write to the terminal to show `text` with the cursor before
    // text[cursor], a cluster boundary. The screen shows what was drawn
    // before, except from index `changed_from` on (line_buffer::no_change:
    // nothing changed); `text` is the one drawn before, changed only from
    // there, so only that part is measured again.
    std::string draw(const std::u32string& text, std::size_t cursor, std::size_t changed_from,
                     int columns);
    // The screen may not be as drawn (back from a stop; a resize, which
    // some terminals rewrap and some do not): what takes the cursor below
    // every row the line is on, drawn or rewrapped to `columns`, to the
    // start of a fresh row, where everything is drawn again next.
    std::string leave(const std::u32string& text, std::size_t cursor, int columns);
    // The screen was drawn over (the process was stopped): the cursor is at
    // the start of an empty row, where everything, prompt too, is drawn again.
    void lost_screen();
    // Ctrl-L: the screen is cleared and everything drawn again at its top.
    void repaint();
    // The window's height. A line taller than it has rows that have
    // scrolled out of reach: they are never drawn at, and the part of the
    // line in the window is what is kept right.
    void set_rows(int rows) { rows_ = std::max(rows, 1); }
    // The units (cells of clusters) measured since start(): a draw measures
    // again only what changed since the last, not the whole line.
    std::size_t measured() const { return measured_; }

private:
    struct position {
        std::size_t row = 0;
        int col = 0;  // == columns: at the right edge, the next cluster wraps
    };
    // The prompt's and the text's clusters in one row of units, with the
    // positions after each.
    // A unit is a cell of a cluster as the terminal writes it (cells_of),
    // so rows wrap where the terminal wraps them. Kept from draw to draw:
    // an edit measures again only the clusters from where the line changed.
    struct layout {
        std::vector<cluster_look> units;
        std::vector<std::size_t> text_index;  // where each unit's cluster starts in the text
        std::vector<position> after;          // after[u]: the position after u units
        std::size_t prefix_units = 0;
        std::size_t uncertain = 0;  // the text's units whose width terminals disagree on
        bool certain() const { return uncertain == 0; }
        // The first unit of the cluster that holds text[text_pos], or the end.
        std::size_t unit_at(std::size_t text_pos) const;
    };
    // The terminal cursor's row is not known yet (found at the next draw).
    static constexpr std::size_t unknown_row = std::string::npos;

    // The first unit that layout_ must measure again to show `text`.
    std::size_t stale_from(std::size_t changed_from, int columns) const;
    // Brings layout_ up to `text`, measuring it again from unit `from` on
    // (all of it for new columns).
    void lay_out(const std::u32string& text, std::size_t from, int columns);
    static void add_clusters(const std::u32string& text, std::size_t from, bool index_them,
                             layout& l);
    std::string draw_plain(const std::u32string& text, std::size_t changed_from, int columns);
    static position advance(position p, int width, int columns);
    static position cell_of(position after, int width, int columns);

    bool plain_;
    std::u32string prefix_;
    bool fresh_row_ = false;                // draw everything, prefix too, from column 0
    bool clear_screen_ = false;             // first clear the screen (Ctrl-L)
    bool redraw_all_ = false;               // draw everything again from the prefix (a resize)
    std::size_t cursor_row_ = unknown_row;  // from the prefix's first row
    std::size_t lowest_row_ = 0;            // the furthest row the line has reached
    int rows_ = 1 << 20;
    layout layout_;
    int laid_out_columns_ = 0;         // 0: nothing laid out yet
    std::size_t laid_out_length_ = 0;  // the text's length then
    std::size_t shown_units_ = 0;      // plain: the text's units the screen shows
    std::size_t measured_ = 0;
};
