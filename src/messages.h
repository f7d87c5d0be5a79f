// Every text the program says to the user, in one place.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "outcome.h"

// What the words of a message depend on, as the console tells it.
struct platform_facts {
    enum class family { posix, windows };
    family os = family::posix;
};

// Roster entry's first line; each group's prompt is its label and ": ".
extern const std::wstring_view roster_prompt;
extern const std::wstring_view group_prompt_separator;
// The final wait's message (no line break: the key ends the line).
extern const std::wstring_view pause_message;
extern const std::wstring_view usage_text;
std::wstring version_text(std::string_view version);

// The message for a run that ends in `f`, without its final line break.
std::wstring message(const failure& f, const platform_facts& platform);

// The message for a run that could not go on, written where nothing can be
// allocated: a static text.
std::wstring_view resource_message(resource_error::problem what);

// Input was left after the sixth group's 0.
std::wstring unused_input_note();

// A Ctrl-Z ended the input with more text after it.
std::wstring ctrl_z_note();

// Some printed names have characters the output's encoding lacks and were
// written with '?': each of `names` is listed with those characters (for
// which `can_show` is false) as <U+XXXX>.
std::wstring names_not_shown_note(const std::set<std::wstring_view>& names,
                                  const std::function<bool(std::wstring_view)>& can_show);
