#include "terminal/line_reader-posix.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/fd_io-posix.h"
#include "terminal/key_wait-posix.h"
#include "terminal/modes-posix.h"

namespace {

constexpr int fallback_columns = 80;

using terminal_modes::signal_key;

signal_key signal_key_for(line_editor::result r) {
    switch (r) {
        case line_editor::result::interrupted:
            return signal_key::interrupt;
        case line_editor::result::quit:
            return signal_key::quit;
        case line_editor::result::suspended:
            return signal_key::suspend;
        default:
            return signal_key::none;
    }
}

}  // namespace

int columns_at(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return fallback_columns;
}

int rows_at(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return 1 << 20;
}

line_end edit_line(const line_env& env, std::u32string prompt, bool prompt_shown) {
    line_editor& editor = *env.editor;
    std::string& typed = *env.typed;
    const auto echo = [&env](const std::string& bytes) {
        write_fd(env.draw_fd, bytes.data(), bytes.size());
    };
    editor.set_signal_keys({terminal_modes::byte_of(signal_key::interrupt),
                            terminal_modes::byte_of(signal_key::quit),
                            terminal_modes::byte_of(signal_key::suspend)});
    editor.start(std::move(prompt), prompt_shown);
    int width = columns_at(env.draw_fd);
    editor.set_rows(rows_at(env.draw_fd));
    for (;;) {
        if (terminal_modes::take_resized()) {
            width = columns_at(env.draw_fd);
            editor.set_rows(rows_at(env.draw_fd));
            echo(editor.resized(width));
        }
        // Back from a stop: whoever had the screen left the cursor where
        // it did, and the line goes on below what they wrote.
        if (terminal_modes::take_continued()) echo(editor.leave(width));
        line_editor::result outcome = line_editor::result::editing;
        if (!typed.empty()) typed.erase(0, editor.feed(typed, outcome));
        switch (outcome) {
            case line_editor::result::entered:
                echo(editor.finish(width));
                return line_end::entered;
            case line_editor::result::not_text:
                // The line before the bytes still counts, as from a pipe.
                echo(editor.finish(width));
                return line_end::not_text;
            case line_editor::result::ended:
                echo(editor.draw(width));
                return line_end::ended;
            case line_editor::result::interrupted:
            case line_editor::result::quit:
            case line_editor::result::suspended: {
                // As the terminal would have taken the key in the user's
                // mode, but what comes after it is written below the line.
                const signal_key k = signal_key_for(outcome);
                if (!terminal_modes::acts(k)) continue;  // ignored: the key does nothing
                echo(editor.to_end(width));
                if (k != signal_key::suspend && env.before_ending) env.before_ending();
                terminal_modes::send(k);
                continue;  // continued after a stop: drawn again above
            }
            case line_editor::result::editing:
                break;
        }
        echo(editor.draw(width));
        // Inside a paste (or a control string) whose end does not come, the
        // signal keys would never act: quiet ends it.
        const bool open = editor.awaits_end();
        const input_wait w = wait_for_input(STDIN_FILENO, open ? paste_quiet_milliseconds : -1);
        if (w == input_wait::quiet && open) {
            if (editor.in_paste()) {
                echo(editor.leave(width));
                show_unended_paste(env.draw_fd, /*at_row_start=*/true);
                editor.lost_screen();
            }
            editor.break_off();
            continue;
        }
        if (w != input_wait::ready) continue;  // a signal first
        char buffer[4096];
        const std::ptrdiff_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            echo(editor.draw(width));
            return got == 0 ? line_end::ended : line_end::failed;
        }
        typed.append(buffer, static_cast<std::size_t>(got));
    }
}
