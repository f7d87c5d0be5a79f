/*
 * Turns the argument list into one command_line value in a single pass from left to right. Help,
 * version and the first usage problem each return at once with a fresh result, dropping what was
 * gathered before them, so the earliest of them decides the outcome. Otherwise the pass fills in
 * at most one view and one file, and what is not given keeps the struct's defaults.
 */
#include "command_line.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "event/tables.h"

namespace {

command_line just(command_line::action what) {
    command_line result;
    result.what = what;
    return result;
}

// The braces fill the members in declaration order, so reordering command_line's fields breaks
// this; shown and day keep their defaults.
command_line problem(command_line::usage_problem why, std::string offending) {
    return {command_line::action::usage_error, std::nullopt, why, std::move(offending)};
}

// The views chosen by an option alone; --day takes its value.
constexpr std::array<std::pair<std::string_view, command_line::view>, 5> view_options{{
    {"--today", command_line::view::today},
    {"--table", command_line::view::table},
    {"--by-character", command_line::view::by_character},
    {"--csv", command_line::view::csv},
    {"--advice", command_line::view::advice},
}};
constexpr std::string_view day_option = "--day";

// A day of the period written in plain decimal digits, or 0.
int day_of_period(std::string_view text) {
    // Two characters at most keep the sum below 100, so it cannot overflow; "07" gives 7.
    if (text.empty() || text.size() > 2) return 0;
    int day = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        day = day * 10 + (c - '0');
    }
    return day >= first_day && day <= last_day ? day : 0;
}

}  // namespace

command_line parse_command_line(const std::vector<std::string>& args, bool slash_options) {
    command_line result;
    bool options_done = false;
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and falls through to the file branch.
        const bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
        if ((is_option && (arg == "-h" || arg == "--help")) ||
            (!options_done && slash_options && arg == "/?"))
            return just(command_line::action::help);
        if (is_option && arg == "--version") return just(command_line::action::version);
        if (is_option && arg == "--") {
            options_done = true;
            continue;
        }
        if (is_option) {
            command_line::view chosen = command_line::view::report;
            for (const auto& [name, view] : view_options)
                if (arg == name) chosen = view;
            // The "=" is part of the prefix, so "--days" is an unknown option.
            const bool is_day =
                arg == day_option || arg.rfind(std::string(day_option) + "=", 0) == 0;
            if (chosen == command_line::view::report && !is_day)
                return problem(command_line::usage_problem::unknown_option, arg);
            // The report view doubles as "none chosen yet", so repeating the same view is refused
            // too.
            if (result.shown != command_line::view::report)
                return problem(command_line::usage_problem::second_view, arg);
            if (is_day) {
                std::string value;
                if (arg.size() > day_option.size()) {
                    value = arg.substr(day_option.size() + 1);
                } else if (i + 1 < args.size()) {
                    // The next argument is taken whatever it looks like: "--day --csv" gives
                    // bad_day with "--csv" as the offender.
                    value = args[++i];
                } else {
                    return problem(command_line::usage_problem::missing_day, arg);
                }
                result.day = day_of_period(value);
                if (result.day == 0) return problem(command_line::usage_problem::bad_day, value);
                chosen = command_line::view::day;
            }
            result.shown = chosen;
            continue;
        }
        if (have_file) return problem(command_line::usage_problem::second_file, arg);
        have_file = true;
        // "-" leaves roster_file empty but has already counted as the file, so "- names.txt" is a
        // second_file problem.
        if (arg != "-") result.roster_file = arg;
    }
    return result;
}
