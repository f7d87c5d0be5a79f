// Every text the program says to the user, in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "messages/outcome.h"

// What the words of a message depend on, as the console (or the web page)
// tells it. On the page the words speak of the page: a file is opened
// again, nothing is run again, no shell command is shown.
struct platform_facts {
    enum class family { posix, windows, page };
    family os = family::posix;
    // On the page: whether the device runs Windows (it has Notepad).
    bool windows_device = false;
};

// Roster entry's first line; each group's prompt is its label and ": ".
extern const std::wstring_view roster_prompt;
extern const std::wstring_view group_prompt_separator;
// The final wait's message (no line break: the key ends the line).
extern const std::wstring_view pause_message;
extern const std::wstring_view usage_text;
std::wstring version_text(std::string_view version);

// The words the views print around the plan.
extern const std::wstring_view day_suffix;       // after a day of the month: 7일, 7·12·17일
extern const std::wstring_view day_separator;    // between days: 7·12·17일
extern const std::wstring_view score_row_label;  // a day's score: in --table, the report, the page
extern const std::wstring_view total_label;      // the period's total, so far or in all
extern const std::wstring_view label_separator;  // after a label, before its number
extern const std::wstring_view shortened_names_heading;
extern const std::wstring_view no_missions_text;
extern const std::wstring_view unused_entries_label;  // before a count or a list of entries
extern const std::wstring_view people_counter;        // after a count of characters
extern const std::wstring_view list_separator;        // between the entries of a list
extern const std::wstring_view none_text;
extern const std::wstring_view current_total_label;
extern const std::wstring_view extra_character_label;  // after a job group, before its total
extern const std::wstring_view no_gain_text;
extern const std::wstring_view csv_date_header;
extern const std::wstring_view csv_day_number_header;
extern const std::wstring_view csv_score_header;
extern const std::wstring_view csv_total_header;

// The report's words, written to `out` with its numbers as it writes
// numbers: a day block's heading, 11월 7일 (1일차), for the day of November
// and its number in the period, and the block's last line, its score and
// the total through that day (점수 : 570<tab>총점 : 570).
void write_day_heading(std::wostream& out, int day, int day_number);
void write_day_scores(std::wostream& out, std::int32_t score, std::int32_t total);

// The message for a run that ends in `f`, without its final line break.
std::wstring message(const failure& f, const platform_facts& platform);

// The message for a run that could not go on, written where nothing can be
// allocated: a static text. The page's words where `platform` is the page.
std::wstring_view resource_message(resource_error::problem what);
std::wstring_view resource_message(resource_error::problem what, const platform_facts& platform);

// Input was left after the sixth group's 0.
std::wstring unused_input_note();
// A paste's end mark has not come for `seconds`: the paste is taken as
// ended, and the keys that stand for signals act again.
std::wstring unended_paste_note(int seconds);

// The roster file is a named pipe nobody writes to yet: the program waits
// for a writer, and says so before it does.
std::wstring waiting_for_writer_note(std::string_view path);

// A Ctrl-Z ended the input with more text after it.
std::wstring ctrl_z_note();
// A file without a mark was read as CP949 (where UTF-8 is the rule):
// that it was, and how to save it as UTF-8 on the user's platform: for a
// file, the iconv command with its name where the command line gave it;
// for a pipe, no command.
std::wstring read_as_cp949_note(const platform_facts& platform, const roster_origin& origin);
// The encoding's decision changed after names were read, and reading them
// again would split them at other blanks: they stand as first read.
std::wstring first_reading_kept_note(const platform_facts& platform);

// Some printed names have characters the output's encoding lacks and were
// written with '?': each of `names` is listed with those characters (for
// which `can_show` is false) as <U+XXXX>.
std::wstring names_not_shown_note(const std::set<std::wstring_view>& names,
                                  const std::function<bool(std::wstring_view)>& can_show);

// The web page's words about the period: a day as its day chooser names it
// (11월 7일), the period (11월 7일~20일), and how far off it is outside it.
std::wstring period_day_label(int day);
std::wstring period_label();
std::wstring days_until_period_text(int days);

// A field of the page holds a lone UTF-16 surrogate `unit` (not text):
// nothing is planned, and the message names the field's group.
std::wstring lone_surrogate_message(std::size_t group, char32_t unit);

// What a caller of the page's module gave wrongly: a static text each.
// `date`: not three whole numbers of int, or a date no calendar has.
enum class module_argument { fields, bytes, windows_flag, date };
std::wstring_view argument_message(module_argument what);
