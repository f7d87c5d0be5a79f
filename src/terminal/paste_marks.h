// The marks a terminal in bracketed-paste mode puts around what is pasted,
// and following them through bytes as they arrive: the line editor and the
// reading after roster entry both decide from these whether bytes are a
// paste, never from how fast they come.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

inline constexpr std::string_view paste_start = "\x1b[200~";
inline constexpr std::string_view paste_end = "\x1b[201~";
// What asks the terminal for the marks, and what stops it.
inline constexpr std::string_view paste_marks_on = "\x1b[?2004h";
inline constexpr std::string_view paste_marks_off = "\x1b[?2004l";
// Mouse reporting off, in every form a terminal has (X10 and normal
// tracking, button and any-motion tracking, the UTF-8, SGR and urxvt
// encodings): left on by an earlier program, a click would be input.
// Whether it was on cannot be known without asking, so it stays off.
inline constexpr std::string_view mouse_reports_off =
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l";

// Follows the marks through `bytes`, from `in_paste` (inside a paste
// before them) to what holds after them. Returns how many bytes are
// settled: all but a tail that may be the start of a mark cut off by the
// end of what has arrived, which must be looked at again with what comes.
inline std::size_t follow_paste_marks(std::string_view bytes, bool& in_paste) {
    std::size_t at = 0;
    for (;;) {
        const std::string_view mark = in_paste ? paste_end : paste_start;
        const std::size_t found = bytes.find(mark, at);
        if (found == std::string_view::npos) break;
        in_paste = !in_paste;
        at = found + mark.size();
    }
    // A tail that begins either mark is not settled yet.
    for (std::size_t tail = std::min(bytes.size() - at, paste_start.size() - 1); tail > 0; --tail) {
        const std::string_view end = bytes.substr(bytes.size() - tail);
        if (paste_start.substr(0, tail) == end || paste_end.substr(0, tail) == end)
            return bytes.size() - tail;
    }
    return bytes.size();
}
