// What the console does the same on every platform, and the order of its
// set-up: the platform files give the primitives it takes, as ninja's
// subprocess-posix.cc and subprocess-win32.cc do for its subprocess.cc.
#include "console/console.h"

#include <string>
#include <utility>

#include "core/read_roster.h"
#include "messages/messages.h"
#include "terminal/terminal.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"

bool console::input_is_disk_file() const { return roles_.in == stream_kind::disk_file; }

console::stream_roles console::decide_roles(const command_line& command) const {
    stream_roles r;
    r.in = kind_of(stream::in);
    r.out = kind_of(stream::out);
    r.err = kind_of(stream::err);
    r.typed = r.in == stream_kind::terminal && !command.roster_file &&
              command.what == command_line::action::plan;
    r.prompts_to = prompts_on_stderr(command) ? stream::err : stream::out;
    r.prompts_kind = r.prompts_to == stream::err ? r.err : r.out;
    // Typed with the prompts going elsewhere (> file, | tee, | grep): the
    // prompts are drawn where the user types, and their stream's copy
    // waits for the roster to be complete, so the two never cross.
    r.terminal_draws_prompts = r.typed && r.prompts_kind != stream_kind::terminal;
    return r;
}

console::stream_kind console::kind(stream s) const {
    switch (s) {
        case stream::in:
            return roles_.in;
        case stream::out:
            return roles_.out;
        case stream::err:
            return roles_.err;
        case stream::roster_file:
            break;
    }
    return kind_of(s);
}

void console::set_up(const command_line& command) {
    roles_ = decide_roles(command);
    const auto hold_for = [this](stream s) {
        return roles_.terminal_draws_prompts && roles_.prompts_to == s ? &hold_ : nullptr;
    };
    // The outputs first: help, version and errors show whatever fails after.
    use_output(
        make_writer(stream::out, roles_.out == stream_kind::terminal, hold_for(stream::out)),
        make_writer(stream::err, roles_.err == stream_kind::terminal, hold_for(stream::err)));

    const std::optional<std::locale> korean = korean_locale();
    if (!korean) {
        setup_failure_ = setup_error{};
        return;
    }
    std::wcout.imbue(*korean);
    if (command.what != command_line::action::plan) return;

    if (command.roster_file) {
        source_ = roster_source::file;
        const std::string& path = *command.roster_file;
        if (const std::optional<file_error::problem> problem =
                open_roster(path, [this, &path] { report(waiting_for_writer_note(path)); })) {
            setup_failure_ = file_error{path, *problem};
            return;
        }
    }
    // The terminal at standard input also when the roster is a file: the
    // final wait reads its key there.
    open_terminal();
    if (roles_.typed && terminal_ != nullptr) source_ = roster_source::typed;
    choose_prompts(command);

    const stream roster = source_ == roster_source::file ? stream::roster_file : stream::in;
    roster_on_disk_ = source_ != roster_source::typed && kind(roster) == stream_kind::disk_file;
    if (source_ == roster_source::typed && terminal_->gives_characters()) {
        // The terminal draws the prompts written since the last read as
        // the line's prompt.
        use_input(std::make_unique<decoding_input_buf>(
                      decoding_input_buf::char_reader([this](wchar_t* buffer, std::size_t size) {
                          return terminal_->read(buffer, size, prompts_.prompt_for_next_read());
                      }),
                      rules_for_characters()),
                  *korean);
    } else {
        use_input(
            std::make_unique<decoding_input_buf>(decoding_input_buf::byte_reader(bytes_of(roster)),
                                                 rules_for_bytes(), &prompts_.stream()),
            *korean);
    }
}

void console::open_terminal() {
    if (roles_.in != stream_kind::terminal) return;
    terminal::output_to output = terminal::output_to::file;
    if (roles_.prompts_kind == stream_kind::terminal) output = terminal::output_to::terminal;
    if (roles_.prompts_kind == stream_kind::pipe) output = terminal::output_to::pipe;
    // A key that ends the program (Ctrl-C) leaves the prompts' stream as
    // it would have been without the hold.
    terminal_ = terminal::at_standard_input(output, [this] {
        out().flush();
        err().flush();
        hold_.release();
    });
}

void console::set_up_or_undo(const command_line& command) {
    waits_ = !prompts_on_stderr(command);
    try {
        set_up(command);
    } catch (...) {
        release_streams();
        throw;
    }
}

bool console::prompts_on_stderr(const command_line& command) {
    return command.shown == command_line::view::csv;
}

void console::choose_prompts(const command_line& command) {
    const bool typed = source_ == roster_source::typed;
    prompt_route::to where = prompt_route::to::standard_output;
    // With --csv, stdout is the file: typed prompts go to stderr, and
    // nobody reads those of a roster that is not typed.
    if (prompts_on_stderr(command))
        where = typed ? prompt_route::to::standard_error : prompt_route::to::nowhere;
    prompts_.choose(where, typed && terminal_->gives_characters());
}

void console::end_prompts() {
    prompts_.end();
    if (source_ == roster_source::typed) terminal_->end_typing();
    if (terminal_ != nullptr && waits_) terminal_->show_wait_ahead(pause_message);
    if (!hold_.release()) prompts_.target().setstate(std::ios::badbit);
}

void console::use_output(std::unique_ptr<encoding_output_buf> out,
                         std::unique_ptr<encoding_output_buf> err) {
    out_buf_ = std::move(out);
    err_buf_ = std::move(err);
    standard_out_ = std::wcout.rdbuf(out_buf_.get());
    standard_err_ = std::wcerr.rdbuf(err_buf_.get());
}

void console::use_input(std::unique_ptr<decoding_input_buf> in, const std::locale& korean) {
    in_buf_ = std::move(in);
    standard_in_ = std::wcin.rdbuf(in_buf_.get());
    // The buffer flushes the prompt before it waits for input; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(korean);
}

void console::release_streams() {
    std::wcout.flush();
    std::wcerr.flush();
    hold_.release();
    terminal_.reset();  // the terminal as it was found
    if (in_buf_ != nullptr) std::wcin.rdbuf(standard_in_);
    if (out_buf_ != nullptr) std::wcout.rdbuf(standard_out_);
    if (err_buf_ != nullptr) std::wcerr.rdbuf(standard_err_);
}

input_status console::input_outcome() const {
    return in_buf_ != nullptr ? in_buf_->status() : input_status{};
}

bool console::input_left_over() {
    if (in_buf_ == nullptr) return false;
    const bool typed = source_ == roster_source::typed;
    // What was typed or pasted past the last 0 and has not reached roster
    // entry is read away now, so the final wait takes a new key.
    if (typed) terminal_->end_typing();
    if (unused_input_ahead(std::wcin, roster_on_disk_)) return true;
    return typed && terminal_->unused_input();
}

void console::final_wait() {
    waited_ = true;
    // Before the message: a key pressed once it shows is the key.
    if (terminal_ != nullptr) terminal_->end_typing();
    out() << pause_message << std::flush;
    if (terminal_ != nullptr) terminal_->wait_for_key(pause_message);
    out() << std::endl;
}
