// The real console: locale, standard streams, terminal and final wait.
// Each platform implements this header in its own console-*.cc file.
#pragma once

#include <string_view>

enum class console_input {
    complete,     // read to its end, or as far as roster entry needed
    undecodable,  // stopped at bytes that are not text in the console's encoding
    unreadable,   // stopped by a read error
};

// Gives std::wcout and std::wcin the Korean locale (output first). On
// failure it has already said why on stderr and returns false; nothing has
// been written to stdout then.
bool console_setup();

// Why console input stopped, once roster entry is over.
console_input console_input_state();

// Writes a UTF-8 message and a line break to stderr.
void console_error(std::string_view utf8_message);

// When input is an interactive console, waits for one key press; what was
// typed before the call does not count. Otherwise returns at once.
void console_wait_for_key();
