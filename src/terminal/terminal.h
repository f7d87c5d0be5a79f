// The terminal where the user types (on Windows, the console): reading
// what is typed, the terminal's modes while they are the program's, and
// the final wait. Each platform implements it in terminal-<platform>.cc.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class terminal {
public:
    // The terminal at standard input, or none where standard input is not
    // one. The console makes it once and owns it.
    static std::unique_ptr<terminal> at_standard_input();
    ~terminal();  // leaves the terminal as it was found
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    // Whether typed text comes through read() as characters (the line
    // editor's lines, the console's UTF-16). Otherwise the terminal cannot
    // be drawn on and standard input's bytes are read as they come.
    bool gives_characters() const;

    // Up to `size` characters of what was typed, a whole line at a time
    // with its line break; 0 once typing has ended, negative when reading
    // failed. `shown` is what the screen row being typed on already shows
    // (the prompts), which the line editor draws after; once the echo of
    // an Enter has ended that row, read() empties it.
    std::ptrdiff_t read(wchar_t* buffer, std::size_t size, std::wstring& shown);

    // Roster entry is over: the terminal goes back to the user's modes.
    void end_typing();

    // Waits for one key press; keys typed before the call do not count.
    void wait_for_key();

private:
    struct state;  // the platform's own
    explicit terminal(std::unique_ptr<state> s);
    std::unique_ptr<state> state_;
};
