// How a run can end other than well: one type per kind, each carrying what
// its message needs. The console and the run report them; messages.cc
// words them; exit_status gives the status. It sits below the core and the
// command line, which only fill these in, so the messages reach neither.
#pragma once

#include <string>
#include <variant>

#include "event/calendar_date.h"
#include "text/input_status.h"

// What was wrong with the command line.
enum class usage_problem {
    none,
    unknown_option,
    second_file,
    second_view,  // a view was chosen already
    bad_day,      // --day's value is not a day of the period
    missing_day,  // --day came last, without its value
};

// The command line was not understood.
struct usage_error {
    usage_problem problem = usage_problem::unknown_option;
    std::string argument;  // the argument at fault, UTF-8
};

// The console could not be set up for Korean text.
struct setup_error {
    enum class problem { korean_locale_missing };
    problem what = problem::korean_locale_missing;
};

// The roster file named on the command line cannot be read.
struct file_error {
    enum class problem { missing, no_permission, folder, path_too_long, link_loop, unreadable };
    std::string path;  // as the command line gave it, UTF-8
    problem what = problem::unreadable;
};

// Roster entry stopped early: the plan covers the names read before.
// Where the roster's bytes came from, for advice that names them: a file
// can be converted with iconv, a pipe's sender must send UTF-8.
struct roster_origin {
    enum class kind { pipe, standard_input_file, named_file };
    kind from = kind::standard_input_file;
    std::string path;  // the named file's, as the command line gave it
};

struct input_error {
    input_status status;
    bool typed = false;  // at a terminal, where a person types
    roster_origin origin{};
};

// The plan could not be written out.
struct output_error {};

// --today on a date outside the period: there is no day to show.
struct outside_period {
    calendar_date today;
};

// --today, but the system clock gave no time that has a local date.
struct clock_error {};

// --table at a terminal narrower than the table can be drawn: it would
// only wrap into a muddle.
struct terminal_too_narrow {
    int columns = 0;  // the terminal's
    int needed = 0;   // the narrowest the table fits
};

// The run could not go on: memory ran out (before any input was read, or
// with it), more names than can be held, or one name longer than memory.
struct resource_error {
    enum class problem {
        out_of_memory_at_start,
        out_of_memory,
        too_many_names,
        name_too_long,
        unexpected
    };
    problem what = problem::unexpected;
};

using failure = std::variant<usage_error, setup_error, file_error, input_error, output_error,
                             resource_error, outside_period, clock_error, terminal_too_narrow>;

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

inline int exit_status(const failure& f) {
    return std::holds_alternative<usage_error>(f) ? exit_usage : exit_failure;
}
