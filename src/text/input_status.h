// How console input ended, for the message after the plan.
#pragma once

#include <cstddef>
#include <stdexcept>

enum class text_encoding { utf8, utf16le, utf16be, utf32le, utf32be, cp949 };

struct input_status {
    enum class stop {
        none,         // read as far as roster entry needed, or to its clean end
        undecodable,  // at bytes that are not text in `encoding`
        unreadable,   // at a read error
    };
    stop reason = stop::none;
    std::size_t line = 1;  // the line it stopped on, counting from 1
    text_encoding encoding = text_encoding::utf8;
    bool cp949_likely = false;  // the bytes it stopped at read as CP949 text
    bool mixed = false;         // ... after text that was UTF-8: the input holds both
    bool cut_short = false;     // the input ended inside a character
    bool nul = false;           // ... at a NUL character, which no encoding's text holds
    // Memory ran out while deciding the encoding (reason: unreadable).
    bool out_of_memory = false;
    // Input without a mark was read as CP949, by the guess.
    bool read_as_cp949 = false;
    // The guess changed its mind after names were read, and reading them
    // again would split them at other blanks: they stand as first read.
    bool first_reading_kept = false;
    // A Ctrl-Z ended it, with more than blanks in what was read with it.
    bool text_after_ctrl_z = false;
};

// Thrown by the console's input buffers where the input stops early. The
// stream takes it as a failed read (badbit), so a token that runs into the
// fault is never taken as a name.
struct input_fault : std::runtime_error {
    input_fault() : std::runtime_error("console input stopped early") {}
};
