// One line typed at a terminal, edited the way shells edit it: typed bytes
// in; the line, and what to write to the terminal to show it, out. Three
// steps, each its own unit: key_decoder turns bytes into keys, line_buffer
// applies them to the line, line_display draws it. The terminal unit
// reads the keys and writes the drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/key_decoder.h"
#include "terminal/line_buffer.h"
#include "terminal/line_display.h"

class line_editor {
public:
    enum class result {
        editing,
        entered,   // Enter: text() is the line
        ended,     // the end of input (Ctrl-D on an empty line)
        not_text,  // bytes that are not UTF-8: text() is the line before them
    };

    // `plain`: for a terminal that cannot move its cursor (TERM=dumb): the
    // cursor stays at the end and the line is only added to and erased
    // from there.
    explicit line_editor(bool plain = false) : plain_(plain), display_(plain) {}

    // Starts a new, empty line after `prefix` (the prompts): what the
    // screen row already shows, with the terminal's cursor after it, or,
    // when `prefix_shown` is false, what the editor draws first.
    void start(std::u32string prefix, bool prefix_shown = true);
    // Starts a new line after `columns` columns of the row that something
    // else has written (a pipe to the terminal), which are never drawn over.
    void start_after(int columns);

    // Takes typed bytes until an Enter or the end of input (Ctrl-D on an
    // empty line); returns how many it used. Bytes that begin a key but do
    // not finish it are left unused, to come again with the next bytes.
    std::size_t feed(std::string_view bytes, result& outcome);

    const std::u32string& text() const { return line_.text(); }
    std::size_t cursor() const { return line_.cursor(); }

    // What to write to the terminal to show the present line and cursor,
    // given what was drawn before.
    std::string draw(int columns);
    // The terminal now has `columns` and has rewrapped what it shows.
    void resized(int columns);
    // The window's height, for a line taller than it.
    void set_rows(int rows) { display_.set_rows(rows); }
    // The screen was drawn over (the process was stopped, say): the cursor
    // is at the start of an empty row, where the line is drawn again.
    void lost_screen();
    // The cursor to the end of the line, then a line break.
    std::string finish(int columns);

private:
    result apply(const key& k);

    bool plain_;
    key_decoder decoder_;
    line_buffer line_;
    line_display display_;
};
