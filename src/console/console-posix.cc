// Console layer for POSIX terminals with glibc-style named locales.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <iterator>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"
#include "terminal/line_editor.h"
#include "text/name_ctype.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr const char* korean_locale_name = "ko_KR.UTF-8";
constexpr int fallback_columns = 80;

// The standard streams use these until the runtime's exit, after static
// objects are gone, so they are created once and never destroyed, like
// the standard streams themselves.
decoding_input_buf* roster_buf = nullptr;
int roster_fd = STDIN_FILENO;
const utf8_codecvt* utf8_encoder = nullptr;
line_editor* editor = nullptr;

bool write_fd(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

std::ptrdiff_t read_fd(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::ptrdiff_t read_stdin(char* buffer, std::size_t size) {
    return read_fd(STDIN_FILENO, buffer, size);
}

// --- The terminal's modes ------------------------------------------------
// While the line editor or the final wait has the terminal in a mode of its
// own, every way out restores the user's settings: the normal path, the
// signals that end the process, and a stop (restored while stopped, ours
// again once continued).
termios user_termios;
termios own_termios;
int own_termios_action = TCSANOW;
volatile std::sig_atomic_t terminal_changed = 0;
volatile std::sig_atomic_t continued = 0;  // stopped and continued in our mode
volatile std::sig_atomic_t resized = 0;

constexpr int mode_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};
struct sigaction saved_actions[std::size(mode_signals)];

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
bool enter_terminal_mode(const termios& user, const termios& mode, int action) {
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

void leave_terminal_mode() {
    restore_terminal();
    for (std::size_t i = 0; i < std::size(mode_signals); ++i)
        ::sigaction(mode_signals[i], &saved_actions[i], nullptr);
}

// --- Typing at a terminal ------------------------------------------------
int echo_fd = -1;  // the terminal itself, also when stdout is redirected
bool stdout_on_terminal = false;
std::string screen_line;   // what stdout has put on the terminal's current line
std::string typed;         // read from the terminal, not yet taken by the editor
std::string entered_line;  // the line handed to roster entry, as UTF-8
bool typing_ended = false;

int column_width(char32_t c) {
    const int w = ::wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

int terminal_columns() {
    winsize size{};
    if (::ioctl(echo_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return fallback_columns;
}

void echo(const std::string& bytes) { write_fd(echo_fd, bytes.data(), bytes.size()); }

const std::string paste_on = "\x1b[?2004h", paste_off = "\x1b[?2004l";
bool editing = false;
void stop_editing();  // the terminal is in the editor's mode

// The editor's mode stays from the first line to the end of roster entry,
// so keys that arrive between two lines (a paste, typing ahead) are never
// echoed or edited by the kernel.
bool start_editing() {
    if (editing) return true;
    termios user{};
    if (::tcgetattr(STDIN_FILENO, &user) != 0) return false;
    termios mode = user;
    // Keys as they come, no echo of the kernel's, whatever the user's
    // flags (iutf8 and echo among them); Ctrl-C, Ctrl-Z and the like stay
    // signals. Output is left as the user has it.
    mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP));
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    mode.c_lflag |= ISIG;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    // TCSANOW: what was typed ahead stays to be read.
    if (!enter_terminal_mode(user, mode, TCSANOW)) return false;
    static const bool registered = std::atexit(stop_editing) == 0;
    (void)registered;
    echo(paste_on);
    editing = true;
    return true;
}

void stop_editing() {
    if (!editing) return;
    editing = false;
    echo(paste_off);
    leave_terminal_mode();
}

// One line through the editor. False when reading failed.
bool edit_line() {
    if (!start_editing()) return false;
    editor->start(u32_from_utf8(screen_line));
    int columns = terminal_columns();
    bool ok = true;
    line_editor::result outcome = line_editor::result::editing;
    resized = 0;
    continued = 0;
    for (;;) {
        if (resized) {
            resized = 0;
            columns = terminal_columns();
            editor->resized(columns);
        }
        if (continued) {  // back from a stop: the shell has had the screen
            continued = 0;
            echo(paste_on);
            editor->lost_screen();
        }
        if (!typed.empty()) typed.erase(0, editor->feed(typed, outcome));
        if (outcome != line_editor::result::editing) break;
        echo(editor->draw(columns));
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
        echo(editor->finish(columns));
        screen_line.clear();
        entered_line = utf8_from_u32(editor->text()) + '\n';
    } else {
        echo(editor->draw(columns));
        typing_ended = true;
        stop_editing();
    }
    return ok;
}

std::ptrdiff_t read_typed(char* buffer, std::size_t size) {
    if (entered_line.empty() && !typing_ended && !edit_line()) return -1;
    const std::size_t n = std::min(size, entered_line.size());
    entered_line.copy(buffer, n);
    entered_line.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
}

// The line editor where it can draw: a terminal that takes escape sequences.
bool use_line_editor() {
    if (!::isatty(STDIN_FILENO)) return false;
    const char* term = std::getenv("TERM");
    if (term == nullptr || std::strcmp(term, "dumb") == 0) return false;
    echo_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (echo_fd < 0) echo_fd = STDIN_FILENO;
    return true;
}

bool write_stdout(const char* data, std::size_t size) {
    if (stdout_on_terminal) {
        const std::string_view bytes(data, size);
        const std::size_t line_break = bytes.rfind('\n');
        if (line_break == std::string_view::npos) {
            screen_line.append(bytes);
        } else {
            screen_line.assign(bytes.substr(line_break + 1));
        }
    }
    return write_fd(STDOUT_FILENO, data, size);
}

// --- Final wait ----------------------------------------------------------
void wait_for_key() {
    termios user{};
    if (::tcgetattr(STDIN_FILENO, &user) != 0) return;
    termios mode = user;
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    // TCSAFLUSH drops what was typed ahead, such as a stray Enter.
    if (!enter_terminal_mode(user, mode, TCSAFLUSH)) return;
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
    leave_terminal_mode();
}

}  // namespace

std::wstring console_setup() {
    utf8_encoder = new utf8_codecvt;
    stdout_on_terminal = ::isatty(STDOUT_FILENO) != 0;
    // At a terminal a name's control characters are shown, not obeyed.
    std::wcout.rdbuf(new encoding_output_buf(write_stdout, *utf8_encoder, /*crlf=*/false,
                                             /*visible_controls=*/stdout_on_terminal));
    std::wcerr.rdbuf(new encoding_output_buf(
        [](const char* d, std::size_t n) { return write_fd(STDERR_FILENO, d, n); }, *utf8_encoder,
        /*crlf=*/false, /*visible_controls=*/::isatty(STDERR_FILENO) != 0));

    std::locale korean;
    try {
        korean = std::locale(std::locale(korean_locale_name), new name_ctype);
    } catch (const std::runtime_error&) {
        return L"오류: 한국어 로케일 ko_KR.UTF-8이 이 시스템에 없어서 시작할 수 없습니다.\n"
               L"Debian이나 Ubuntu에서는 관리자 권한으로 다음 명령을 실행해 로케일을 만든 뒤 "
               L"다시 실행해 주십시오:\n"
               L"    localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8\n"
               L"또는 locales 패키지를 설치하고 'dpkg-reconfigure locales'에서 ko_KR.UTF-8을 "
               L"선택해도 됩니다.";
    }
    std::wcout.imbue(korean);

    decoding_input_buf::byte_reader reader = read_stdin;
    if (use_line_editor()) {
        // The editor's widths of characters are the C library's, in Korean.
        std::setlocale(LC_CTYPE, korean_locale_name);
        editor = new line_editor(column_width);
        reader = read_typed;
    }
    roster_buf = new decoding_input_buf(reader, decoding_rules{}, &std::wcout);
    std::wcin.rdbuf(roster_buf);
    // The buffer flushes the prompt before it waits for input; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(korean);
    return {};
}

std::vector<std::string> console_arguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

bool console_takes_slash_options() { return false; }

file_problem console_read_roster_from(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR:
                return file_problem::missing;
            case EACCES:
            case EPERM:
                return file_problem::no_permission;
            case EISDIR:
                return file_problem::folder;
            default:
                return file_problem::unreadable;
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return file_problem::folder;
    }
    roster_fd = fd;
    decoding_input_buf* const standard_input = roster_buf;
    roster_buf = new decoding_input_buf(
        [](char* buffer, std::size_t size) { return read_fd(roster_fd, buffer, size); },
        decoding_rules{}, &std::wcout);
    std::wcin.rdbuf(roster_buf);
    delete standard_input;
    return file_problem::none;
}

input_status console_input_status() { return roster_buf->status(); }

bool console_input_is_interactive() {
    return roster_fd == STDIN_FILENO && ::isatty(STDIN_FILENO) != 0;
}

bool console_can_show(std::wstring_view) { return true; }  // UTF-8 holds every character

void console_wait_for_key() {
    stop_editing();  // roster entry is over
    if (::isatty(STDIN_FILENO)) wait_for_key();
}
