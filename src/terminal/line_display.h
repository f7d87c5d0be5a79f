// What the terminal shows of the prompt and the line being typed: the
// drawing step of the line editor. Given the line, the cursor and where
// it changed, it writes what brings the screen up to date, wrapping rows
// and wide characters as the terminal does.
#pragma once

#include <cstddef>
#include <string>

class line_display {
public:
    // Columns a character takes on the terminal (0, 1 or 2).
    using width_function = int (*)(char32_t);

    explicit line_display(width_function width) : width_(width) {}

    // A new line after `prefix`, which the screen row already shows (the
    // prompts), with the terminal's cursor after it.
    void start(std::u32string prefix);

    // What to write to the terminal to show `text` with the cursor before
    // text[cursor]. The screen shows what was drawn before, except from
    // index `changed_from` on (line_buffer::no_change: nothing changed).
    std::string draw(const std::u32string& text, std::size_t cursor, std::size_t changed_from,
                     int columns);
    // The terminal now has `columns` and has rewrapped what it shows, the
    // cursor staying with its character; the text is drawn again next.
    void resized(const std::u32string& text, std::size_t cursor, int columns);
    // The screen was drawn over (the process was stopped, say): the cursor
    // is at the start of an empty row, where everything is drawn again.
    void lost_screen();

private:
    struct position {
        std::size_t row = 0;
        int col = 0;  // == columns: at the right edge, the next character wraps
    };
    // The terminal cursor's row is not known yet (found at the next draw).
    static constexpr std::size_t unknown_row = std::string::npos;

    char32_t at(const std::u32string& text, std::size_t i) const {
        return i < prefix_.size() ? prefix_[i] : text[i - prefix_.size()];
    }
    position advance(position p, char32_t c, int columns) const;
    position cell_of(position after, char32_t c, int columns) const;

    width_function width_;
    std::u32string prefix_;
    bool fresh_row_ = false;                // draw everything, prefix too, from column 0
    bool redraw_text_ = false;              // draw all of the text (after a resize)
    std::size_t cursor_row_ = unknown_row;  // from the prefix's first row
};
