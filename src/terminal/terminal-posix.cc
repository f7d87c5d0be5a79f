// The terminal on POSIX: the object the console owns, which puts the
// pieces together: the modes (modes-posix), one line through the line
// editor (line_reader-posix) and what arrives where no line is typed
// (key_wait-posix).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/fd_io-posix.h"
#include "terminal/key_decoder.h"
#include "terminal/key_wait-posix.h"
#include "terminal/line_editor.h"
#include "terminal/line_reader-posix.h"
#include "terminal/modes-posix.h"
#include "terminal/terminal.h"
#include "text/name_ctype.h"
#include "text/unicode.h"

namespace {

using terminal_modes::mode;

// What of `text` stands on its last row: all after its last line break.
std::wstring_view last_row(std::wstring_view text) {
    const std::size_t line_break = text.rfind(L'\n');
    return line_break == std::wstring_view::npos ? text : text.substr(line_break + 1);
}

// The line editor where it can draw: a terminal that takes escape sequences.
bool can_draw() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool blank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), is_name_separator);
}

// Whether typed bytes hold a character that could be part of a name; keys
// such as arrows, Enter or the marks of a paste do not count.
bool holds_text(const std::string& bytes) {
    key_decoder keys;
    for (std::size_t at = 0; at < bytes.size();) {
        key k;
        const std::size_t n = keys.decode(std::string_view(bytes).substr(at), k);
        if (n == 0) break;
        if (k.action == key_action::not_text ||
            (k.action == key_action::insert &&
             !is_name_separator(static_cast<wchar_t>(k.character))))
            return true;
        at += n;
    }
    return false;
}

}  // namespace

struct terminal::state {
    output_to output = output_to::terminal;
    int draw_fd = -1;  // the terminal, to draw on: /dev/tty, or standard input
    std::function<void()> before_ending;
    std::unique_ptr<line_editor> editor;
    bool typing_ended = false;  // Ctrl-D, the end of input or a failed read
    bool bad_bytes = false;     // typing ended at bytes that are not text
    std::string typed;          // read from the terminal, not yet taken by the editor
    std::wstring entered;       // the line entered, not yet taken by roster entry
    std::wstring prompted;      // what the prompts' stream wrote since the last line ended
    bool at_row_start = true;   // nothing drawn on the row the cursor is on
    bool wait_shown = false;    // show_wait_ahead showed the wait's message

    ~state() {
        if (draw_fd > STDERR_FILENO) ::close(draw_fd);
    }

    void echo(const std::string& bytes) const { write_fd(draw_fd, bytes.data(), bytes.size()); }

    // The wait's message where nothing else shows it, on a row of its own
    // after what was drawn; `ends_row`: the row ended after it too.
    void show(std::wstring_view message, bool ends_row) {
        echo((at_row_start ? "" : "\r\n") + utf8_from_wide(message) + (ends_row ? "\r\n" : ""));
        at_row_start = ends_row;
    }

    // One line through the editor, after the prompts. The editor's mode
    // stays from the first line to the end of roster entry, so keys that
    // arrive between two lines (a paste, typing ahead) are never echoed,
    // edited or made signals by the kernel. False when reading failed.
    bool edit() {
        if (!terminal_modes::set_mode(mode::editing)) return false;
        const std::wstring_view row = last_row(prompted);
        const bool shown = output == output_to::terminal;
        if (!shown && row.size() < prompted.size()) {
            // Nothing else shows the prompts' whole lines: drawn first, and
            // the row's prompts then with the line.
            std::string lines = utf8_from_wide(prompted.substr(0, prompted.size() - row.size()));
            for (std::size_t at = lines.find('\n'); at != std::string::npos;
                 at = lines.find('\n', at + 2))
                lines.insert(at, 1, '\r');
            echo(lines);
        }
        const line_env env{draw_fd, editor.get(), &typed, before_ending};
        const line_end end = edit_line(env, u32_from_wide(row), shown);
        at_row_start = end == line_end::entered || end == line_end::not_text;
        switch (end) {
            case line_end::entered:
                prompted.clear();
                entered = wide_from_u32(editor->text()) + L'\n';
                return true;
            case line_end::not_text:
                prompted.clear();
                entered = wide_from_u32(editor->text());
                bad_bytes = true;
                typing_ended = true;
                return true;
            case line_end::ended:
                typing_ended = true;
                return true;
            case line_end::failed:
                break;
        }
        typing_ended = true;
        return false;
    }
};

std::unique_ptr<terminal> terminal::at_standard_input(output_to output,
                                                      std::function<void()> before_ending) {
    auto s = std::make_unique<state>();
    s->output = output;
    s->before_ending = std::move(before_ending);
    s->draw_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (s->draw_fd < 0) s->draw_fd = STDIN_FILENO;
    // A terminal that cannot move its cursor gets the plain editor, and is
    // not asked for paste marks.
    s->editor = std::make_unique<line_editor>(/*plain=*/!can_draw());
    terminal_modes::use_terminal(s->draw_fd, can_draw());
    return std::unique_ptr<terminal>(new terminal(std::move(s)));
}

terminal::terminal(std::unique_ptr<state> s) : state_(std::move(s)) {}

terminal::~terminal() {
    terminal_modes::set_mode(mode::normal);
    terminal_modes::use_terminal(-1, false);
}

bool terminal::gives_characters() const { return state_->editor != nullptr; }

std::ptrdiff_t terminal::read(wchar_t* buffer, std::size_t size, std::wstring_view prompt) {
    state& s = *state_;
    s.prompted += prompt;
    if (s.entered.empty() && !s.typing_ended && !s.edit()) return -1;
    if (s.entered.empty() && s.bad_bytes) return not_text;
    const std::size_t n = std::min(size, s.entered.size());
    s.entered.copy(buffer, n);
    s.entered.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
}

void terminal::end_typing() {
    state& s = *state_;
    // The wait's message shown ahead began its key mode: typing ended before
    // it, and leaving that mode now would drop a key pressed since.
    if (terminal_modes::current_mode() == mode::key) return;
    if (terminal_modes::current_mode() == mode::editing) {
        // Past the last line taken: the rest of a paste the editor is in,
        // or one that starts among what is left, is read to its end.
        const std::string left = s.typed;
        read_away(left, s.editor->in_paste(), &s.typed, s.draw_fd);
    }
    terminal_modes::set_mode(mode::normal);
}

bool terminal::unused_input() const {
    const state& s = *state_;
    return !blank(s.entered) || holds_text(s.typed);
}

void terminal::show_wait_ahead(std::wstring_view message) {
    state& s = *state_;
    if (s.output != output_to::pipe || s.wait_shown) return;
    // The key mode first: entering it drops what was typed ahead, so a key
    // pressed once the message shows is the one the wait takes.
    end_typing();
    if (!terminal_modes::set_mode(mode::key)) return;
    s.show(message, /*ends_row=*/true);
    s.wait_shown = true;
}

void terminal::wait_for_key(std::wstring_view message) {
    state& s = *state_;
    if (terminal_modes::current_mode() != mode::key) {
        end_typing();
        if (!terminal_modes::set_mode(mode::key)) return;
    }
    // Nothing else shows the message where the key is pressed, with the
    // prompts' stream elsewhere: a file's wait has it last; a pipe's showed
    // it ahead of the reader's copy.
    if (s.output == output_to::file) s.show(message, /*ends_row=*/false);
    if (s.output == output_to::pipe) show_wait_ahead(message);
    wait_for_key_press(s.draw_fd, "\r\n" + utf8_from_wide(message), s.before_ending);
    if (s.output == output_to::file) s.echo("\r\n");
    terminal_modes::set_mode(mode::normal);
}
