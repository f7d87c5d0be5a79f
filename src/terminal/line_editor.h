// One line typed at a terminal, edited the way shells edit it: typed bytes
// in; the line, and what to write to the terminal to show it, out. The
// console layer reads the keys and writes the drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class line_editor {
public:
    // Columns a character takes on the terminal (0, 1 or 2).
    using width_function = int (*)(char32_t);
    enum class result { editing, entered, ended };

    explicit line_editor(width_function width) : width_(width) {}

    // Starts a new, empty line after `prefix`, which the screen line
    // already shows (the prompts), with the terminal's cursor after it.
    void start(std::u32string prefix);

    // Takes typed bytes until an Enter or the end of input (Ctrl-D on an
    // empty line); returns how many it used. Bytes that begin a key but do
    // not finish it are left unused, to come again with the next bytes.
    std::size_t feed(std::string_view bytes, result& outcome);

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }

    // What to write to the terminal to show the present line and cursor,
    // given what was drawn before.
    std::string draw(int columns);
    // The terminal now has `columns` and has rewrapped what it shows.
    void resized(int columns);
    // The screen was drawn over (the process was stopped, say): the cursor
    // is at the start of an empty row, where the line is drawn again.
    void lost_screen();
    // The cursor to the end of the line, then a line break.
    std::string finish(int columns);

private:
    struct position {
        std::size_t row = 0;
        int col = 0;  // == columns: at the right edge, the next character wraps
    };

    std::size_t take_key(std::string_view bytes, result& outcome);
    std::size_t take_escape(std::string_view bytes, bool apply = true);
    void control(unsigned char c, result& outcome);
    void csi(std::string_view params, char final_byte);
    void insert(char32_t c);
    void erase(std::size_t from, std::size_t to);
    void move_to(std::size_t index) { cursor_ = index; }

    char32_t at(std::size_t i) const {
        return i < prefix_.size() ? prefix_[i] : text_[i - prefix_.size()];
    }
    position advance(position p, char32_t c, int columns) const;
    position cell_of(position after, char32_t c, int columns) const;

    width_function width_;
    std::u32string prefix_;
    std::u32string text_;
    std::size_t cursor_ = 0;
    // Index into the text from which the screen no longer shows it.
    static constexpr std::size_t clean = std::string::npos;
    std::size_t dirty_ = clean;
    bool fresh_row_ = false;      // draw everything, prefix too, from column 0
    std::size_t cursor_row_ = 0;  // the terminal cursor's row, from the prefix's first row
    bool in_paste_ = false;
    bool after_cr_ = false;  // a line feed right after a CR is the same Enter
};
