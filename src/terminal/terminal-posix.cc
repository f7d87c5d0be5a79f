// The terminal on POSIX: its modes and the signals that must give them
// back, the line editor's driver, and the final wait.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/fd_io-posix.h"
#include "terminal/line_editor.h"
#include "terminal/terminal.h"
#include "text/unicode.h"

namespace {

constexpr int fallback_columns = 80;
const std::string paste_on = "\x1b[?2004h", paste_off = "\x1b[?2004l";

// --- The terminal's modes ------------------------------------------------
// While the line editor or the final wait has the terminal in a mode of its
// own, every way out restores the user's settings: the normal path, the
// signals that end the process, and a stop (restored while stopped, ours
// again once continued). The signal handler reaches these, so they live at
// file scope; nothing else here does.

// The user's settings, to come back to.
termios user_termios;
// Ours, to go back into after a stop, and how to apply them.
termios own_termios;
int own_termios_action = TCSANOW;
// Whether the terminal is in our mode now.
volatile std::sig_atomic_t terminal_changed = 0;
// Set when the process was stopped and continued in our mode: redraw.
volatile std::sig_atomic_t continued = 0;
// Set by SIGWINCH: the terminal has new dimensions.
volatile std::sig_atomic_t resized = 0;

constexpr int mode_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};
// The caller's actions for mode_signals, put back when our mode ends.
using signal_actions = std::array<struct sigaction, std::size(mode_signals)>;

void restore_terminal() {
    if (terminal_changed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &user_termios);
        terminal_changed = 0;
    }
}

void on_mode_signal(int sig) {
    const int saved_errno = errno;
    if (sig == SIGWINCH) {
        resized = 1;
        return;
    }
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
    terminal_changed = 1;
    ::tcsetattr(STDIN_FILENO, own_termios_action, &own_termios);
    continued = 1;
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
    for (std::size_t i = 0; i < std::size(mode_signals); ++i) {
        ::sigaction(mode_signals[i], nullptr, &saved_actions[i]);
        // A signal the caller chose to ignore stays ignored.
        if (saved_actions[i].sa_handler != SIG_IGN) ::sigaction(mode_signals[i], &handler, nullptr);
    }
    // Marked first: a signal from here on finds something to restore.
    terminal_changed = 1;
    if (::tcsetattr(STDIN_FILENO, action, &mode) == 0) return true;
    terminal_changed = 0;
    for (std::size_t i = 0; i < std::size(mode_signals); ++i)
        ::sigaction(mode_signals[i], &saved_actions[i], nullptr);
    return false;
}

void leave_terminal_mode(const signal_actions& saved_actions) {
    restore_terminal();
    for (std::size_t i = 0; i < std::size(mode_signals); ++i)
        ::sigaction(mode_signals[i], &saved_actions[i], nullptr);
}

std::ptrdiff_t read_stdin(char* buffer, std::size_t size) {
    return read_fd(STDIN_FILENO, buffer, size);
}

// The line editor where it can draw: a terminal that takes escape sequences.
bool can_draw() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") != 0;
}

}  // namespace

struct terminal::state {
    // The terminal itself, for the editor's drawing also when stdout is
    // redirected; -1 when there is no editor.
    int echo_fd = -1;
    std::unique_ptr<line_editor> editor;
    bool editing = false;       // the terminal is in the editor's mode
    bool typing_ended = false;  // Ctrl-D, the end of input or a failed read
    std::string typed;          // read from the terminal, not yet taken by the editor
    std::wstring entered;       // the line entered, not yet taken by roster entry
    signal_actions saved_actions{};

    ~state() {
        if (echo_fd > STDERR_FILENO) ::close(echo_fd);
    }

    void echo(const std::string& bytes) const { write_fd(echo_fd, bytes.data(), bytes.size()); }

    int columns() const {
        winsize size{};
        if (::ioctl(echo_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
        return fallback_columns;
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
        echo(paste_on);
        editing = true;
        return true;
    }

    void stop_editing() {
        if (!editing) return;
        editing = false;
        echo(paste_off);
        leave_terminal_mode(saved_actions);
    }

    // One line through the editor, after `shown`. False when reading failed.
    bool edit_line(std::wstring& shown) {
        if (!start_editing()) return false;
        editor->start(u32_from_wide(shown));
        int width = columns();
        bool ok = true;
        line_editor::result outcome = line_editor::result::editing;
        resized = 0;
        continued = 0;
        for (;;) {
            if (resized) {
                resized = 0;
                width = columns();
                editor->resized(width);
            }
            if (continued) {  // back from a stop: the shell has had the screen
                continued = 0;
                echo(paste_on);
                editor->lost_screen();
            }
            if (!typed.empty()) typed.erase(0, editor->feed(typed, outcome));
            if (outcome != line_editor::result::editing) break;
            echo(editor->draw(width));
            char buffer[4096];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = got == 0;
                outcome = line_editor::result::ended;
                break;
            }
            typed.append(buffer, static_cast<std::size_t>(got));
        }
        if (outcome == line_editor::result::entered) {
            echo(editor->finish(width));
            shown.clear();
            entered = wide_from_u32(editor->text()) + L'\n';
        } else {
            echo(editor->draw(width));
            typing_ended = true;
            stop_editing();
        }
        return ok;
    }
};

std::unique_ptr<terminal> terminal::at_standard_input() {
    if (!::isatty(STDIN_FILENO)) return nullptr;
    auto s = std::make_unique<state>();
    if (can_draw()) {
        s->echo_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (s->echo_fd < 0) s->echo_fd = STDIN_FILENO;
        s->editor = std::make_unique<line_editor>();
    }
    return std::unique_ptr<terminal>(new terminal(std::move(s)));
}

terminal::terminal(std::unique_ptr<state> s) : state_(std::move(s)) {}

terminal::~terminal() { end_typing(); }

bool terminal::gives_characters() const { return state_->editor != nullptr; }

std::ptrdiff_t terminal::read(wchar_t* buffer, std::size_t size, std::wstring& shown) {
    state& s = *state_;
    if (s.entered.empty() && !s.typing_ended && !s.edit_line(shown)) return -1;
    const std::size_t n = std::min(size, s.entered.size());
    s.entered.copy(buffer, n);
    s.entered.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
}

void terminal::end_typing() { state_->stop_editing(); }

void terminal::wait_for_key() {
    end_typing();
    termios user{};
    if (::tcgetattr(STDIN_FILENO, &user) != 0) return;
    termios mode = user;
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    // TCSAFLUSH drops what was typed ahead, such as a stray Enter.
    signal_actions& saved_actions = state_->saved_actions;
    if (!enter_terminal_mode(user, mode, TCSAFLUSH, saved_actions)) return;
    char key[64];  // one key may send several bytes
    read_stdin(key, sizeof key);
    // Whatever came with the key, the tail of a paste say, is not for the
    // shell: read it away until the terminal has been quiet for a moment.
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 1;  // tenths of a second
    own_termios = mode;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0) {
        for (int rounds = 0; rounds < 50 && read_stdin(key, sizeof key) > 0; ++rounds) {
        }
    }
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    leave_terminal_mode(saved_actions);
}
