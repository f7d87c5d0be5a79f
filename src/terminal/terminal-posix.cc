// The terminal on POSIX: its modes and the signals that must give them
// back, the line editor's driver, and the final wait.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "platform/fd_io-posix.h"
#include "terminal/key_decoder.h"
#include "terminal/line_editor.h"
#include "terminal/terminal.h"
#include "text/name_ctype.h"
#include "text/text_look.h"
#include "text/unicode.h"

namespace {

constexpr int fallback_columns = 80;
constexpr char paste_on[] = "\x1b[?2004h";
constexpr char paste_off[] = "\x1b[?2004l";
// How long the terminal must be quiet before what came with a key (the
// rest of a paste) is taken to be all of it, and the longest it is read.
constexpr int quiet_milliseconds = 100;
constexpr auto longest_drain = std::chrono::seconds(10);

// --- The terminal's modes ------------------------------------------------
// While the line editor or the final wait has the terminal in a mode of its
// own, every way out restores the user's settings: the normal path, every
// signal that ends or stops the process (restored while stopped, ours again
// once continued) and a stop the program did not cause (SIGSTOP: ours again
// and the screen redrawn on SIGCONT). The signal handler reaches these, so
// they live at file scope; nothing else here does.

// The user's settings, to come back to.
termios user_termios;
// Ours, to go back into after a stop, and how to apply them.
termios own_termios;
int own_termios_action = TCSANOW;
// Whether the terminal is in our mode now.
volatile std::sig_atomic_t terminal_changed = 0;
// The terminal's descriptor for drawing, and whether bracketed-paste mode
// is on there: a signal turns it off with the rest of our mode.
volatile std::sig_atomic_t echo_fd = -1;
volatile std::sig_atomic_t paste_mode = 0;
// Standard input's flags as found, when O_NONBLOCK had to be cleared.
volatile std::sig_atomic_t found_flags = -1;
// Set when the process was stopped and continued in our mode: redraw.
volatile std::sig_atomic_t continued = 0;
// Set by SIGWINCH: the terminal has new dimensions.
volatile std::sig_atomic_t resized = 0;

// Every signal whose default action ends the process or stops it, and the
// two that tell of a continue and a resize.
constexpr std::array mode_signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};
// The caller's actions for mode_signals, put back when our mode ends.
using signal_actions = std::array<struct sigaction, mode_signals.size()>;

void write_raw(const char* bytes) {
    if (echo_fd >= 0) write_fd(echo_fd, bytes, std::strlen(bytes));
}

// Async-signal-safe: the user's terminal as it was, all of it.
void restore_terminal() {
    if (paste_mode) write_raw(paste_off);
    if (terminal_changed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &user_termios);
        terminal_changed = 0;
    }
    if (found_flags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, static_cast<int>(found_flags));
}

// Ours again, after a continue.
void resume_terminal() {
    if (found_flags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, found_flags & ~O_NONBLOCK);
    terminal_changed = 1;
    ::tcsetattr(STDIN_FILENO, own_termios_action, &own_termios);
    if (paste_mode) write_raw(paste_on);
    continued = 1;
}

void on_mode_signal(int sig) {
    const int saved_errno = errno;
    if (sig == SIGWINCH) {
        resized = 1;
    } else if (sig == SIGCONT) {
        resume_terminal();  // after a SIGSTOP, which no handler sees
    } else {
        restore_terminal();
        // Take the signal's default action now: end, or stop until continued.
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        struct sigaction ours {};
        ::sigaction(sig, &default_action, &ours);
        sigset_t just_this;
        sigemptyset(&just_this);
        sigaddset(&just_this, sig);
        ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
        ::raise(sig);
        // Only a stop comes back here, once the shell continues the process.
        ::sigaction(sig, &ours, nullptr);
        resume_terminal();
    }
    errno = saved_errno;
}

// Puts the terminal into `mode` (made from `user`, the settings to come
// back to) until leave_terminal_mode.
bool enter_terminal_mode(const termios& user, const termios& mode, int action,
                         signal_actions& saved_actions) {
    user_termios = user;
    own_termios = mode;
    own_termios_action = action;
    continued = 0;
    resized = 0;
    struct sigaction handler {};
    handler.sa_handler = on_mode_signal;  // no SA_RESTART: a blocked read returns
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < mode_signals.size(); ++i) {
        ::sigaction(mode_signals[i], nullptr, &saved_actions[i]);
        // A signal the caller chose to ignore stays ignored.
        if (saved_actions[i].sa_handler != SIG_IGN) ::sigaction(mode_signals[i], &handler, nullptr);
    }
    // Marked first: a signal from here on finds something to restore.
    terminal_changed = 1;
    if (::tcsetattr(STDIN_FILENO, action, &mode) == 0) return true;
    terminal_changed = 0;
    for (std::size_t i = 0; i < mode_signals.size(); ++i)
        ::sigaction(mode_signals[i], &saved_actions[i], nullptr);
    return false;
}

void leave_terminal_mode(const signal_actions& saved_actions) {
    restore_terminal();
    paste_mode = 0;
    for (std::size_t i = 0; i < mode_signals.size(); ++i)
        ::sigaction(mode_signals[i], &saved_actions[i], nullptr);
}

// Waits until standard input has something to read, or `milliseconds`
// pass (-1: for ever). False when nothing came; a signal also returns.
bool input_within(int milliseconds) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, milliseconds) > 0;
}

// What has arrived by the time the terminal has been quiet for a moment,
// read away into `into` (when given).
void drain(std::string* into) {
    const auto until = std::chrono::steady_clock::now() + longest_drain;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until && input_within(quiet_milliseconds)) {
        const std::ptrdiff_t got = read_fd(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) break;
        if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
    }
}

// Where a cursor-position report (ESC [ row ; column R) starts in `bytes`,
// with its column and length; npos when none is there whole.
std::size_t find_position_report(const std::string& bytes, int& column, std::size_t& length) {
    const auto digits_from = [&bytes](std::size_t at, int& value) {
        std::size_t end = at;
        value = 0;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9' && end - at < 6)
            value = value * 10 + (bytes[end++] - '0');
        return end;
    };
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
        int row = 0;
        const std::size_t row_end = digits_from(at + 2, row);
        if (row_end == at + 2 || row_end >= bytes.size() || bytes[row_end] != ';') continue;
        const std::size_t column_end = digits_from(row_end + 1, column);
        if (column_end == row_end + 1 || column_end >= bytes.size() || bytes[column_end] != 'R')
            continue;
        length = column_end + 1 - at;
        return at;
    }
    return std::string::npos;
}

// The cursor's column on the terminal (0 for the first), asked with the
// cursor-position report; -1 when the terminal does not answer. Keys that
// arrive meanwhile go to `typed`, every byte of them.
int cursor_column(std::string& typed) {
    write_raw("\x1b[6n");
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until && input_within(50)) {
        char buffer[4096];  // a paste may come before the answer
        const std::ptrdiff_t got = read_fd(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
        int column = 0;
        std::size_t length = 0;
        const std::size_t at = find_position_report(answer, column, length);
        if (at != std::string::npos) {
            typed += answer.erase(at, length);
            return column - 1;
        }
    }
    typed += answer;
    return -1;
}

// Whether every pipe that standard output and standard error write to has
// been read by its reader, waiting up to a second for that: what the
// reader passes on to the terminal (| tee) is then there or on its way.
void wait_for_pipes_read() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        bool unread = false;
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            struct stat about {};
            int waiting = 0;
            unread = unread || (::fstat(fd, &about) == 0 && S_ISFIFO(about.st_mode) &&
                                ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0);
        }
        if (!unread || std::chrono::steady_clock::now() >= until) return;
        // A reader that is waiting takes it at once: look again soon, as a
        // long paste comes here once a line.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// The cursor's column once what the pipes carry has reached the terminal:
// asked again (for up to 300 ms) until it is `expected`, where a reader
// that passes the row on puts it. -1 when the terminal does not answer.
int column_after_pipes(int expected, std::string& typed) {
    wait_for_pipes_read();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (;;) {
        const int column = cursor_column(typed);
        if (column == expected || column < 0 || std::chrono::steady_clock::now() >= until)
            return column;
        ::poll(nullptr, 0, 10);
    }
}

// What of `text` stands on its last row: all after its last line break.
std::wstring_view last_row(std::wstring_view text) {
    const std::size_t line_break = text.rfind(L'\n');
    return line_break == std::wstring_view::npos ? text : text.substr(line_break + 1);
}

// The line editor where it can draw: a terminal that takes escape sequences.
bool can_draw() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool blank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), is_name_separator);
}

// Whether typed bytes hold a character that could be part of a name; keys
// such as arrows, Enter or the marks of a paste do not count.
bool holds_text(const std::string& bytes) {
    key_decoder keys;
    for (std::size_t at = 0; at < bytes.size();) {
        key k;
        const std::size_t n = keys.decode(std::string_view(bytes).substr(at), k);
        if (n == 0) break;
        if (k.action == key_action::not_text ||
            (k.action == key_action::insert &&
             !is_name_separator(static_cast<wchar_t>(k.character))))
            return true;
        at += n;
    }
    return false;
}

}  // namespace

struct terminal::state {
    output_to output = output_to::terminal;
    // Whether a pipe that stdout writes to shows on the terminal (| tee) or
    // not (| grep), found out at the first line or the final wait.
    enum class reach { unknown, yes, no } pipe_reaches = reach::unknown;
    bool cursor_answers = true;  // the terminal answers a cursor-position request
    std::unique_ptr<line_editor> editor;
    bool editing = false;       // the terminal is in the editor's mode
    bool typing_ended = false;  // Ctrl-D, the end of input or a failed read
    bool bad_bytes = false;     // typing ended at bytes that are not text
    std::string typed;          // read from the terminal, not yet taken by the editor
    std::wstring entered;       // the line entered, not yet taken by roster entry
    signal_actions saved_actions{};

    ~state() {
        if (echo_fd > STDERR_FILENO) ::close(echo_fd);
        echo_fd = -1;
    }

    static void echo(const std::string& bytes) {
        if (echo_fd >= 0) write_fd(echo_fd, bytes.data(), bytes.size());
    }

    static int columns() {
        winsize size{};
        if (::ioctl(echo_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
        return fallback_columns;
    }

    // The window's height, or a height no line reaches when it is unknown.
    static int rows() {
        winsize size{};
        if (::ioctl(echo_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
        return 1 << 20;
    }

    // The editor's mode stays from the first line to the end of roster
    // entry, so keys that arrive between two lines (a paste, typing ahead)
    // are never echoed or edited by the kernel.
    bool start_editing() {
        if (editing) return true;
        termios user{};
        if (::tcgetattr(STDIN_FILENO, &user) != 0) return false;
        termios mode = user;
        // Keys as they come, no echo of the kernel's, whatever the user's
        // flags (iutf8 and echo among them); Ctrl-C, Ctrl-Z and the like
        // stay signals. Output is left as the user has it.
        mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP));
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
        mode.c_lflag |= ISIG;
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        // TCSANOW: what was typed ahead stays to be read.
        if (!enter_terminal_mode(user, mode, TCSANOW, saved_actions)) return false;
        if (can_draw()) {
            paste_mode = 1;
            echo(paste_on);
        }
        editing = true;
        return true;
    }

    void stop_editing() {
        if (!editing) return;
        editing = false;
        leave_terminal_mode(saved_actions);
    }

    // The column the cursor stands at once `row`, the text written on the
    // current row, is on the terminal.
    static int column_after(std::wstring_view row) { return display_width(row) % columns(); }

    // column_after_pipes; a terminal that does not answer is not asked again.
    int ask_column(int expected, std::string& keys) {
        const int column = column_after_pipes(expected, keys);
        cursor_answers = column >= 0;
        return column;
    }

    // Whether the pipe shows what was written: the cursor stands after the
    // row once the pipe's reader has passed it on; at the row's start when
    // it does not (| grep). A terminal that does not answer is taken to
    // show it.
    reach find_pipe_reach(std::wstring_view row, std::string& keys) {
        const int expected = column_after(row);
        const int column = ask_column(expected, keys);
        return column == 0 && expected != 0 ? reach::no : reach::yes;
    }

    // Starts the editor on a line after what stdout has put on the row.
    void start_line(std::wstring_view shown) {
        const std::wstring_view row = last_row(shown);
        if (output == output_to::pipe && pipe_reaches == reach::unknown)
            pipe_reaches = find_pipe_reach(row, typed);
        if (output == output_to::terminal) {
            editor->start(u32_from_wide(shown));
        } else if (output == output_to::file || pipe_reaches == reach::no) {
            // Nothing else shows what stdout wrote since the last line:
            // its whole lines first, then the row's prompts with the line.
            if (row.size() < shown.size()) {
                std::string lines = utf8_from_wide(shown.substr(0, shown.size() - row.size()));
                for (std::size_t at = lines.find('\n'); at != std::string::npos;
                     at = lines.find('\n', at + 2))
                    lines.insert(at, 1, '\r');
                echo(lines);
            }
            editor->start(u32_from_wide(row), /*prefix_shown=*/false);
        } else {
            // The pipe brings the row to the terminal a moment later
            // (| tee reads it, then writes it): the editor starts once it is
            // there, also for lines pasted ahead, or they would run into it.
            int column = -1;
            if (!row.empty() && cursor_answers) {
                const int expected = column_after(row);
                column = ask_column(expected, typed);
                if (column == expected) column = -1;
            } else {
                wait_for_pipes_read();
            }
            // Where the row is known to be on the screen, the editor can
            // draw it again (Ctrl-L, back from a stop).
            if (column > 0) {
                editor->start_after(column);
            } else {
                editor->start(u32_from_wide(row));
            }
        }
    }

    // One line through the editor, after `shown`. False when reading failed.
    bool edit_line(std::wstring& shown) {
        if (!start_editing()) return false;
        start_line(shown);
        int width = columns();
        editor->set_rows(rows());
        bool ok = true;
        line_editor::result outcome = line_editor::result::editing;
        resized = 0;
        continued = 0;
        for (;;) {
            if (resized) {
                resized = 0;
                width = columns();
                editor->set_rows(rows());
                editor->resized(width);
            }
            if (continued) {  // back from a stop: the shell has had the screen
                continued = 0;
                editor->lost_screen();
            }
            if (!typed.empty()) typed.erase(0, editor->feed(typed, outcome));
            if (outcome != line_editor::result::editing) break;
            echo(editor->draw(width));
            if (!input_within(-1)) continue;  // a signal: see to it first
            char buffer[4096];
            const std::ptrdiff_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                ok = got == 0;
                outcome = line_editor::result::ended;
                break;
            }
            typed.append(buffer, static_cast<std::size_t>(got));
        }
        switch (outcome) {
            case line_editor::result::entered:
                echo(editor->finish(width));
                shown.clear();
                entered = wide_from_u32(editor->text()) + L'\n';
                break;
            case line_editor::result::not_text:
                // The line before the bytes still counts, as from a pipe.
                echo(editor->finish(width));
                shown.clear();
                entered = wide_from_u32(editor->text());
                bad_bytes = true;
                typing_ended = true;
                break;
            default:
                echo(editor->draw(width));
                typing_ended = true;
                break;
        }
        return ok;
    }
};

std::unique_ptr<terminal> terminal::at_standard_input(output_to output) {
    if (!::isatty(STDIN_FILENO)) return nullptr;
    auto s = std::make_unique<state>();
    s->output = output;
    echo_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (echo_fd < 0) echo_fd = STDIN_FILENO;
    // A terminal that cannot move its cursor gets the plain editor.
    s->editor = std::make_unique<line_editor>(/*plain=*/!can_draw());
    if (!can_draw() && output == output_to::pipe) s->output = output_to::terminal;
    // Left non-blocking by an earlier program: blocking while ours, as
    // found again afterwards.
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
        ::fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK) == 0)
        found_flags = flags;
    return std::unique_ptr<terminal>(new terminal(std::move(s)));
}

terminal::terminal(std::unique_ptr<state> s) : state_(std::move(s)) {}

terminal::~terminal() {
    state_->stop_editing();
    if (found_flags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, static_cast<int>(found_flags));
    found_flags = -1;
}

bool terminal::gives_characters() const { return state_->editor != nullptr; }

std::ptrdiff_t terminal::read(wchar_t* buffer, std::size_t size, std::wstring& shown) {
    state& s = *state_;
    if (s.entered.empty() && !s.typing_ended && !s.edit_line(shown)) return -1;
    if (s.entered.empty() && s.bad_bytes) return not_text;
    const std::size_t n = std::min(size, s.entered.size());
    s.entered.copy(buffer, n);
    s.entered.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
}

void terminal::end_typing() {
    state& s = *state_;
    if (s.editing) drain(&s.typed);
    s.stop_editing();
}

bool terminal::unused_input() const {
    const state& s = *state_;
    return !blank(s.entered) || holds_text(s.typed);
}

void terminal::wait_for_key(std::wstring_view message) {
    end_typing();
    state& s = *state_;
    const std::string shown = s.output == output_to::terminal ? "" : utf8_from_wide(message);
    termios user{};
    if (::tcgetattr(STDIN_FILENO, &user) != 0) return;
    termios mode = user;
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    // TCSAFLUSH drops what was typed ahead, such as a stray Enter.
    if (!enter_terminal_mode(user, mode, TCSAFLUSH, s.saved_actions)) return;
    // With stdout elsewhere, nothing else shows the message where the key
    // is pressed. A pipe shows it itself if it reaches the terminal (| tee).
    if (s.output == output_to::pipe && s.pipe_reaches == state::reach::unknown) {
        std::string typed_meanwhile;  // keys before the wait do not count
        s.pipe_reaches = s.find_pipe_reach(last_row(message), typed_meanwhile);
    }
    const bool echo_message = s.output == output_to::file || s.pipe_reaches == state::reach::no;
    if (echo_message) state::echo(shown);
    for (;;) {
        if (continued) {
            continued = 0;
            // After a stop the shell has had the screen: ask again.
            state::echo("\r\n" + utf8_from_wide(message));
        }
        if (!input_within(-1)) continue;
        char key[64];  // one key may send several bytes
        const std::ptrdiff_t got = ::read(STDIN_FILENO, key, sizeof key);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        break;
    }
    // Whatever came with the key, the rest of a paste say, is not for the
    // shell: read it away until the terminal has been quiet for a moment.
    drain(nullptr);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    if (echo_message) state::echo("\r\n");
    leave_terminal_mode(s.saved_actions);
}
