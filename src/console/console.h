// The real console: the standard streams, the locale, the roster's source
// and the terminal, set up once for the run. `main` makes one console and
// owns it, as a program owns a libuv tty handle. The order of set-up is
// console.cc's alone; each platform gives the primitives it uses, in
// console-<platform>.cc.
#pragma once

#include <cstddef>
#include <functional>
#include <iostream>
#include <istream>
#include <locale>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "console/output_hold.h"
#include "console/prompt_route.h"
#include "event/calendar_date.h"
#include "messages/messages.h"
#include "messages/outcome.h"
#include "text/input_status.h"

class decoding_input_buf;
class encoding_output_buf;
class terminal;
struct decoding_rules;

class console {
public:
    // Where the roster comes from, decided once.
    enum class roster_source {
        typed,  // a terminal (console) where a person types
        piped,  // standard input that is a file or a pipe
        file,   // the file the command line names
    };

    // The program's arguments after its name: UTF-8 where the platform
    // has wide arguments, the bytes as given elsewhere.
    static std::vector<std::string> arguments(int argc, char** argv);
    // Whether "/?" asks for help, as Windows programs have it.
    static bool takes_slash_options();

    // Sets up for the run `command` asks for: out() and err() encode for
    // where they go, with the Korean conventions, even when the rest
    // cannot be set up (so help, version and errors still show); to plan,
    // in() then reads the roster from its source. What could not be set
    // up is in setup_failure(), and nothing is written to stdout for it.
    explicit console(const command_line& command);
    // Flushes, gives the terminal back as it was found and hands the
    // standard streams their own buffers again.
    ~console();
    // Writes `message` and a line break to standard error, readable, with
    // no console set up and nothing allocated: for when making one failed.
    static void report_without_console(std::wstring_view message) noexcept;
    console(const console&) = delete;
    console& operator=(const console&) = delete;

    std::wistream& in() { return std::wcin; }
    std::wostream& out() { return std::wcout; }
    std::wostream& err() { return std::wcerr; }
    // Where roster entry writes its prompts, for out(), but with a view
    // whose stdout is a file of its own (--csv) for err() when the roster
    // is typed, and nowhere when it is not (nobody reads them). Typed, they
    // reach their stream as each line is read, and the terminal is given
    // them as the line's prompt.
    std::wostream& prompts() { return prompts_.stream(); }
    // After roster entry: the roster is complete. What was typed past it is
    // read away, the prompts' stream writes what it held back, and prompts
    // on a stream of their own (--csv typed, on stderr) end their last row,
    // so the shell's prompt or a note does not run into it. The report
    // follows the prompts on stdout directly.
    void end_prompts();

    // Writes `bytes` to stdout as they are, after what out() holds: a file
    // that must be the same bytes on every platform. False when that failed.
    bool write_bytes(std::string_view bytes);
    // Whether stdout is a terminal (a console), where a person reads it.
    bool output_is_terminal() const;
    // Standard input is a file on disk (a redirection), not a pipe.
    bool input_is_disk_file() const;
    // How many columns a line written to stdout may take: the terminal's
    // width, or default_columns when stdout is not a terminal.
    static constexpr int default_columns = 80;
    int output_columns() const;
    // Today's date in local time; none when the system clock's time cannot
    // be read or has no local date.
    static std::optional<calendar_date> today();

    // What was printed stays above the message.
    void report(std::wstring_view message) {
        out().flush();
        err() << message << L'\n' << std::flush;
    }

    const std::optional<failure>& setup_failure() const { return setup_failure_; }
    roster_source source() const { return source_; }
    platform_facts platform() const;

    // How the roster's input ended, once roster entry is over.
    input_status input_outcome() const;
    // After roster entry: whether input was left that it did not use. Only
    // what has already arrived counts where a person types.
    bool input_left_over();
    // Whether standard output's encoding holds every character of `text`.
    bool can_show(std::wstring_view text) const;

    // The last step of a run: writes the wait's message; roster entry is
    // over, so the terminal goes back to the user's modes; then, where
    // standard input is a terminal, waits for one new key press (keys
    // typed before do not count); then ends the message's line.
    void final_wait();

    // The end of every run: where the console window is the program's
    // alone (it was opened by a double-click or by a file dropped on the
    // program), waits for a key as final_wait does, unless that already
    // ran, so that a message can be read before the window closes; not
    // with --csv, which never waits. Elsewhere it does nothing.
    void hold_window();

private:
    // The platform's primitives' words for the streams set-up looks at: the
    // standard three and the roster's file.
    enum class stream { in, out, err, roster_file };
    enum class stream_kind {
        terminal,   // a terminal (console) where a person reads or types
        pipe,       // a pipe or a socket
        disk_file,  // a file on disk, which can be read to its end at once
        other,      // another device (/dev/null, NUL) or what cannot be told
    };
    // What the standard streams are and what that makes of the run,
    // decided once, in decide_roles, from what the descriptors are: never
    // from timing or from what a terminal answers.
    struct stream_roles {
        stream_kind in = stream_kind::other;
        stream_kind out = stream_kind::other;
        stream_kind err = stream_kind::other;
        bool typed = false;               // the roster is typed at the terminal on stdin
        stream prompts_to = stream::out;  // err with --csv
        stream_kind prompts_kind = stream_kind::other;
        // Typed, with the prompts' stream elsewhere than that terminal: the
        // terminal draws the prompts, and the stream holds what it writes
        // until the roster is complete.
        bool terminal_draws_prompts = false;
    };
    stream_roles decide_roles(const command_line& command) const;
    stream_kind kind(stream s) const;

    // All the constructor does; what it did is undone when it throws
    // (memory ran out), so no stream is left with a buffer that is gone.
    void set_up(const command_line& command);
    void set_up_or_undo(const command_line& command);
    // The shared steps of set-up: both outputs, then the roster's input.
    void use_output(std::unique_ptr<encoding_output_buf> out,
                    std::unique_ptr<encoding_output_buf> err);
    void use_input(std::unique_ptr<decoding_input_buf> in, const std::locale& korean);
    // The terminal at standard input, where it is one, told where the
    // prompts go.
    void open_terminal();
    // What the destructor does on every platform.
    void release_streams();
    // Once the roster's source is known: where prompts() goes.
    void choose_prompts(const command_line& command);
    // Whether the prompts go to stderr (--csv): what the terminal draws
    // after is then what stderr wrote.
    static bool prompts_on_stderr(const command_line& command);

    // The platform's primitives, in console-<platform>.cc: what a stream
    // is and how to open, write and read one. None of them decides a step.
    stream_kind kind_of(stream s) const;
    // Opens the roster's file and keeps it for the run: why not, if not.
    // Where opening waits for another program (a named pipe nobody writes
    // to yet), `before_waiting` runs first, so the wait is told.
    std::optional<file_error::problem> open_roster(const std::string& path,
                                                   const std::function<void()>& before_waiting);
    // A writer to `s` (out or err), encoding as the platform writes to
    // what it is (`at_terminal`), through `hold` unless that is null.
    std::unique_ptr<encoding_output_buf> make_writer(stream s, bool at_terminal, output_hold* hold);
    // The Korean conventions for the streams; none when the system lacks
    // them (std::bad_alloc when it has them and memory ran out).
    static std::optional<std::locale> korean_locale();
    // Reads up to `size` bytes of `s` (in or roster_file): the count, 0 at
    // the end, or a negative value when reading failed.
    std::function<std::ptrdiff_t(char* buffer, std::size_t size)> bytes_of(stream s) const;
    // The rules of what is read: the terminal's typed characters, or bytes.
    static decoding_rules rules_for_characters();
    static decoding_rules rules_for_bytes();

    struct state;  // the platform's own; outlives the buffers, which use it
    std::unique_ptr<state> state_;
    stream_roles roles_;
    // The buffers write through it, so it outlives them.
    output_hold hold_;
    prompt_route prompts_;
    std::unique_ptr<encoding_output_buf> out_buf_;
    std::unique_ptr<encoding_output_buf> err_buf_;
    std::unique_ptr<decoding_input_buf> in_buf_;
    std::unique_ptr<terminal> terminal_;
    std::wstreambuf* standard_out_ = nullptr;
    std::wstreambuf* standard_err_ = nullptr;
    std::wstreambuf* standard_in_ = nullptr;
    std::optional<failure> setup_failure_;
    roster_source source_ = roster_source::piped;
    // The roster is a file on disk, which may be read to its end after
    // roster entry; a pipe or a terminal is never waited for.
    bool roster_on_disk_ = false;
    bool waited_ = false;  // final_wait ran
    bool waits_ = true;    // the run may end in a wait: not with --csv
};
