/*
 * Runs tables of argument lists through parse_command_line and compares the whole result of each,
 * not just the action. The first table covers the roster file, help, version and the slash option;
 * the second covers the choice of a view and its day. Rows that end in help or an error also pin
 * what must be left at its default: no file in the first table, the report view and day 0 in the
 * second. Each check prints its argument list, so a failing row can be found.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using action = command_line::action;
using problem = command_line::usage_problem;

// One row of the first table. slash_options is the parser's second argument and decides whether
// "/?" asks for help or names a file.
struct args_case {
    std::vector<std::string> args;
    bool slash_options;
    action what;
    std::optional<std::string> file;
    problem why;
    std::string offending;
};

// "-" yields no file name but still takes the file's place, so "-" followed by "b" is a second
// file. Help drops a file given before it, and after "--" even "-h" is a name. A slash inside a
// path stays part of the path when slash options are on.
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
        // Brackets keep arguments with spaces apart: two arguments show as [a][b].
        for (const auto& a : c.args) shown += "[" + a + "]";
        const command_line got = parse_command_line(c.args, c.slash_options);
        EXPECT_EQ(got.what, c.what) << shown;
        EXPECT_EQ(got.roster_file, c.file) << shown;
        EXPECT_EQ(got.problem, c.why) << shown;
        EXPECT_EQ(got.offending, c.offending) << shown;
    }
}

using view = command_line::view;

// One row of the second table. day is nonzero only with view::day; "--today" leaves it 0, so the
// parser does not fill in a date.
struct view_case {
    std::vector<std::string> args;
    action what;
    view shown;
    int day;
    problem why;
    std::string offending;
};

// Days run from 7 to 20 in plain digits, so "+8" and "007" are refused although their values are
// in range. A second view is an error even when it repeats the first. offending holds the refused
// value for a bad day but the option itself for a missing one; "--day=" is a bad day with an empty
// value, so an empty offending does not mean success.
TEST(parse_command_line, chooses_at_most_one_view) {
    const std::vector<view_case> cases = {
        {{}, action::plan, view::report, 0, problem::none, ""},
        {{"--day", "7"}, action::plan, view::day, 7, problem::none, ""},
        {{"--day", "20", "a.txt"}, action::plan, view::day, 20, problem::none, ""},
        {{"--day=13"}, action::plan, view::day, 13, problem::none, ""},
        {{"--today"}, action::plan, view::today, 0, problem::none, ""},
        {{"--table"}, action::plan, view::table, 0, problem::none, ""},
        {{"--by-character"}, action::plan, view::by_character, 0, problem::none, ""},
        {{"--csv"}, action::plan, view::csv, 0, problem::none, ""},
        {{"--advice"}, action::plan, view::advice, 0, problem::none, ""},
        {{"--csv", "--help"}, action::help, view::report, 0, problem::none, ""},
        {{"--table", "--csv"}, action::usage_error, view::report, 0, problem::second_view, "--csv"},
        {{"--csv", "--csv"}, action::usage_error, view::report, 0, problem::second_view, "--csv"},
        {{"--today", "--day", "8"},
         action::usage_error,
         view::report,
         0,
         problem::second_view,
         "--day"},
        {{"--day", "6"}, action::usage_error, view::report, 0, problem::bad_day, "6"},
        {{"--day", "21"}, action::usage_error, view::report, 0, problem::bad_day, "21"},
        {{"--day", "+8"}, action::usage_error, view::report, 0, problem::bad_day, "+8"},
        {{"--day", "007"}, action::usage_error, view::report, 0, problem::bad_day, "007"},
        {{"--day="}, action::usage_error, view::report, 0, problem::bad_day, ""},
        {{"--day"}, action::usage_error, view::report, 0, problem::missing_day, "--day"},
        {{"--days"}, action::usage_error, view::report, 0, problem::unknown_option, "--days"},
        {{"--", "--csv"}, action::plan, view::report, 0, problem::none, ""},  // a file
    };
    for (const view_case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        const command_line got = parse_command_line(c.args, false);
        EXPECT_EQ(got.what, c.what) << shown;
        EXPECT_EQ(got.shown, c.shown) << shown;
        EXPECT_EQ(got.day, c.day) << shown;
        // Checked on error rows too: a refused day such as 21 must not remain in the result.
        EXPECT_EQ(got.problem, c.why) << shown;
        EXPECT_EQ(got.offending, c.offending) << shown;
    }
}

}  // namespace
