// The console on Windows: UTF-16 at a real console; redirected, code page
// 949 (or UTF-8 when the console's output code page is UTF-8) with CR-LF
// line ends, as the platform's own tools read and write.
#include "platform/handles-win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "platform/fixed_line.h"
#include "terminal/terminal.h"
#include "text/cp949_codecvt.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"
#include "text/korean_numpunct.h"
#include "text/normalization.h"
#include "text/unicode.h"
#include "text/utf16_codecvt.h"
#include "text/utf8_codecvt.h"

namespace {

bool write_all(HANDLE h, const char* data, std::size_t size) {
    return write_in_chunks(data, size, [h](const char* d, DWORD n, DWORD* wrote) {
        return WriteFile(h, d, n, wrote, nullptr) != 0;
    });
}

// UTF-16LE bytes, as the console's encoder makes them, to the console.
bool write_console(HANDLE h, const char* data, std::size_t size) {
    wchar_t units[4096];
    while (size >= 2) {
        const std::size_t n = std::min(size / 2, std::size(units));
        for (std::size_t i = 0; i < n; ++i)
            units[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[2 * i]) |
                                            static_cast<unsigned char>(data[2 * i + 1]) << 8);
        const bool ok = write_in_chunks(units, n, [h](const wchar_t* d, DWORD count, DWORD* wrote) {
            return WriteConsoleW(h, d, count, wrote, nullptr) != 0;
        });
        if (!ok) return false;
        data += 2 * n;
        size -= 2 * n;
    }
    return true;
}

std::ptrdiff_t read_handle(HANDLE h, char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (ReadFile(h, buffer, chunk, &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is the end of the input.
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

file_error::problem problem_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return file_error::problem::missing;
        case ERROR_ACCESS_DENIED:
            return file_error::problem::no_permission;
        case ERROR_FILENAME_EXCED_RANGE:
            return file_error::problem::path_too_long;
        case ERROR_CANT_RESOLVE_FILENAME:  // symbolic links that lead back to themselves
            return file_error::problem::link_loop;
        default:
            return file_error::problem::unreadable;
    }
}

// Whether no Windows file system holds a file by this name: a part past
// 255 characters, or the whole past what even a long-path-aware program
// may give. Wine tells such a name as one that is not there.
bool longer_than_windows_allows(std::wstring_view name) {
    constexpr std::size_t longest_part = 255;
    constexpr std::size_t longest_path = 32767;
    if (name.size() >= longest_path) return true;
    std::size_t part = 0;
    for (const wchar_t c : name) {
        part = c == L'\\' || c == L'/' ? 0 : part + 1;
        if (part > longest_part) return true;
    }
    return false;
}

// Why `name` could not be opened, `error` being what Windows said.
file_error::problem problem_opening(const std::wstring& name, DWORD error) {
    if (longer_than_windows_allows(name)) return file_error::problem::path_too_long;
    return problem_of(error);
}

}  // namespace

struct console::state {
    utf16_codecvt utf16le{/*big_endian=*/false};
    utf8_codecvt utf8;
    cp949_codecvt cp949;
    // What the platform's own tools read from a redirected program: the
    // Korean code page, or UTF-8 after "chcp 65001".
    const encoding_output_buf::codecvt_type* redirected_encoder =
        GetConsoleOutputCP() == CP_UTF8
            ? static_cast<const encoding_output_buf::codecvt_type*>(&utf8)
            : &cp949;
    HANDLE roster_file = INVALID_HANDLE_VALUE;  // owned

    ~state() {
        if (roster_file != INVALID_HANDLE_VALUE) CloseHandle(roster_file);
    }

    HANDLE handle_of(stream s) const {
        switch (s) {
            case stream::in:
                return GetStdHandle(STD_INPUT_HANDLE);
            case stream::out:
                return GetStdHandle(STD_OUTPUT_HANDLE);
            case stream::err:
                return GetStdHandle(STD_ERROR_HANDLE);
            case stream::roster_file:
                break;
        }
        return roster_file;
    }
};

std::vector<std::string> console::arguments(int, char**) {
    // The wide command line: a path with Hangul in it arrives whole.
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

bool console::takes_slash_options() { return true; }

console::console(const command_line& command) : state_(std::make_unique<state>()) {
    set_up_or_undo(command);
}

console::stream_kind console::kind_of(stream s) const {
    const HANDLE h = state_->handle_of(s);
    if (is_console(h)) return stream_kind::terminal;
    switch (GetFileType(h)) {
        case FILE_TYPE_PIPE:
            return stream_kind::pipe;
        case FILE_TYPE_DISK:
            return stream_kind::disk_file;
        default:
            return stream_kind::other;
    }
}

// Opening never waits on Windows (a named pipe nobody serves is not found),
// so there is no wait to tell.
std::optional<file_error::problem> console::open_roster(const std::string& path,
                                                        const std::function<void()>&) {
    const std::wstring name = wide_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return problem_opening(name, GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return file_error::problem::folder;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return problem_opening(name, GetLastError());
    state_->roster_file = file;
    return std::nullopt;
}

std::unique_ptr<encoding_output_buf> console::make_writer(stream s, bool at_terminal,
                                                          output_hold* hold) {
    state& st = *state_;
    const HANDLE h = st.handle_of(s);
    // The console edits its own line.
    if (at_terminal)
        return std::make_unique<encoding_output_buf>(
            [h](const char* d, std::size_t n) { return write_console(h, d, n); }, st.utf16le);
    encoding_output_buf::byte_writer write = [h](const char* d, std::size_t n) {
        return write_all(h, d, n);
    };
    if (hold != nullptr) write = hold->holding(std::move(write));
    encoding_options options{/*crlf=*/true};
    // Code page 949 has syllables but no jamo.
    options.compose = st.redirected_encoder == &st.cp949;
    return std::make_unique<encoding_output_buf>(std::move(write), *st.redirected_encoder, options);
}

// MinGW's C++ library has no named locales.
std::optional<std::locale> console::korean_locale() { return korean_conventions(); }

std::function<std::ptrdiff_t(char*, std::size_t)> console::bytes_of(stream s) const {
    const HANDLE h = state_->handle_of(s);
    return [h](char* buffer, std::size_t size) { return read_handle(h, buffer, size); };
}

decoding_rules console::rules_for_characters() { return windows_console_rules; }

decoding_rules console::rules_for_bytes() { return windows_redirected_rules; }

console::~console() { release_streams(); }

void console::report_without_console(std::wstring_view message) noexcept {
    const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    if (is_console(h)) {
        write_in_chunks(message.data(), message.size(),
                        [h](const wchar_t* d, DWORD count, DWORD* wrote) {
                            return WriteConsoleW(h, d, count, wrote, nullptr) != 0;
                        });
        DWORD wrote = 0;
        WriteConsoleW(h, L"\r\n", 2, &wrote, nullptr);
        return;
    }
    // Code page 949, as the message would have been written; its table may
    // be what memory could not hold, and then UTF-8 is still readable.
    const cp949_codecvt cp949;
    fixed_line line([h](const char* d, std::size_t n) { write_all(h, d, n); }, "\r\n");
    for (std::size_t i = 0; i < message.size(); i += wide_length_at(message, i)) {
        char* const room = line.room();
        const char32_t c = wide_length_at(message, i) == 2
                               ? join_surrogates(unit_value(message[i]), unit_value(message[i + 1]))
                               : unit_value(message[i]);
        int length = -1;
        try {
            length = cp949.encode(c, room);
        } catch (...) {
            length = encode_utf8(c, room);
        }
        if (length <= 0) {
            *room = '?';
            length = 1;
        }
        line.added(static_cast<std::size_t>(length));
    }
    line.end();
}

void console::hold_window() {
    // Ours alone: the window closes as soon as the program ends.
    DWORD processes[2];
    if (waited_ || !waits_ || GetConsoleProcessList(processes, 2) != 1) return;
    if (terminal_ == nullptr) open_terminal();
    if (terminal_ != nullptr) final_wait();
}

platform_facts console::platform() const { return {platform_facts::family::windows}; }

bool console::can_show(std::wstring_view text) const {
    const state& s = *state_;
    if (output_is_terminal()) return true;
    // As written: composed for code page 949.
    return can_encode(*s.redirected_encoder,
                      s.redirected_encoder == &s.cp949 ? composed(text) : std::wstring(text));
}

bool console::write_bytes(std::string_view bytes) {
    out().flush();
    return write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size());
}

bool console::output_is_terminal() const { return roles_.out == stream_kind::terminal; }

int console::output_columns() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!output_is_terminal() ||
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0)
        return default_columns;
    // A line as wide as the window moves the console's cursor to the next
    // row by itself, and its line break then leaves an empty row.
    return std::max(1, info.srWindow.Right - info.srWindow.Left);
}

std::optional<calendar_date> console::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // -1 is time()'s failure; the C library has no date before 1970 or past 3000.
    if (now == static_cast<std::time_t>(-1) || localtime_s(&local, &now) != 0) return std::nullopt;
    return calendar_date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
