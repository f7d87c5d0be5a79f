// The terminal's modes and the signals that give them back. The handlers
// reach what is here, so it lives at file scope; nothing else of the
// terminal does.
#include "terminal/modes-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include "platform/fd_io-posix.h"
#include "terminal/paste_marks.h"

namespace terminal_modes {
namespace {

// Every signal whose default action ends the process or stops it, and the
// two that tell of a continue and a resize.
constexpr std::array mode_signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};
// The caller's actions for mode_signals, put back when the mode is normal again.
std::array<struct sigaction, mode_signals.size()> callers_actions{};

// The user's settings, to come back to, and ours, to go back into after a
// stop, with how to apply them.
termios user_termios{};
termios own_termios{};
int own_action = TCSANOW;
// The mode now (a mode's value), and whether the terminal has our settings.
volatile std::sig_atomic_t mode_now = static_cast<int>(mode::normal);
volatile std::sig_atomic_t terminal_changed = 0;
// Where the terminal is drawn on, and whether it takes the paste requests.
volatile std::sig_atomic_t draw_fd = -1;
volatile std::sig_atomic_t asks_pastes = 0;
volatile std::sig_atomic_t pastes_asked = 0;  // bracketed paste is on now
// Standard input's flags as found, when O_NONBLOCK had to be cleared.
volatile std::sig_atomic_t found_flags = -1;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

void write_request(std::string_view request) {
    if (draw_fd >= 0) write_fd(draw_fd, request.data(), request.size());
}

void make_blocking() {
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
        ::fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK) == 0)
        found_flags = flags;
}

// Whether the process is in the terminal's foreground job.
bool in_foreground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

// Ours again, after a continue (async-signal-safe). Continued in the
// background (bg), the terminal is the shell's: no mode is set, and the
// process stops again at once, as a stopped job that reads would, until
// it is brought to the foreground.
void resume() {
    if (mode_now == static_cast<int>(mode::normal)) return;
    if (!in_foreground()) {
        ::raise(SIGTTIN);  // its handler comes back here once continued
        return;
    }
    make_blocking();
    terminal_changed = 1;
    ::tcsetattr(STDIN_FILENO, own_action, &own_termios);
    if (asks_pastes) {
        pastes_asked = 1;
        write_request(paste_marks_on);
    }
    continued = 1;
}

void on_mode_signal(int sig) {
    const int saved_errno = errno;
    if (sig == SIGWINCH) {
        resized = 1;
    } else if (sig == SIGCONT) {
        resume();  // after a SIGSTOP, which no handler sees
    } else {
        reset_mode();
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
        // Only a stop comes back here, once the process is continued.
        ::sigaction(sig, &ours, nullptr);
        resume();
    }
    errno = saved_errno;
}

void take_signals() {
    struct sigaction handler {};
    handler.sa_handler = on_mode_signal;  // no SA_RESTART: a blocked read returns
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < mode_signals.size(); ++i) {
        ::sigaction(mode_signals[i], nullptr, &callers_actions[i]);
        // A signal the caller chose to ignore stays ignored.
        if (callers_actions[i].sa_handler != SIG_IGN)
            ::sigaction(mode_signals[i], &handler, nullptr);
    }
}

void give_signals_back() {
    for (std::size_t i = 0; i < mode_signals.size(); ++i)
        ::sigaction(mode_signals[i], &callers_actions[i], nullptr);
}

// Ours, made from the user's: bytes as they come, whatever the user's
// flags (iutf8 and echo among them), and no key makes a signal, so a
// pasted Ctrl-C or Ctrl-Z is text; a typed one is sent by send(). Output
// is left as the user has it.
termios own_from(const termios& user) {
    termios own = user;
    own.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP));
    own.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN | ISIG));
    own.c_cc[VMIN] = 1;
    own.c_cc[VTIME] = 0;
    return own;
}

int signal_of(signal_key k) {
    switch (k) {
        case signal_key::interrupt:
            return SIGINT;
        case signal_key::quit:
            return SIGQUIT;
        case signal_key::suspend:
            return SIGTSTP;
        case signal_key::none:
            break;
    }
    return 0;
}

}  // namespace

void use_terminal(int fd, bool asks_for_pastes) {
    draw_fd = fd;
    asks_pastes = asks_for_pastes ? 1 : 0;
}

mode current_mode() { return static_cast<mode>(static_cast<int>(mode_now)); }

bool set_mode(mode m) {
    const mode from = current_mode();
    if (m == from) return true;
    if (m == mode::normal) {
        reset_mode();
        mode_now = static_cast<int>(mode::normal);
        give_signals_back();
        return true;
    }
    termios user = user_termios;
    if (from == mode::normal && ::tcgetattr(STDIN_FILENO, &user) != 0) return false;
    // The final wait drops what was typed ahead (TCSAFLUSH), such as a
    // stray Enter; the editor keeps it to be read.
    const int action = m == mode::key ? TCSAFLUSH : TCSANOW;
    const termios own = own_from(user);
    if (from == mode::normal) {
        user_termios = user;
        take_signals();
        make_blocking();
    }
    own_termios = own;
    own_action = action;
    // Marked first: a signal from here on finds something to restore.
    mode_now = static_cast<int>(m);
    terminal_changed = 1;
    if (::tcsetattr(STDIN_FILENO, action, &own) != 0) {
        if (from == mode::normal) {
            reset_mode();
            mode_now = static_cast<int>(mode::normal);
            give_signals_back();
        }
        return false;
    }
    if (asks_pastes && from == mode::normal) write_request(mouse_reports_off);
    if (asks_pastes && !pastes_asked) {
        pastes_asked = 1;
        write_request(paste_marks_on);
    }
    continued = 0;
    resized = 0;
    return true;
}

void reset_mode() {
    if (pastes_asked) {
        write_request(paste_marks_off);
        pastes_asked = 0;
    }
    if (terminal_changed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &user_termios);
        terminal_changed = 0;
    }
    if (found_flags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, static_cast<int>(found_flags));
    found_flags = -1;
}

int byte_of(signal_key k) {
    if (current_mode() == mode::normal || (user_termios.c_lflag & ISIG) == 0) return -1;
    int index = 0;
    switch (k) {
        case signal_key::interrupt:
            index = VINTR;
            break;
        case signal_key::quit:
            index = VQUIT;
            break;
        case signal_key::suspend:
            index = VSUSP;
            break;
        case signal_key::none:
            return -1;
    }
    const cc_t c = user_termios.c_cc[index];
    return c == _POSIX_VDISABLE ? -1 : c;
}

signal_key signal_key_of(unsigned char byte) {
    for (const signal_key k : {signal_key::interrupt, signal_key::quit, signal_key::suspend})
        if (byte_of(k) == byte) return k;
    return signal_key::none;
}

bool acts(signal_key k) {
    const int sig = signal_of(k);
    if (sig == 0) return false;
    for (std::size_t i = 0; i < mode_signals.size(); ++i)
        if (mode_signals[i] == sig) return callers_actions[i].sa_handler != SIG_IGN;
    return true;
}

void send(signal_key k) {
    // To the whole job, as the terminal sends it (| tee stops with us).
    if (const int sig = signal_of(k); sig != 0) ::kill(0, sig);
}

bool take_continued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

bool take_resized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

}  // namespace terminal_modes
