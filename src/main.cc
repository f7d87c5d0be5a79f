// mission_planner: plans nine daily missions over November 7 to 20.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "command_line.h"
#include "console/console.h"
#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/read_roster.h"
#include "core/roster.h"
#include "messages.h"
#include "outcome.h"

namespace {

// The printed names with a character the output's encoding lacks.
std::set<std::wstring_view> names_not_shown(const period_plan& period, const console& con) {
    std::set<std::wstring_view> not_shown;
    for (const day_plan& day : period.days)
        for (const std::wstring_view slot : day.slots)
            if (!con.can_show(slot)) not_shown.insert(slot);
    return not_shown;
}

// `reading` is set once roster entry begins: memory that runs out before
// is not the names' doing.
int run(console& con, const command_line& command, bool& reading) {
    switch (command.what) {
        case command_line::action::help:
            con.out() << usage_text << std::flush;
            return con.out() ? exit_success : exit_failure;
        case command_line::action::version:
            con.out() << version_text(MISSION_PLANNER_VERSION) << std::endl;
            return con.out() ? exit_success : exit_failure;
        case command_line::action::usage_error: {
            const failure f = usage_error{command.problem, command.offending};
            con.report(message(f, con.platform()));
            return exit_status(f);
        }
        case command_line::action::plan:
            break;
    }
    if (const std::optional<failure>& f = con.setup_failure()) {
        con.report(message(*f, con.platform()));
        return exit_status(*f);
    }

    roster names;
    reading = true;
    const std::int32_t name_count = read_roster(names, con.in(), con.out());
    const input_status input = con.input_outcome();
    const period_plan period = plan_period(names, name_count);
    print_period(con.out(), period);

    std::optional<failure> outcome;
    if (input.reason != input_status::stop::none) {
        outcome = input_error{input, con.source() == console::roster_source::typed};
        con.report(message(*outcome, con.platform()));
    } else if (con.input_left_over()) {
        con.report(unused_input_note());
    }
    if (input.text_after_ctrl_z) con.report(ctrl_z_note());
    if (const auto not_shown = names_not_shown(period, con); !not_shown.empty())
        con.report(names_not_shown_note(
            not_shown, [&con](std::wstring_view text) { return con.can_show(text); }));

    con.final_wait();
    if (!con.out()) {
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
    bool reading = false;
    try {
        const command_line command =
            parse_command_line(console::arguments(argc, argv), console::takes_slash_options());
        con.emplace(command);
        const int status = run(*con, command, reading);
        con->hold_window();
        return status;
    } catch (const name_too_long&) {
        return stop(con, resource_error::problem::name_too_long);
    } catch (const std::bad_alloc&) {
        return stop(con, reading ? resource_error::problem::out_of_memory
                                 : resource_error::problem::out_of_memory_at_start);
    } catch (const std::length_error&) {
        return stop(con, resource_error::problem::too_many_names);
    } catch (const std::exception&) {
        return stop(con, resource_error::problem::unexpected);
    }
}
