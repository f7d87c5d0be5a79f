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
        // A key that stands for a signal (signal_keys), typed, not pasted:
        interrupted,  // Ctrl-C, as the user's settings have it
        quit,         // Ctrl-\ (backslash)
        suspended,    // Ctrl-Z
    };

    // The bytes that stand for signals at this terminal (the user's stty
    // intr, quit and susp), none being -1. Outside a paste each ends
    // feed() with its result; inside one it is text like any control.
    struct signal_keys {
        int interrupt = -1;
        int quit = -1;
        int suspend = -1;
    };

    // `plain`: for a terminal that cannot move its cursor (TERM=dumb): the
    // cursor stays at the end and the line is only added to and erased
    // from there.
    explicit line_editor(bool plain = false) : plain_(plain), display_(plain) {}

    // Starts a new, empty line after `prefix` (the prompts): what the
    // screen row already shows, with the terminal's cursor after it, or,
    // when `prefix_shown` is false, what the editor draws first.
    void start(std::u32string prefix, bool prefix_shown = true);
    void set_signal_keys(signal_keys keys) { signal_keys_ = keys; }

    // Takes typed bytes until an Enter, the end of input (Ctrl-D on an
    // empty line) or a key that stands for a signal; returns how many it
    // used. Bytes that begin a key but do not finish it are left unused,
    // to come again with the next bytes.
    std::size_t feed(std::string_view bytes, result& outcome);
    // Whether the bytes fed so far end inside a bracketed paste.
    bool in_paste() const { return in_paste_; }
    // Whether the bytes end inside a paste or a control string: in either,
    // a key that stands for a signal is not one until its end.
    bool awaits_end() const { return in_paste_ || decoder_.in_string(); }
    // The end of a paste or a control string never came: what follows is
    // typed again, its signal keys included.
    void break_off() {
        in_paste_ = false;
        decoder_.break_off();
    }

    const std::u32string& text() const { return line_.text(); }
    std::size_t cursor() const { return line_.cursor(); }

    // What to write to the terminal to show the present line and cursor,
    // given what was drawn before.
    std::string draw(int columns);
    // The terminal now has `columns`, and may or may not have rewrapped
    // what it shows: what to write to leave the line (leave()), which is
    // drawn whole again on fresh rows next.
    std::string resized(int columns);
    // The window's height, for a line taller than it.
    void set_rows(int rows) { display_.set_rows(rows); }
    // The screen was drawn over (the process was stopped, say): the cursor
    // is at the start of an empty row, where the line is drawn again.
    void lost_screen();
    // What to write to take the terminal's cursor below every row the line
    // may be on, to the start of a fresh row, where the line is drawn
    // whole again next: for when the screen may not be as drawn (back from
    // a stop, after a resize). A stale copy may stay above; nothing is
    // drawn over what it shows.
    std::string leave(int columns);
    // The terminal's cursor to the end of the line, the line's own cursor
    // staying where it is (the next draw puts it back): before the
    // terminal is given to something else, which then writes after it.
    std::string to_end(int columns);
    // The cursor to the end of the line, then a line break.
    std::string finish(int columns);

private:
    result apply(const key& k);
    result signal_of(unsigned char byte) const;

    bool plain_;
    signal_keys signal_keys_;
    bool in_paste_ = false;
    key_decoder decoder_;
    line_buffer line_;
    line_display display_;
};
