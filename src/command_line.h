// What the program's arguments ask for.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct command_line {
    enum class action { plan, help, version, usage_error };
    enum class usage_problem { none, unknown_option, second_file };

    action what = action::plan;
    std::optional<std::string> roster_file;  // none: standard input
    usage_problem problem = usage_problem::none;
    std::string offending;  // the argument at fault
};

// `args` without the program's name, in UTF-8 (or as the system gives file
// names). "-h", "--help" (and "/?" where `slash_options`) ask for help,
// "--version" for the version; "-" is standard input and "--" ends the
// options. At most one file.
command_line parse_command_line(const std::vector<std::string>& args, bool slash_options);
