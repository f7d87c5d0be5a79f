// What arrives at a POSIX terminal where no line is typed: after the last
// group's 0, and at the final wait. A paste is told by its marks alone and
// read to its end mark however long its parts take; other input is read
// until the terminal has been quiet for a moment.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads away what arrives: inside a paste up to its end mark, however long
// that takes; outside one until the terminal has been quiet for a moment
// (for 10 seconds at most). `arrived` is what came before and has not been
// looked at for marks, from where a paste was `in_paste` or not; all that
// is read is added to `*into` when given. The terminal must be in a mode
// of terminal_modes other than normal.
void read_away(std::string_view arrived, bool in_paste, std::string* into);

// The final wait: returns once a key is pressed, with whatever came with
// it (the rest of a paste) read away. Keys typed before the call do not
// count: the terminal must have just been put in the key mode, which drops
// them. Keys that stand for signals are those signals (but in a paste);
// `before_ending` runs before one ends the program; after a stop,
// `again` is written to `draw_fd` to show the wait once more.
void wait_for_key_press(int draw_fd, std::string_view again,
                        const std::function<void()>& before_ending);
