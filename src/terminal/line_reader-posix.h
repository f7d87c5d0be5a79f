// One line typed at a POSIX terminal through the line editor, as
// isocline's edit_line(env, prompt) reads one: the bytes read, the
// drawing, resizes, stops and the keys that stand for signals meet here.
#pragma once

#include <functional>
#include <string>

#include "terminal/line_editor.h"

// What edit_line works with, the same for every line of roster entry.
struct line_env {
    int draw_fd = -1;     // where the line is drawn
    line_editor* editor;  // its key decoder's state goes on from line to line
    std::string* typed;   // read from the terminal, not yet taken by the editor
    // Run before a typed key ends the program (Ctrl-C, Ctrl-\).
    std::function<void()> before_ending;
};

enum class line_end {
    entered,   // Enter: the editor's text() is the line
    ended,     // the end of input (Ctrl-D on an empty line)
    not_text,  // bytes that are not UTF-8: text() is the line before them
    failed,    // reading failed
};

// Reads one line after `prompt`, the text of the row it is typed on, which
// the terminal shows already (`prompt_shown`) or the editor draws first.
// The terminal must be in the editing mode (terminal_modes).
line_end edit_line(const line_env& env, std::u32string prompt, bool prompt_shown);

// The terminal's width and height at `fd`, with a width to fall back on
// and a height no line reaches when they cannot be told.
int columns_at(int fd);
int rows_at(int fd);
