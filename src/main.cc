// mission_planner: plans nine daily missions over November 7 to 20.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string_view>

#include "command_line.h"
#include "console/console.h"
#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/ran_out.h"
#include "core/read_roster.h"
#include "core/roster.h"
#include "event/calendar_date.h"
#include "messages/messages.h"
#include "messages/outcome.h"
#include "views/advice_view.h"
#include "views/character_view.h"
#include "views/csv_view.h"
#include "views/day_view.h"
#include "views/table_view.h"

namespace {

using view = command_line::view;

// Prints what `command` chose; false when stdout could not take the bytes
// written to it directly. Each view tells `printed` the names it wrote.
bool print_view(console& con, const command_line& command, int day, const roster& names,
                std::int32_t name_count, const period_plan& period, const name_sink& printed) {
    std::wostream& out = con.out();
    switch (command.shown) {
        case view::report:
            print_period(out, period, printed);
            break;
        case view::day:
        case view::today:
            print_day_view(out, period, day, printed);
            break;
        case view::table:
            print_table(out, period, con.output_columns(), printed);
            break;
        case view::by_character:
            print_by_character(out, names, period, printed);
            break;
        case view::advice:
            print_advice(out, names, name_count, period, printed);
            break;
        case view::csv: {
            // The file's bytes, the same on every platform; a person at a
            // terminal reads it as text instead, which shows every name
            // (UTF-8, or a Windows console's UTF-16) and no byte-order mark.
            if (con.output_is_terminal()) {
                write_csv_text(
                    period, [&out](std::wstring_view piece) { out << piece; }, printed);
                out << std::flush;
                return true;
            }
            // UTF-8 holds every name: none goes unshown.
            csv_file_writer file([&con](std::string_view bytes) { return con.write_bytes(bytes); });
            write_csv_text(period, std::ref(file));
            return file.finish();
        }
    }
    return true;
}

// --table at a terminal too narrow for it: found before roster entry (none
// is typed in vain) and again before printing (the window may have shrunk).
std::optional<failure> too_narrow_for(const console& con, const command_line& command) {
    if (command.shown != view::table) return std::nullopt;
    const int columns = con.output_columns();
    if (columns >= narrowest_table_width()) return std::nullopt;
    return terminal_too_narrow{columns, narrowest_table_width()};
}

// `reading` is set once roster entry begins: memory that runs out before
// is not the names' doing; `names` then holds what is read.
int run(console& con, const command_line& command, roster& names, bool& reading) {
    const auto fail = [&con](const failure& f) {
        con.report(message(f, con.platform()));
        return exit_status(f);
    };
    switch (command.what) {
        case command_line::action::help:
            con.out() << usage_text << std::flush;
            return con.out() ? exit_success : fail(output_error{});
        case command_line::action::version:
            con.out() << version_text(MISSION_PLANNER_VERSION) << std::endl;
            return con.out() ? exit_success : fail(output_error{});
        case command_line::action::usage_error:
            return fail(usage_error{command.problem, command.offending});
        case command_line::action::plan:
            break;
    }
    if (const std::optional<failure>& f = con.setup_failure()) return fail(*f);
    int day = command.day;
    if (command.shown == view::today) {
        // Before roster entry: nobody types a roster for a day there is not.
        const std::optional<calendar_date> today = console::today();
        if (!today) return fail(clock_error{});
        if (!in_period(*today)) return fail(outside_period{*today});
        day = today->day;
    }
    if (const std::optional<failure> f = too_narrow_for(con, command)) return fail(*f);

    reading = true;
    const std::int32_t name_count = read_roster(names, con.in(), con.prompts());
    con.end_prompts();
    const input_status input = con.input_outcome();
    if (input.out_of_memory) throw std::bad_alloc();
    if (const std::optional<failure> f = too_narrow_for(con, command)) return fail(*f);
    const period_plan period = plan_period(names, name_count);
    std::set<std::wstring_view> not_shown;
    const auto printed = [&](std::wstring_view name) {
        if (!con.can_show(name)) not_shown.insert(name);
    };
    const bool written = print_view(con, command, day, names, name_count, period, printed);

    roster_origin origin;
    if (command.roster_file) {
        origin = {roster_origin::kind::named_file, *command.roster_file};
    } else if (!con.input_is_disk_file()) {
        origin.from = roster_origin::kind::pipe;
    }
    std::optional<failure> outcome;
    if (input.reason != input_status::stop::none) {
        outcome = input_error{input, con.source() == console::roster_source::typed, origin};
        con.report(message(*outcome, con.platform()));
    } else if (con.input_left_over()) {
        con.report(unused_input_note());
    }
    if (input.text_after_ctrl_z) con.report(ctrl_z_note());
    if (input.first_reading_kept) con.report(first_reading_kept_note(con.platform()));
    // On Windows CP949 is the system's code page: reading it is no news.
    if (input.read_as_cp949 && con.platform().os == platform_facts::family::posix)
        con.report(read_as_cp949_note(con.platform(), origin));
    if (!not_shown.empty())
        con.report(names_not_shown_note(
            not_shown, [&con](std::wstring_view text) { return con.can_show(text); }));

    // A file on stdout ends where it ends: no wait, and no message in it.
    if (command.shown != view::csv) con.final_wait();
    if (!con.out() || !written) {
        outcome = output_error{};
        con.report(message(*outcome, con.platform()));
    }
    return outcome ? exit_status(*outcome) : exit_success;
}

// A failure the run cannot recover from ends it with a message, not an
// abort; the message is a static text, as memory may have run out.
int stop(std::optional<console>& con, resource_error::problem what) noexcept {
    const std::wstring_view text = resource_message(what);
    try {
        if (con) {
            con->report(text);
            con->hold_window();
        } else {
            console::report_without_console(text);
        }
    } catch (...) {
        console::report_without_console(text);
    }
    return exit_status(failure{resource_error{what}});
}

// Whether there is memory to start with at all. Without it not even an
// exception could be thrown (the C++ library could not make its reserve
// for them either), so that is told first, from static text.
bool room_to_start() {
    constexpr std::size_t start_room = std::size_t{256} * 1024;
    void* const room = std::malloc(start_room);
    std::free(room);
    return room != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (!room_to_start()) {
        console::report_without_console(
            resource_message(resource_error::problem::out_of_memory_at_start));
        return exit_failure;
    }
    std::optional<console> con;
    roster names;
    bool reading = false;
    try {
        const command_line command =
            parse_command_line(console::arguments(argc, argv), console::takes_slash_options());
        con.emplace(command);
        const int status = run(*con, command, names, reading);
        con->hold_window();
        return status;
    } catch (...) {
        const name_weights weights = weights_of(names);
        const resource_error::problem what = resource_problem(reading ? &weights : nullptr);
        names = roster{};  // its memory back before the message is told
        return stop(con, what);
    }
}
