// The console's primitives on POSIX systems with glibc-style named
// locales: UTF-8 in and out, the Korean locale by name; descriptors.
#include <fcntl.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        case ENAMETOOLONG:
            return file_error::problem::path_too_long;
        default:
            return file_error::problem::unreadable;
    }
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

}  // namespace

struct console::state {
    utf8_codecvt utf8;
    int roster_fd = -1;  // the roster file, owned

    ~state() {
        if (roster_fd >= 0) ::close(roster_fd);
    }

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
    return {argv + std::min(argc, 1), argv + argc};
}

bool console::takes_slash_options() { return false; }

console::console(const command_line& command) : state_(std::make_unique<state>()) {
    set_up_or_undo(command);
}

console::stream_kind console::kind_of(stream s) const {
    const int fd = state_->fd_of(s);
    if (::isatty(fd) != 0) return stream_kind::terminal;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return stream_kind::other;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return stream_kind::pipe;
    return S_ISREG(info.st_mode) ? stream_kind::disk_file : stream_kind::other;
}

std::optional<file_error::problem> console::open_roster(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return problem_of(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return file_error::problem::folder;
    }
    state_->roster_fd = fd;
    return std::nullopt;
}

std::unique_ptr<encoding_output_buf> console::make_writer(stream s, bool at_terminal,
                                                          output_hold* hold) {
    const int fd = state_->fd_of(s);
    encoding_output_buf::byte_writer write = [fd](const char* d, std::size_t n) {
        return write_fd(fd, d, n);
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
        if (!korean_locale_missing()) throw std::bad_alloc();
        return std::nullopt;
    }
}

std::function<std::ptrdiff_t(char*, std::size_t)> console::bytes_of(stream s) const {
    const int fd = state_->fd_of(s);
    return [fd](char* buffer, std::size_t size) { return read_fd(fd, buffer, size); };
}

decoding_rules console::rules_for_characters() { return decoding_rules{text_encoding::utf8}; }

decoding_rules console::rules_for_bytes() { return posix_rules; }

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
    return write_fd(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool console::output_is_terminal() const { return roles_.out == stream_kind::terminal; }

int console::output_columns() const {
    struct winsize size {};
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
    return calendar_date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
