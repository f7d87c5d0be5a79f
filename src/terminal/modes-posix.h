// The terminal's modes on POSIX, all in one place, as libuv's
// uv_tty_set_mode and uv_tty_reset_mode have them, with the signals that
// must give the terminal back beside them. The terminal is standard input;
// its requests (bracketed paste) go to the descriptor it is drawn on.
#pragma once

namespace terminal_modes {

enum class mode {
    normal,   // the user's settings, as found
    editing,  // the line editor's: bytes as they come, no echo, no signals made of keys
    key,      // the final wait's: the same, with what was typed before it dropped
};

// The terminal to set: drawn on at `draw_fd`; `asks_for_pastes` where it
// takes escape sequences (not TERM=dumb). Left non-blocking by an earlier
// program, standard input blocks while it is ours.
void use_terminal(int draw_fd, bool asks_for_pastes);

// Puts the terminal in `m`. Leaving normal keeps the user's settings and
// takes every signal that must give them back (those that end or stop the
// process, and continue); normal puts both back as they were. Both
// non-normal modes ask for bracketed paste. False when the terminal could
// not be set: it is then as it was.
bool set_mode(mode m);
mode current_mode();

// Async-signal-safe: the user's settings back, bracketed paste off, the
// descriptor's flags as found. The handlers call it; so may anything.
void reset_mode();

// What a key stands for while no key makes a signal: the user's own keys
// for them (stty intr, quit, susp), none where the user's settings make no
// signals of keys (stty -isig).
enum class signal_key { none, interrupt, quit, suspend };
signal_key signal_key_of(unsigned char byte);
// The byte of `k` in the user's settings, or -1 for none.
int byte_of(signal_key k);

// Whether the signal `k` stands for would do anything: the caller may
// have it ignored, and then the key does nothing, as it would in the
// user's mode.
bool acts(signal_key k);
// Sends the signal `k` stands for to the job, as the terminal would have
// sent it, after which its default action is taken (the handler gives the
// terminal back first). Returns only from a stop, once continued.
void send(signal_key k);

// Set by the handlers, each taken once: the process was continued after a
// stop (the screen may not be as drawn), the window has new dimensions.
bool take_continued();
bool take_resized();

}  // namespace terminal_modes
