// The console's primitives on POSIX systems with glibc-style named
// locales: UTF-8 in and out, the Korean locale by name; descriptors.
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <locale>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/console.h"
#include "platform/fd_io-posix.h"
#include "platform/fixed_line.h"
#include "terminal/modes-posix.h"
#include "terminal/terminal.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"
#include "text/name_ctype.h"
#include "text/utf8_codecvt.h"

namespace {

// Gives the console its POSIX primitives: streams become descriptors, and descriptors become byte
// readers, encoders and stream kinds. The shared set-up takes them in a fixed order: the kinds of
// the standard streams, the two writers, the Korean locale, then the roster file and a reader over
// the chosen input. The roster's descriptor and the UTF-8 codec are shared through the state
// object. A locale that is not installed is an ordinary result, while one that fails to load for
// another reason is thrown as a lack of memory.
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
        case ENAMETOOLONG:
            return file_error::problem::path_too_long;
        case ELOOP:
            return file_error::problem::link_loop;
        default:
            return file_error::problem::unreadable;
    }
}

// Whether the Korean locale is not installed, rather than present but not
// loadable (as when memory runs out): only then is making it the advice.
// glibc says "no such file" for both, so when the locale will not load,
// the archive it lives in is mapped once to see whether memory is why.
bool korean_locale_missing() {
    // Cleared so that a failure that sets no error is not judged by an older one.
    errno = 0;
    const locale_t loaded = ::newlocale(LC_ALL_MASK, korean_locale_name, locale_t{});
    if (loaded != locale_t{}) {
        ::freelocale(loaded);
        // It loads now, so the failure that led here was not absence.
        return false;
    }
    if (errno == ENOMEM) return false;
    const int fd = ::open("/usr/lib/locale/locale-archive", O_RDONLY | O_CLOEXEC);
    // Without an archive to map, memory cannot be tested, and the locale counts as missing.
    if (fd < 0) return true;
    struct stat info {};
    void* mapped = MAP_FAILED;
    // A mapping of length zero is itself an error, so an empty archive is never tried.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        mapped =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (mapped == MAP_FAILED) return error != ENOMEM;
    ::munmap(mapped, static_cast<std::size_t>(info.st_size));
    return true;
}

// Standard descriptors found closed (>&-) are held on /dev/null before
// anything is opened, so that no descriptor of the program's own (the
// terminal, the roster file) takes their numbers and gets what is meant
// for them; reading or writing them still fails, as it would have.
std::array<bool, 3> hold_closed_descriptors() {
    std::array<bool, 3> closed{};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed[static_cast<std::size_t>(fd)] = true;
        // The lowest free number: this one, the lower ones being open.
        const int held = ::open("/dev/null", O_RDWR);
        if (held >= 0 && held != fd) ::close(held);
    }
    return closed;
}

// Writes to standard output or error. When the pipe's reader has gone
// (| head) the run ends at once, as the broken pipe's signal ends it where
// it is not ignored, with the terminal given back first and no message:
// nothing is wrong with the disk, and nobody reads what would follow.
bool write_or_end(int fd, const char* data, std::size_t size) {
    if (write_fd(fd, data, size)) return true;
    if (errno == EPIPE) {
        terminal_modes::reset_mode();
        std::_Exit(128 + SIGPIPE);
    }
    return false;
}

// `fd`, a named pipe's reader opened without waiting, once a program
// writes to it: while none has it open, `before_waiting` runs and the pipe
// is opened again, waiting as open() does (Ctrl-C ends the program there,
// as anywhere before the terminal is set up). A byte the check took is put
// in `start`. The descriptor to read, or -1 with errno.
int with_a_writer(int fd, const std::string& path, const std::function<void()>& before_waiting,
                  std::string& start) {
    // Read without waiting, a pipe ends (0) while it has no writer, and has
    // nothing yet (EAGAIN) while it has one.
    char first = 0;
    const std::ptrdiff_t got = read_fd(fd, &first, 1);
    if (got > 0) start.assign(1, first);
    if (got != 0) return fd;
    before_waiting();
    int waited = -1;
    do {
        waited = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (waited < 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    errno = error;
    return waited;
}

}  // namespace

struct console::state {
    utf8_codecvt utf8;
    int roster_fd = -1;                                      // the roster file, owned
    std::string roster_start;                                // its first bytes, read before the run
    std::array<bool, 3> closed = hold_closed_descriptors();  // standard descriptors found closed

    bool was_closed(stream s) const {
        switch (s) {
            case stream::in:
                return closed[STDIN_FILENO];
            case stream::out:
                return closed[STDOUT_FILENO];
            case stream::err:
                return closed[STDERR_FILENO];
            case stream::roster_file:
                break;
        }
        return false;
    }

    ~state() {
        if (roster_fd >= 0) ::close(roster_fd);
    }

    // For the roster this is -1 until open_roster has succeeded, so anything that copies the
    // descriptor has to come after it.
    int fd_of(stream s) const {
        switch (s) {
            case stream::in:
                return STDIN_FILENO;
            case stream::out:
                return STDOUT_FILENO;
            case stream::err:
                return STDERR_FILENO;
            case stream::roster_file:
                break;
        }
        return roster_fd;
    }
};

std::vector<std::string> console::arguments(int argc, char** argv) {
    // With argc 3 this gives argv[1] and argv[2]; with argc 0 the minimum keeps the range empty
    // instead of starting past its end.
    return {argv + std::min(argc, 1), argv + argc};
}

bool console::takes_slash_options() { return false; }

console::console(const command_line& command) : state_(std::make_unique<state>()) {
    // A file grown past its limit (ulimit -f) fails the write, told as any
    // output that cannot be written, instead of ending the program unsaid.
    ::signal(SIGXFSZ, SIG_IGN);
    set_up_or_undo(command);
    // Nobody types a roster for a plan that has nowhere to go.
    if (state_->was_closed(stream::out) && command.what == command_line::action::plan &&
        !setup_failure_)
        setup_failure_ = output_error{};
}

console::stream_kind console::kind_of(stream s) const {
    const int fd = state_->fd_of(s);
    if (::isatty(fd) != 0) return stream_kind::terminal;
    struct stat info {};
    // A closed descriptor, or -1 for a roster not yet opened, ends here.
    if (::fstat(fd, &info) != 0) return stream_kind::other;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return stream_kind::pipe;
    return S_ISREG(info.st_mode) ? stream_kind::disk_file : stream_kind::other;
}

std::optional<file_error::problem> console::open_roster(
    const std::string& path, const std::function<void()>& before_waiting) {
    // Not waiting: a named pipe nobody writes to would hold open() unsaid.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return problem_of(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return file_error::problem::folder;
    }
    if (S_ISFIFO(info.st_mode)) {
        fd = with_a_writer(fd, path, before_waiting, state_->roster_start);
        if (fd < 0) return problem_of(errno);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    state_->roster_fd = fd;
    return std::nullopt;
}

std::unique_ptr<encoding_output_buf> console::make_writer(stream s, bool at_terminal,
                                                          output_hold* hold) {
    const int fd = state_->fd_of(s);
    encoding_output_buf::byte_writer write = [fd, closed = state_->was_closed(s)](const char* d,
                                                                                  std::size_t n) {
        return !closed && write_or_end(fd, d, n);
    };
    if (hold != nullptr) write = hold->holding(std::move(write));
    // At a terminal a name's control characters are shown, not obeyed.
    return std::make_unique<encoding_output_buf>(
        std::move(write), state_->utf8,
        encoding_options{/*crlf=*/false, /*visible_controls=*/at_terminal});
}

std::optional<std::locale> console::korean_locale() {
    try {
        return std::locale(std::locale(korean_locale_name), new name_ctype);
    } catch (const std::runtime_error&) {
        // The library throws the same exception for every failure to load; only a locale truly
        // missing becomes the set-up error that the caller reports.
        if (!korean_locale_missing()) throw std::bad_alloc();
        return std::nullopt;
    }
}

std::function<std::ptrdiff_t(char*, std::size_t)> console::bytes_of(stream s) const {
    const int fd = state_->fd_of(s);
    if (state_->was_closed(s)) {
        return [](char*, std::size_t) -> std::ptrdiff_t {
            errno = EBADF;
            return -1;
        };
    }
    std::string start = s == stream::roster_file ? state_->roster_start : std::string();
    return [fd, start](char* buffer, std::size_t size) mutable -> std::ptrdiff_t {
        if (start.empty() || size == 0) return read_fd(fd, buffer, size);
        buffer[0] = start[0];
        start.clear();
        return 1;
    };
}

decoding_rules console::rules_for_characters() { return decoding_rules{text_encoding::utf8}; }

decoding_rules console::rules_for_bytes() { return posix_rules; }

// Runs while the buffers and descriptors still exist: the last output is flushed through them, and
// the standard streams get their own buffers back before these are destroyed.
console::~console() { release_streams(); }

void console::report_without_console(std::wstring_view message) noexcept {
    fixed_line line([](const char* d, std::size_t n) { write_fd(STDERR_FILENO, d, n); }, "\n");
    for (const wchar_t c : message)
        line.added(static_cast<std::size_t>(encode_utf8(static_cast<char32_t>(c), line.room())));
    line.end();
}

// A terminal window outlives the program in it.
void console::hold_window() {}

platform_facts console::platform() const { return {platform_facts::family::posix}; }

bool console::can_show(std::wstring_view) const { return true; }  // UTF-8 holds every character

bool console::write_bytes(std::string_view bytes) {
    out().flush();
    return !state_->was_closed(stream::out) &&
           write_or_end(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool console::output_is_terminal() const { return roles_.out == stream_kind::terminal; }

int console::output_columns() const {
    struct winsize size {};
    // A terminal that does not know its size reports 0 columns, which gets the default. The size
    // is asked for at each call, so a resized window counts.
    if (output_is_terminal() && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return default_columns;
}

std::optional<calendar_date> console::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // -1 is time()'s failure; a time whose year a date cannot hold has none.
    if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &local) == nullptr)
        return std::nullopt;
    // Years count from 1900 and months from 0: 124, 2 and 5 become 2024, 3 and 5, the fifth of
    // March.
    return calendar_date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
