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
#include "console_input_state.h"
#include "decoding_input_buf.h"

namespace {

constexpr const char* korean_locale_name = "ko_KR.UTF-8";

// Used by std::wcin until the runtime's exit, after static objects are
// gone, so it is created once and never destroyed, like std::wcin itself.
decoding_input_buf* console_in_buf = nullptr;

std::ptrdiff_t read_stdin(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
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

bool console_setup() {
    std::locale korean;
    try {
        korean = std::locale(korean_locale_name);
    } catch (const std::runtime_error&) {
        console_error(
            "오류: 한국어 로케일 ko_KR.UTF-8이 이 시스템에 없어서 시작할 수 없습니다.\n"
            "Debian이나 Ubuntu에서는 관리자 권한으로 다음 명령을 실행해 로케일을 만든 뒤 다시 "
            "실행해 주십시오:\n"
            "    localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8\n"
            "또는 locales 패키지를 설치하고 'dpkg-reconfigure locales'에서 ko_KR.UTF-8을 "
            "선택해도 됩니다.");
        return false;
    }

    // Detached from C stdio, the wide streams convert through the locale
    // they are given instead of passing through the C library's "C" locale.
    std::ios_base::sync_with_stdio(false);
    std::wcout.imbue(korean);

    console_in_buf = new decoding_input_buf(read_stdin, korean, &std::wcout);
    std::wcin.rdbuf(console_in_buf);
    // The buffer flushes the prompt before it waits for input; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(std::locale(korean_locale_name));
    return true;
}

console_input console_input_state() { return console_input_from(console_in_buf); }

void console_error(std::string_view utf8_message) {
    std::wcout.flush();  // what was printed stays above the message
    std::cerr.write(utf8_message.data(), static_cast<std::streamsize>(utf8_message.size()));
    std::cerr << '\n' << std::flush;
}

void console_wait_for_key() {
    if (::isatty(STDIN_FILENO)) wait_for_key();
}
