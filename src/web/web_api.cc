// The planner for the web page: the program's roster reading, plan, views
// and messages, called from the page's script. Everything the page shows
// is made here, by the same code the program runs; the script only puts it
// on the page.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_date.h"
#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/read_roster.h"
#include "core/roster.h"
#include "core/tables.h"
#include "core/token_reader.h"
#include "messages/messages.h"
#include "messages/outcome.h"
#include "text/decoding_input_buf.h"
#include "text/korean_numpunct.h"
#include "text/unicode.h"
#include "views/advice_view.h"
#include "views/character_view.h"
#include "views/csv_view.h"
#include "views/day_view.h"
#include "views/layout.h"
#include "views/table_view.h"

namespace {

using emscripten::val;

// A stream that writes into a string, with the console's conventions.
class text_stream : public std::wostringstream {
public:
    text_stream() { imbue(korean_conventions()); }
};

val js_strings(const std::vector<std::wstring>& texts) {
    val array = val::array();
    for (const std::wstring& text : texts) array.call<void>("push", text);
    return array;
}

// The lines of a view's text, without the row break it starts with.
std::vector<std::wstring> lines_of(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t begin = !text.empty() && text.front() == L'\n' ? 1 : 0;
    while (begin < text.size()) {
        const std::size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

val js_bytes(std::string_view bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const unsigned char*>(bytes.data())));
}

// The roster file of `names`: a line per group, its names and the 0 that
// closes it, as the program reads it back.
std::wstring roster_file_text(const roster& names) {
    std::wstring text;
    for (const name_list& group : names) {
        for (const std::wstring_view name : group) {
            text += name;
            text += L' ';
        }
        text += group_closer;
        text += L'\n';
    }
    return text;
}

void add_views(val& result, const roster& names, std::int32_t name_count,
               const std::wstring& prompts) {
    const period_plan period = plan_period(names, name_count);

    text_stream report;
    print_period(report, period);
    result.set("report_text", prompts + report.str() + std::wstring(pause_message) + L'\n');
    result.set("csv", js_bytes(csv_file_bytes(csv_text(period))));

    val missions_shown = val::array();
    for (std::size_t k = 0; k < mission_count; ++k)
        missions_shown.call<void>("push", std::wstring(mission_name(k)));
    result.set("missions", missions_shown);
    result.set("score_label", std::wstring(score_row_label));
    result.set("total_label", std::wstring(csv_total_header));

    val days = val::array();
    for (int day = first_day; day <= last_day; ++day) {
        const auto i = static_cast<std::size_t>(day - first_day);
        text_stream block;
        print_day_view(block, period, day);
        const std::wstring text = block.str();
        val entry = val::object();
        entry.set("day", day);
        entry.set("heading", text.substr(0, text.find(L'\n')));
        entry.set("slots", js_strings({period.days[i].slots.begin(), period.days[i].slots.end()}));
        entry.set("score", period.days[i].score);
        entry.set("total", period.totals[i]);
        entry.set("text", text);
        days.call<void>("push", entry);
    }
    result.set("days", days);

    val table = val::object();
    std::vector<std::wstring> headings;
    val scores = val::array();
    for (int c = 0; c < distinct_plans; ++c) {
        headings.push_back(days_text(column_days(c)));
        scores.call<void>("push", column_plan(period, c).score);
    }
    val cells = val::array();
    for (std::size_t k = 0; k < mission_count; ++k) {
        std::vector<std::wstring> row;
        row.reserve(distinct_plans);
        for (int c = 0; c < distinct_plans; ++c) row.emplace_back(column_plan(period, c).slots[k]);
        cells.call<void>("push", js_strings(row));
    }
    table.set("headings", js_strings(headings));
    table.set("cells", cells);
    table.set("scores", scores);
    table.set("total", period.total());
    result.set("table", table);

    text_stream by_character;
    print_by_character(by_character, names, period);
    result.set("by_character_lines", js_strings(lines_of(by_character.str())));
    text_stream advice;
    print_advice(advice, names, name_count, period);
    result.set("advice_lines", js_strings(lines_of(advice.str())));
}

// Reads a roster from `read` by `rules` and plans it, as the program does
// with a roster file; a run that cannot go on gives its message instead.
val plan_input(const decoding_input_buf::byte_reader& read, const decoding_rules& rules,
               bool windows) {
    val result = val::object();
    result.set("planned", false);
    result.set("error", std::wstring());
    result.set("notes", val::array());
    const platform_facts platform{windows ? platform_facts::family::windows
                                          : platform_facts::family::posix};
    roster names;
    try {
        decoding_input_buf buffer(read, rules);
        std::wistream in(&buffer);
        in.imbue(korean_conventions());
        text_stream prompts;
        const std::int32_t name_count = read_roster(names, in, prompts);

        const input_status status = buffer.status();
        if (status.out_of_memory) throw std::bad_alloc();
        std::vector<std::wstring> notes;
        if (status.reason != input_status::stop::none) {
            result.set("error", message(input_error{status, false}, platform));
        } else if (unused_input_ahead(in, true)) {
            notes.push_back(unused_input_note());
        }
        if (status.text_after_ctrl_z) notes.push_back(ctrl_z_note());
        if (status.first_reading_kept) notes.push_back(first_reading_kept_note());
        // The page reads a file the user chose; its name stays in the browser.
        if (status.read_as_cp949) notes.push_back(read_as_cp949_note(platform, roster_origin{}));
        result.set("notes", js_strings(notes));

        std::vector<std::wstring> fields;
        for (const name_list& group : names) {
            std::wstring field;
            for (const std::wstring_view name : group) {
                if (!field.empty()) field += L'\n';
                field += name;
            }
            fields.push_back(field);
        }
        result.set("fields", js_strings(fields));
        result.set("name_count", name_count);
        result.set("roster_text", roster_file_text(names));
        add_views(result, names, name_count, prompts.str());
        result.set("planned", true);
    } catch (const name_too_long&) {
        result.set("error", std::wstring(resource_message(resource_error::problem::name_too_long)));
    } catch (const std::bad_alloc&) {
        // After reading, the views' texts hold each name many times over.
        result.set("error",
                   std::wstring(resource_message(one_name_outweighs_the_rest(names)
                                                     ? resource_error::problem::name_too_long
                                                     : resource_error::problem::out_of_memory)));
    } catch (const std::length_error&) {
        result.set("error",
                   std::wstring(resource_message(one_name_outweighs_the_rest(names)
                                                     ? resource_error::problem::name_too_long
                                                     : resource_error::problem::too_many_names)));
    } catch (const std::exception&) {
        result.set("error", std::wstring(resource_message(resource_error::problem::unexpected)));
    }
    return result;
}

// A roster file opened on the page, a Uint8Array: read as the Windows
// program reads one. It is read a buffer at a time, as the program reads a
// file, so only the names take the module's memory, never the whole file.
val plan_file(const val& bytes, bool windows) {
    const std::size_t size = bytes["length"].as<std::size_t>();
    std::size_t done = 0;
    return plan_input(
        [&bytes, size, &done](char* to, std::size_t room) {
            const std::size_t n = std::min(room, size - done);
            // A view made now: memory that grew since moves the module's buffer.
            val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(to)))
                .call<void>("set", bytes.call<val>("subarray", done, done + n));
            done += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        windows_redirected_rules, windows);
}

// The six fields as typed, a JS array of strings (UTF-8 here), a field per
// group, made into the roster file the program would read. A 0 in a field
// closes nothing (the field does) and is no name either, so it is left
// out: a player used to the console may type it.
val plan_fields(const val& fields, bool windows) {
    const std::size_t given = fields["length"].as<std::size_t>();
    std::string text;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        std::wistringstream field(g < given ? wide_from_utf8(fields[g].as<std::string>())
                                            : std::wstring());
        field.imbue(korean_conventions());
        token_reader tokens(field, [] {});
        std::wstring_view token;
        while (tokens.next(token)) {
            // Marks at a token's start are dropped when it is read back.
            const std::size_t start = token.find_first_not_of(L'\uFEFF');
            if (start == std::wstring_view::npos || token.substr(start) == group_closer) continue;
            text += utf8_from_wide(token);
            text += ' ';
        }
        text += "0\n";
    }
    std::size_t done = 0;
    return plan_input(
        [&text, &done](char* to, std::size_t room) {
            const std::size_t n = std::min(room, text.size() - done);
            std::copy_n(text.data() + done, n, to);
            done += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        // The fields' text is UTF-8, made here: nothing to guess.
        decoding_rules{text_encoding::utf8}, windows);
}

long days_until(int year, int month, int day) {
    return days_until_period(calendar_date{year, month, day});
}

std::wstring version() { return version_text(MISSION_PLANNER_VERSION); }

}  // namespace

EMSCRIPTEN_BINDINGS(mission_planner) {
    emscripten::function("plan_fields", &plan_fields);
    emscripten::function("plan_file", &plan_file);
    emscripten::function("days_until_period", &days_until);
    emscripten::function("version", &version);
}
