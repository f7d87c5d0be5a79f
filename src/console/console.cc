// What the console does the same on every platform, and the order of its
// set-up: the platform files give the primitives it takes, as ninja's
// subprocess-posix.cc and subprocess-win32.cc do for its subprocess.cc.
#include "console/console.h"

#include "core/read_roster.h"
#include "messages/messages.h"
#include "terminal/terminal.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"

void console::set_up(const command_line& command) {
    const bool on_stderr = prompts_on_stderr(command);
    prompts_kind_ = kind_of(on_stderr ? stream::err : stream::out);
    // Only where the roster is typed does the terminal need what the
    // prompts' stream wrote.
    const bool typing = kind_of(stream::in) == stream_kind::terminal && !command.roster_file;
    // The outputs first: help, version and errors show whatever fails after.
    use_output(make_writer(stream::out, typing && !on_stderr ? &shown_ : nullptr),
               make_writer(stream::err, typing && on_stderr ? &shown_ : nullptr));

    const std::optional<std::locale> korean = korean_locale();
    if (!korean) {
        setup_failure_ = setup_error{};
        return;
    }
    std::wcout.imbue(*korean);
    if (command.what != command_line::action::plan) return;

    if (command.roster_file) {
        source_ = roster_source::file;
        if (const std::optional<file_error::problem> problem = open_roster(*command.roster_file)) {
            setup_failure_ = file_error{*command.roster_file, *problem};
            return;
        }
    }
    // The terminal at standard input also when the roster is a file: the
    // final wait reads its key there.
    open_terminal();
    if (source_ != roster_source::file && terminal_ != nullptr) source_ = roster_source::typed;
    choose_prompts(command);

    const stream roster = source_ == roster_source::file ? stream::roster_file : stream::in;
    roster_on_disk_ = source_ != roster_source::typed && kind_of(roster) == stream_kind::disk_file;
    if (source_ == roster_source::typed && terminal_->gives_characters()) {
        terminal* const term = terminal_.get();
        std::wstring* const shown = &shown_;
        use_input(
            std::make_unique<decoding_input_buf>(
                decoding_input_buf::char_reader([term, shown](wchar_t* buffer, std::size_t size) {
                    return term->read(buffer, size, *shown);
                }),
                rules_for_characters(), prompts_),
            *korean);
    } else {
        use_input(
            std::make_unique<decoding_input_buf>(decoding_input_buf::byte_reader(bytes_of(roster)),
                                                 rules_for_bytes(), prompts_),
            *korean);
    }
}

void console::open_terminal() {
    terminal::output_to output = terminal::output_to::file;
    if (prompts_kind_ == stream_kind::terminal) output = terminal::output_to::terminal;
    if (prompts_kind_ == stream_kind::pipe) output = terminal::output_to::pipe;
    terminal_ = terminal::at_standard_input(output);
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

namespace {

// Takes all it is given and keeps none of it.
class discarding_buf : public std::wstreambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type*, std::streamsize n) override { return n; }
};

}  // namespace

bool console::prompts_on_stderr(const command_line& command) {
    return command.shown == command_line::view::csv;
}

void console::choose_prompts(const command_line& command) {
    if (!prompts_on_stderr(command)) return;
    if (source_ == roster_source::typed) {
        prompts_ = &std::wcerr;
        return;
    }
    discard_buf_ = std::make_unique<discarding_buf>();
    discard_ = std::make_unique<std::wostream>(discard_buf_.get());
    prompts_ = discard_.get();
}

void console::end_prompts() {
    if (prompts_ != &out()) *prompts_ << std::endl;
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
