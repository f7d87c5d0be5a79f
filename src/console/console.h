// The real console: locale, standard streams, terminal and final wait.
// Each platform implements this header in its own console-*.cc file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/input_status.h"

// The program's arguments after its name: UTF-8 where the platform has
// wide arguments, the bytes as given elsewhere.
std::vector<std::string> console_arguments(int argc, char** argv);

// Whether "/?" asks for help, as Windows programs have it.
bool console_takes_slash_options();

// Sets up the standard wide streams: std::wcout and std::wcerr encode for
// the console, std::wcin decodes what was typed or fed in, all with the
// Korean conventions (output first). Returns an empty string, or, when
// that cannot be done, the message saying why; std::wcerr can carry it,
// and nothing has been written to stdout.
std::wstring console_setup();

enum class file_problem { none, missing, no_permission, folder, unreadable };

// After console_setup: the roster comes from the file at `path` (as
// console_arguments gave it) instead of standard input, read as
// redirected input is.
file_problem console_read_roster_from(const std::string& path);

// How console input ended, once roster entry is over.
input_status console_input_status();

// Whether the roster comes from an interactive console, where a person types.
bool console_input_is_interactive();

// Whether standard output's encoding holds every character of `text`.
bool console_can_show(std::wstring_view text);

// When input is an interactive console, waits for one key press; what was
// typed before the call does not count. Otherwise returns at once.
void console_wait_for_key();
