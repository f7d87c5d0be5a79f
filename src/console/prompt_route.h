// The way roster entry's prompts take to the screen and to their stream:
// stdout, or stderr with --csv when the roster is typed, or nowhere when
// nobody reads them. Where a terminal draws each typed line itself, the
// prompts are collected between reads and handed over at the next one.
#pragma once

#include <iostream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class prompt_route {
public:
    enum class to { standard_output, standard_error, nowhere };
    // Before roster entry: where the prompts go, and whether they are
    // collected for a terminal that draws them as each line's prompt.
    void choose(to where, bool for_each_line);

    // What roster entry writes its prompts to.
    std::wostream& stream() { return collect_ ? *collect_ : *target_; }
    // The stream the prompts end up in.
    std::wostream& target() { return *target_; }

    // The one step of a typed read: the prompts written since the last
    // read go to their stream, and are returned for the terminal to draw.
    std::wstring prompt_for_next_read();

    // After roster entry: what is still collected reaches the stream, and
    // a stream other than stdout ends its row, so the shell's prompt or a
    // note does not run into it.
    void end();

private:
    std::wostream* target_ = &std::wcout;
    std::wstring collected_;
    std::unique_ptr<std::wstreambuf> buf_;  // collecting, or discarding
    std::unique_ptr<std::wostream> collect_;
    std::unique_ptr<std::wostream> discard_;
};
