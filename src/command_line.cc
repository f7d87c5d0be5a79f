#include "command_line.h"

namespace {

command_line just(command_line::action what) {
    command_line result;
    result.what = what;
    return result;
}

}  // namespace

command_line parse_command_line(const std::vector<std::string>& args, bool slash_options) {
    command_line result;
    bool options_done = false;
    bool have_file = false;
    for (const std::string& arg : args) {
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
            return {command_line::action::usage_error, std::nullopt,
                    command_line::usage_problem::unknown_option, arg};
        }
        if (have_file) {
            return {command_line::action::usage_error, std::nullopt,
                    command_line::usage_problem::second_file, arg};
        }
        have_file = true;
        if (arg != "-") result.roster_file = arg;
    }
    return result;
}
