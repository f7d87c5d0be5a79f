// The console on POSIX systems with glibc-style named locales: UTF-8 in
// and out, the Korean locale by name, the terminal's line editor.
#include <fcntl.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iostream>
#include <locale>
#include <new>
#include <stdexcept>

#include "console/console.h"
#include "core/read_roster.h"
#include "platform/fd_io-posix.h"
#include "terminal/terminal.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"
#include "text/name_ctype.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr const char* korean_locale_name = "ko_KR.UTF-8";

file_error::problem problem_of(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return file_error::problem::missing;
        case EACCES:
        case EPERM:
            return file_error::problem::no_permission;
        case EISDIR:
            return file_error::problem::folder;
        default:
            return file_error::problem::unreadable;
    }
}

// Opens the roster file for reading: its descriptor, or -1 and why not.
int open_roster(const std::string& path, file_error::problem& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = problem_of(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        problem = file_error::problem::folder;
        return -1;
    }
    return fd;
}

// Whether the Korean locale is not installed, rather than present but not
// loadable (as when memory runs out): only then is making it the advice.
// glibc says "no such file" for both, so when the locale will not load,
// the archive it lives in is mapped once to see whether memory is why.
bool korean_locale_missing() {
    errno = 0;
    const locale_t loaded = ::newlocale(LC_ALL_MASK, korean_locale_name, locale_t{});
    if (loaded != locale_t{}) {
        ::freelocale(loaded);
        return false;
    }
    if (errno == ENOMEM) return false;
    const int fd = ::open("/usr/lib/locale/locale-archive", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    struct stat info {};
    void* mapped = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        mapped =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int error = errno;
    ::close(fd);
    if (mapped == MAP_FAILED) return error != ENOMEM;
    ::munmap(mapped, static_cast<std::size_t>(info.st_size));
    return true;
}

// Where the prompts' stream goes, for the terminal to know whether they show.
terminal::output_to output_kind(int fd) {
    if (::isatty(fd) != 0) return terminal::output_to::terminal;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return terminal::output_to::pipe;
    return terminal::output_to::file;
}

}  // namespace

struct console::state {
    utf8_codecvt utf8;
    // What stdout has written on the row being typed on (with stdout a file,
    // all it wrote since the terminal last showed it).
    std::wstring shown;
    int roster_fd = -1;  // the roster file, owned

    ~state() {
        if (roster_fd >= 0) ::close(roster_fd);
    }
};

std::vector<std::string> console::arguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

bool console::takes_slash_options() { return false; }

console::console(const command_line& command) : state_(std::make_unique<state>()) {
    set_up_or_undo(command);
}

void console::set_up(const command_line& command) {
    state& s = *state_;
    const bool on_stderr = prompts_on_stderr(command);
    const terminal::output_to output = output_kind(on_stderr ? STDERR_FILENO : STDOUT_FILENO);
    // Only where the roster is typed does the terminal need what the
    // prompts' stream wrote.
    const bool typing = ::isatty(STDIN_FILENO) != 0 && !command.roster_file;
    // At a terminal a name's control characters are shown, not obeyed, and
    // the line editor draws after what the current row shows.
    const auto options = [&](int fd, bool prompts) {
        return encoding_options{
            /*crlf=*/false, /*visible_controls=*/::isatty(fd) != 0,
            /*current_line=*/typing && prompts ? &s.shown : nullptr,
            /*keep_line_breaks=*/prompts && output != terminal::output_to::terminal};
    };
    use_output(std::make_unique<encoding_output_buf>(
                   [](const char* d, std::size_t n) { return write_fd(STDOUT_FILENO, d, n); },
                   s.utf8, options(STDOUT_FILENO, !on_stderr)),
               std::make_unique<encoding_output_buf>(
                   [](const char* d, std::size_t n) { return write_fd(STDERR_FILENO, d, n); },
                   s.utf8, options(STDERR_FILENO, on_stderr)));

    std::locale korean;
    try {
        korean = std::locale(std::locale(korean_locale_name), new name_ctype);
    } catch (const std::runtime_error&) {
        if (!korean_locale_missing()) throw std::bad_alloc();
        setup_failure_ = setup_error{};
        return;
    }
    std::wcout.imbue(korean);
    if (command.what != command_line::action::plan) return;

    if (command.roster_file) {
        source_ = roster_source::file;
        file_error::problem problem{};
        s.roster_fd = open_roster(*command.roster_file, problem);
        if (s.roster_fd < 0) {
            setup_failure_ = file_error{*command.roster_file, problem};
            return;
        }
    }
    // The terminal at standard input also when the roster is a file: the
    // final wait reads its key there.
    terminal_ = terminal::at_standard_input(output);
    if (source_ != roster_source::file && terminal_ != nullptr) source_ = roster_source::typed;
    choose_prompts(command);

    int fd = STDIN_FILENO;
    if (source_ == roster_source::file) fd = s.roster_fd;
    struct stat info {};
    roster_on_disk_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (source_ == roster_source::typed && terminal_->gives_characters()) {
        terminal* const term = terminal_.get();
        std::wstring* const shown = &s.shown;
        use_input(
            std::make_unique<decoding_input_buf>(
                decoding_input_buf::char_reader([term, shown](wchar_t* buffer, std::size_t size) {
                    return term->read(buffer, size, *shown);
                }),
                decoding_rules{text_encoding::utf8}, prompts_),
            korean);
    } else {
        use_input(std::make_unique<decoding_input_buf>(
                      decoding_input_buf::byte_reader([fd](char* buffer, std::size_t size) {
                          return read_fd(fd, buffer, size);
                      }),
                      posix_rules, prompts_),
                  korean);
    }
}

console::~console() { release_streams(); }

void console::report_without_console(std::wstring_view message) noexcept {
    char bytes[1024];
    std::size_t used = 0;
    for (const wchar_t c : message) {
        if (used + 4 > sizeof bytes) {
            write_fd(STDERR_FILENO, bytes, used);
            used = 0;
        }
        used += static_cast<std::size_t>(encode_utf8(static_cast<char32_t>(c), bytes + used));
    }
    bytes[used++] = '\n';
    write_fd(STDERR_FILENO, bytes, used);
}

// A terminal window outlives the program in it.
void console::hold_window() {}

platform_facts console::platform() const { return {platform_facts::family::posix}; }

bool console::can_show(std::wstring_view) const { return true; }  // UTF-8 holds every character

bool console::write_bytes(std::string_view bytes) {
    out().flush();
    return write_fd(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool console::output_is_terminal() const { return ::isatty(STDOUT_FILENO) != 0; }

int console::output_columns() const {
    struct winsize size {};
    if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0)
        return size.ws_col;
    return default_columns;
}

calendar_date console::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
