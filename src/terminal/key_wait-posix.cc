#include "terminal/key_wait-posix.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

#include "messages/messages.h"
#include "platform/fd_io-posix.h"
#include "terminal/key_decoder.h"
#include "terminal/modes-posix.h"
#include "terminal/paste_marks.h"
#include "text/unicode.h"

namespace {

// Input without paste marks (keys, or a terminal that ignores the request
// for them) is read away until the terminal has been quiet this long: what
// came with a key, or past the last 0, is then taken to be all of it.
constexpr int read_away_quiet_milliseconds = 100;
// At the final wait, the rest of a sequence comes within this of its start
// (an arrow's bytes come together): a lone Esc, or a key cut short, that
// nothing follows within it is the key.
constexpr int sequence_rest_milliseconds = 100;

// One read of standard input onto `into`: false at its end or a failure,
// true also when a signal came first (nothing is added then).
bool read_more(std::string& into) {
    char buffer[4096];
    const std::ptrdiff_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// What one read at the final wait holds, from outside a paste.
enum class read_holds { part_of_a_key, one_key, more };

read_holds judge(std::string_view bytes) {
    key_decoder keys;
    key k;
    const std::size_t n = keys.decode(bytes, k);
    if (n == 0) return read_holds::part_of_a_key;
    if (n < bytes.size() || k.from_terminal || keys.in_paste() || keys.in_string())
        return read_holds::more;
    // A mark alone (an end mark that strayed from its paste) is no key.
    if (bytes == paste_start || bytes == paste_end) return read_holds::more;
    return read_holds::one_key;
}

// Follows `bytes` through `keys` for the marks and strings they hold;
// returns how many it took: all but a key cut off at their end.
std::size_t follow(key_decoder& keys, std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        key k;
        const std::size_t n = keys.decode(bytes.substr(at), k);
        if (n == 0) break;
        at += n;
    }
    return at;
}

}  // namespace

void show_unended_paste(int draw_fd, bool at_row_start) {
    const std::string note = (at_row_start ? "" : "\r\n") +
                             utf8_from_wide(unended_paste_note(paste_quiet_milliseconds / 1000)) +
                             "\r\n";
    write_fd(draw_fd, note.data(), note.size());
}

void read_away(std::string_view arrived, bool in_paste, std::string* into, int draw_fd) {
    std::string unsettled(arrived);  // not yet followed for marks
    unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    for (;;) {
        const input_wait w = wait_for_input(
            STDIN_FILENO, in_paste ? paste_quiet_milliseconds : read_away_quiet_milliseconds);
        if (w == input_wait::signal) continue;
        if (w == input_wait::quiet) {
            if (in_paste) show_unended_paste(draw_fd, /*at_row_start=*/false);
            return;
        }
        const std::size_t before = unsettled.size();
        if (!read_more(unsettled)) return;
        if (into != nullptr) into->append(unsettled, before, std::string::npos);
        unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    }
}

void wait_for_key_press(int draw_fd, std::string_view again,
                        const std::function<void()>& before_ending) {
    using terminal_modes::signal_key;
    std::string pending;           // read, not yet decoded
    bool pending_is_tail = false;  // the cut-off end of a read that held no key
    key_decoder followed;          // what was read away: in a paste, or a string
    for (;;) {
        if (terminal_modes::take_continued()) {
            // After a stop the shell has had the screen: ask again.
            write_fd(draw_fd, again.data(), again.size());
        }
        const bool open = followed.in_paste() || followed.in_string();
        int timeout = -1;
        if (open)
            timeout = paste_quiet_milliseconds;
        else if (!pending.empty())
            timeout = sequence_rest_milliseconds;
        const input_wait w = wait_for_input(STDIN_FILENO, timeout);
        if (w == input_wait::signal) continue;
        if (w == input_wait::quiet) {
            if (open) {
                const bool was_paste = followed.in_paste();
                followed.break_off();
                pending.clear();
                if (was_paste) {
                    // The note on a row of its own, the wait's message below it.
                    show_unended_paste(draw_fd, /*at_row_start=*/false);
                    const std::string_view message =
                        again.substr(std::min(again.find_first_not_of("\r\n"), again.size()));
                    write_fd(draw_fd, message.data(), message.size());
                }
                continue;
            }
            if (!pending_is_tail) break;  // a lone Esc, or a key cut short: the key
            pending.clear();
            pending_is_tail = false;
            continue;
        }
        const std::size_t before = pending.size();
        if (!read_more(pending)) return;
        if (pending.size() == before) continue;  // a signal came first
        if (!open && !pending_is_tail) {
            const read_holds holds = judge(pending);
            if (holds == read_holds::part_of_a_key) continue;
            if (holds == read_holds::one_key) {
                const signal_key k =
                    pending.size() == 1
                        ? terminal_modes::signal_key_of(static_cast<unsigned char>(pending[0]))
                        : signal_key::none;
                if (k == signal_key::none) break;  // the key
                pending.clear();
                if (terminal_modes::acts(k)) {
                    if (k != signal_key::suspend && before_ending) before_ending();
                    terminal_modes::send(k);
                }
                continue;
            }
        }
        // No key: what it holds is followed, and read away.
        pending.erase(0, follow(followed, pending));
        pending_is_tail = !pending.empty();
    }
    // What came with the key is not for the shell.
    read_away({}, /*in_paste=*/false, nullptr, draw_fd);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
}
