// What the program's arguments ask for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messages/outcome.h"

struct command_line {
    enum class action { plan, help, version, usage_error };
    using usage_problem = ::usage_problem;
    // What is printed after roster entry: the full report, or one view.
    enum class view { report, day, today, table, by_character, csv, advice };

    action what = action::plan;
    std::optional<std::string> roster_file;  // none: standard input
    usage_problem problem = usage_problem::none;
    std::string offending;  // the argument at fault
    view shown = view::report;
    int day = 0;  // with view::day, a day of November in the period
};

// `args` without the program's name, in UTF-8 (or as the system gives file
// names). "-h", "--help" (and "/?" where `slash_options`) ask for help,
// "--version" for the version; "-" is standard input and "--" ends the
// options. At most one file and one view ("--day D" or "--day=D",
// "--today", "--table", "--by-character", "--csv", "--advice").
command_line parse_command_line(const std::vector<std::string>& args, bool slash_options);
