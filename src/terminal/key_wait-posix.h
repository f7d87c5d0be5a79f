// What arrives at a POSIX terminal where no line is typed: after the last
// group's 0, and at the final wait. A paste is told by its marks and read
// to its end mark however long its parts take, until it has been quiet for
// paste_quiet_milliseconds; other input is read until the terminal has
// been quiet for a moment.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A paste whose end mark has not come is taken as ended once nothing has
// arrived for this long, and the keys that stand for signals act again: a
// typed Ctrl-C cannot be told from a pasted one by its byte, and a start
// mark typed by hand, or a paste cut off, would otherwise leave no way
// out. Well above any gap a slow link leaves inside a paste; never a size,
// as long pastes are real.
inline constexpr int paste_quiet_milliseconds = 2000;

// Reads away what arrives: inside a paste up to its end mark (or until
// paste_quiet_milliseconds pass without input, which `draw_fd` is then
// told of); outside one until the terminal has been quiet for a moment.
// `arrived` is what came before and has not been looked at for marks,
// from where a paste was `in_paste` or not; all that is read is added to
// `*into` when given. The terminal must be in a mode of terminal_modes
// other than normal.
void read_away(std::string_view arrived, bool in_paste, std::string* into, int draw_fd);

// The final wait: returns once a key is pressed, with whatever came with
// it read away. A key is a read that holds one key and no more (a
// character, or one whole sequence such as an arrow); a read that holds
// more (a paste, the rest of one arriving late, a stray end mark, a reply
// the terminal sends of itself) is read away and the wait goes on. Keys
// typed before the call do not count: the terminal must have just been put
// in the key mode, which drops them. Keys that stand for signals are those
// signals (but in a paste); `before_ending` runs before one ends the
// program; after a stop, `again` is written to `draw_fd` to show the wait
// once more.
void wait_for_key_press(int draw_fd, std::string_view again,
                        const std::function<void()>& before_ending);

// The note drawn on `draw_fd` when a paste is taken as ended for
// paste_quiet_milliseconds without input: on a row of its own, after
// what was drawn (on the row the cursor is on, when `at_row_start`).
void show_unended_paste(int draw_fd, bool at_row_start);
