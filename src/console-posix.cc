// Console layer for POSIX terminals with glibc-style named locales.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <iterator>
#include <locale>
#include <stdexcept>

#include "console.h"
#include "decoding_input_buf.h"
#include "encoding_output_buf.h"
#include "name_ctype.h"
#include "utf8_codecvt.h"

namespace {

constexpr const char* korean_locale_name = "ko_KR.UTF-8";

// The standard streams use these until the runtime's exit, after static
// objects are gone, so they are created once and never destroyed, like
// the standard streams themselves.
decoding_input_buf* stdin_buf = nullptr;
const utf8_codecvt* utf8_encoder = nullptr;

std::ptrdiff_t read_stdin(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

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

encoding_output_buf* utf8_out(int fd) {
    return new encoding_output_buf(
        [fd](const char* d, std::size_t n) { return write_fd(fd, d, n); }, *utf8_encoder);
}

// --- Final wait ----------------------------------------------------------
// The terminal is put into a no-echo, one-key mode for the wait; these
// hold what to restore, for the normal path and for the signal handlers.
termios saved_termios;
termios waiting_termios;
volatile std::sig_atomic_t terminal_changed = 0;

// Signals that would end or stop the process during the wait, and the
// dispositions they had before it (restored afterwards).
constexpr int wait_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction saved_actions[std::size(wait_signals)];

void restore_terminal() {
    if (terminal_changed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
        terminal_changed = 0;
    }
}

void on_wait_signal(int sig) {
    const int saved_errno = errno;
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
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting_termios) == 0) terminal_changed = 1;
    errno = saved_errno;
}

void catch_wait_signals() {
    struct sigaction action {};
    action.sa_handler = on_wait_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(wait_signals); ++i) {
        ::sigaction(wait_signals[i], nullptr, &saved_actions[i]);
        // A signal the caller chose to ignore stays ignored.
        if (saved_actions[i].sa_handler != SIG_IGN) ::sigaction(wait_signals[i], &action, nullptr);
    }
}

void release_wait_signals() {
    for (std::size_t i = 0; i < std::size(wait_signals); ++i)
        ::sigaction(wait_signals[i], &saved_actions[i], nullptr);
}

void wait_for_key() {
    if (::tcgetattr(STDIN_FILENO, &saved_termios) != 0) return;
    waiting_termios = saved_termios;
    waiting_termios.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    waiting_termios.c_cc[VMIN] = 1;
    waiting_termios.c_cc[VTIME] = 0;

    catch_wait_signals();
    // TCSAFLUSH drops what was typed ahead, such as a stray Enter.
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting_termios) == 0) {
        terminal_changed = 1;
        char key[32];  // one key may send several bytes; take them together
        read_stdin(key, sizeof key);
    }
    restore_terminal();
    release_wait_signals();
}

}  // namespace

std::wstring console_setup() {
    utf8_encoder = new utf8_codecvt;
    std::wcout.rdbuf(utf8_out(STDOUT_FILENO));
    std::wcerr.rdbuf(utf8_out(STDERR_FILENO));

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

    stdin_buf = new decoding_input_buf(read_stdin, decoding_rules{}, &std::wcout);
    std::wcin.rdbuf(stdin_buf);
    // The buffer flushes the prompt before it waits for input; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(korean);
    return {};
}

input_status console_input_status() { return stdin_buf->status(); }

bool console_input_is_interactive() { return ::isatty(STDIN_FILENO) != 0; }

bool console_can_show(std::wstring_view) { return true; }  // UTF-8 holds every character

void console_wait_for_key() {
    if (console_input_is_interactive()) wait_for_key();
}
