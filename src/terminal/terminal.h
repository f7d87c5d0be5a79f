// The terminal where the user types (on Windows, the console): reading
// what is typed, the terminal's modes while they are the program's, and
// the final wait. Each platform implements it in terminal-<platform>.cc.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/decoding_input_buf.h"

class terminal {
public:
    // Where the prompts' stream goes, as the console found it, which tells
    // whether what it writes shows where the user types.
    enum class output_to {
        terminal,  // it shows there
        file,      // it never shows there: the terminal draws the prompts itself
        pipe,      // the terminal draws them too; the pipe's reader may show
                   // the stream later (| tee), after the typing
    };
    // What read() returns for bytes typed that are not text (a terminal
    // set to another encoding than UTF-8).
    static constexpr std::ptrdiff_t not_text = decoding_input_buf::not_text;

    // The terminal at standard input, which the console found to be one;
    // it makes it once and owns it. `before_ending` runs before a key typed
    // at the terminal ends the program as a signal would (Ctrl-C, Ctrl-\ on
    // POSIX): what the console holds back is written then.
    static std::unique_ptr<terminal> at_standard_input(output_to output,
                                                       std::function<void()> before_ending);
    ~terminal();  // leaves the terminal as it was found
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    // Whether typed text comes through read() as characters (the line
    // editor's lines, the console's UTF-16). Otherwise the terminal cannot
    // be drawn on and standard input's bytes are read as they come.
    bool gives_characters() const;

    // Up to `size` characters of what was typed, a whole line at a time
    // with its line break; 0 once typing has ended, not_text at bytes that
    // are not text (after the line before them), another negative value
    // when reading failed. `prompt` is what the prompts' stream has written
    // since the last read, and the line is typed after it: the terminal
    // draws it itself when that stream does not show there.
    std::ptrdiff_t read(wchar_t* buffer, std::size_t size, std::wstring_view prompt);

    // Roster entry is over: what has arrived and what comes with it is
    // read away (it is not for the shell), a paste to its end mark, and the
    // terminal goes back to the user's modes.
    void end_typing();
    // After end_typing: whether anything but blanks was typed or pasted
    // that roster entry did not take.
    bool unused_input() const;

    // Before the output that follows roster entry, where the final wait
    // will show `message`: with the prompts' stream a pipe, the terminal
    // shows it now, on a row of its own, so that what the pipe's reader
    // shows (| tee) comes below it, never inside it; the reader may show
    // it again. Elsewhere it waits for wait_for_key.
    void show_wait_ahead(std::wstring_view message);

    // Waits for one new key press: keys typed before the call do not count,
    // nor does what comes with the key (the rest of a paste). `message` is
    // the wait's message, which standard output has written: the terminal
    // shows it too when that does not reach it, and again after a stop.
    void wait_for_key(std::wstring_view message);

private:
    struct state;  // the platform's own
    explicit terminal(std::unique_ptr<state> s);
    std::unique_ptr<state> state_;
};
