#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using action = command_line::action;
using problem = command_line::usage_problem;

struct args_case {
    std::vector<std::string> args;
    bool slash_options;
    action what;
    std::optional<std::string> file;
    problem why;
    std::string offending;
};

TEST(parse_command_line, reads_options_and_one_file) {
    const std::vector<args_case> cases = {
        {{}, false, action::plan, std::nullopt, problem::none, ""},
        {{"roster.txt"}, false, action::plan, "roster.txt", problem::none, ""},
        {{"-"}, false, action::plan, std::nullopt, problem::none, ""},
        {{"바탕 화면/이름.txt"}, true, action::plan, "바탕 화면/이름.txt", problem::none, ""},
        {{"-h"}, false, action::help, std::nullopt, problem::none, ""},
        {{"a.txt", "--help"}, false, action::help, std::nullopt, problem::none, ""},
        {{"/?"}, true, action::help, std::nullopt, problem::none, ""},
        {{"/?"}, false, action::plan, "/?", problem::none, ""},  // a file name elsewhere
        {{"--version"}, false, action::version, std::nullopt, problem::none, ""},
        {{"--", "-h"}, false, action::plan, "-h", problem::none, ""},
        {{"-x"}, false, action::usage_error, std::nullopt, problem::unknown_option, "-x"},
        {{"--helpme"},
         true,
         action::usage_error,
         std::nullopt,
         problem::unknown_option,
         "--helpme"},
        {{"a", "b"}, false, action::usage_error, std::nullopt, problem::second_file, "b"},
        {{"-", "b"}, false, action::usage_error, std::nullopt, problem::second_file, "b"},
    };
    for (const args_case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        const command_line got = parse_command_line(c.args, c.slash_options);
        EXPECT_EQ(got.what, c.what) << shown;
        EXPECT_EQ(got.roster_file, c.file) << shown;
        EXPECT_EQ(got.problem, c.why) << shown;
        EXPECT_EQ(got.offending, c.offending) << shown;
    }
}

}  // namespace
