#include "terminal/key_wait-posix.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "platform/fd_io-posix.h"
#include "terminal/modes-posix.h"
#include "terminal/paste_marks.h"

namespace {

// Input without paste marks (keys, or a terminal that ignores the request
// for them): once the terminal has been quiet this long, what came with a
// key is taken to be all of it, and a lone Esc to be the key, not the start
// of a mark. It is read for `longest_unmarked` at most.
constexpr int quiet_milliseconds = 100;
constexpr auto longest_unmarked = std::chrono::seconds(10);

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

}  // namespace

void read_away(std::string_view arrived, bool in_paste, std::string* into) {
    std::string unsettled(arrived);  // not yet followed for marks
    unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    const auto until = std::chrono::steady_clock::now() + longest_unmarked;
    for (;;) {
        if (!in_paste && std::chrono::steady_clock::now() >= until) return;
        const input_wait w = wait_for_input(STDIN_FILENO, in_paste ? -1 : quiet_milliseconds);
        if (w == input_wait::signal) continue;
        if (w == input_wait::quiet) return;
        const std::size_t before = unsettled.size();
        if (!read_more(unsettled)) return;
        if (into != nullptr) into->append(unsettled, before, std::string::npos);
        unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    }
}

void wait_for_key_press(int draw_fd, std::string_view again,
                        const std::function<void()>& before_ending) {
    using terminal_modes::signal_key;
    std::string arrived;
    for (;;) {
        if (terminal_modes::take_continued()) {
            // After a stop the shell has had the screen: ask again.
            write_fd(draw_fd, again.data(), again.size());
        }
        if (arrived.empty()) {
            if (wait_for_input(STDIN_FILENO, -1) != input_wait::ready) continue;
            if (!read_more(arrived)) return;
            continue;
        }
        const signal_key k = terminal_modes::signal_key_of(static_cast<unsigned char>(arrived[0]));
        if (k != signal_key::none) {
            arrived.erase(0, 1);
            if (terminal_modes::acts(k)) {
                if (k != signal_key::suspend && before_ending) before_ending();
                terminal_modes::send(k);
            }
            continue;
        }
        // The start of a paste's mark, or a key (Esc): the rest of a mark
        // comes with it, so quiet decides it is a key.
        if (arrived.size() < paste_start.size() &&
            paste_start.substr(0, arrived.size()) == arrived) {
            const input_wait w = wait_for_input(STDIN_FILENO, quiet_milliseconds);
            if (w == input_wait::quiet) break;
            if (w == input_wait::ready && !read_more(arrived)) break;
            continue;
        }
        break;  // a key, or a paste: either is the key press
    }
    // What came with the key, the rest of a paste say, is not for the shell.
    read_away(arrived, /*in_paste=*/false, nullptr);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
}
