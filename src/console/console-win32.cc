// Console layer for Windows: UTF-16 at a real console; redirected, code
// page 949 (or UTF-8 when the console's output code page is UTF-8) with
// CR-LF line ends, as the platform's own tools read and write.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <iostream>
#include <locale>
#include <string>
#include <vector>

#include "console/console.h"
#include "text/cp949_codecvt.h"
#include "text/decoding_input_buf.h"
#include "text/encoding_output_buf.h"
#include "text/korean_numpunct.h"
#include "text/name_ctype.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr DWORD max_io_chunk = 16 * 1024;

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool is_high_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Writes all of `size` units through `write` (WriteFile or WriteConsoleW),
// which may take fewer than it was given.
template <typename Unit, typename Write>
bool write_in_chunks(const Unit* data, std::size_t size, Write write) {
    while (size > 0) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, max_io_chunk));
        if (!write(data, chunk, &wrote) || wrote == 0) return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

bool write_all(HANDLE h, const char* data, std::size_t size) {
    return write_in_chunks(data, size, [h](const char* d, DWORD n, DWORD* wrote) {
        return WriteFile(h, d, n, wrote, nullptr) != 0;
    });
}

bool write_console(HANDLE h, const wchar_t* data, std::size_t size) {
    return write_in_chunks(data, size, [h](const wchar_t* d, DWORD n, DWORD* wrote) {
        return WriteConsoleW(h, d, n, wrote, nullptr) != 0;
    });
}

// Output to a real console, as UTF-16 whatever its code page.
class console_out_buf : public std::wstreambuf {
public:
    explicit console_out_buf(HANDLE h) : handle_(h) { setp(buffer_, buffer_ + buffer_size); }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        // A high surrogate waits for its low half, so no pair is split.
        const std::size_t keep = n > 0 && is_high_surrogate(buffer_[n - 1]) ? 1 : 0;
        const bool ok = write_console(handle_, buffer_, n - keep);
        if (keep != 0) buffer_[0] = buffer_[n - 1];
        setp(buffer_, buffer_ + buffer_size);
        pbump(static_cast<int>(keep));
        return ok ? 0 : -1;
    }

private:
    static constexpr std::size_t buffer_size = 4096;
    HANDLE handle_;
    wchar_t buffer_[buffer_size]{};
};

// Input typed at a console, read as UTF-16 whatever the console's code
// page; the console does the echo and the line editing.
class typed_input_buf : public std::wstreambuf {
public:
    typed_input_buf(HANDLE h, std::wostream* flush_before_read)
        : handle_(h), flush_before_read_(flush_before_read) {
        status_.encoding = text_encoding::utf16le;
    }

    const input_status& status() const { return status_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (status_.reason != input_status::stop::none) throw input_fault();
        if (ended_) return traits_type::eof();
        if (flush_before_read_ != nullptr) flush_before_read_->flush();
        DWORD got = 0;
        if (!ReadConsoleW(handle_, buffer_, buffer_size, &got, nullptr)) {
            ended_ = true;
            if (GetLastError() == ERROR_OPERATION_ABORTED) return traits_type::eof();
            status_.reason = input_status::stop::unreadable;
            throw input_fault();
        }
        // Ctrl-Z is the console's end of input; what precedes it still counts.
        const wchar_t* ctrl_z = std::find(buffer_, buffer_ + got, L'\x1A');
        if (ctrl_z != buffer_ + got || got == 0) {
            ended_ = true;
            got = static_cast<DWORD>(ctrl_z - buffer_);
        }
        if (got == 0) return traits_type::eof();
        status_.line += static_cast<std::size_t>(std::count(buffer_, buffer_ + got, L'\n'));
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr DWORD buffer_size = 4096;
    HANDLE handle_;
    std::wostream* flush_before_read_;
    bool ended_ = false;
    input_status status_;
    wchar_t buffer_[buffer_size]{};
};

std::ptrdiff_t read_handle(HANDLE h, char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (ReadFile(h, buffer, chunk, &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is the end of the input.
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

// Files and pipes as Windows text: UTF-8 or code page 949, ending at Ctrl-Z.
constexpr decoding_rules redirected_rules{/*cp949_without_mark=*/true,
                                          /*ctrl_z_ends_input=*/true};

// The streams keep using these buffers until the C++ runtime's own exit
// flush, after static objects are gone, so they are created once and never
// destroyed, like the standard streams themselves.
typed_input_buf* typed_in = nullptr;
decoding_input_buf* redirected_in = nullptr;
const encoding_output_buf::codecvt_type* redirected_encoder = nullptr;

std::wstreambuf* output_buf(HANDLE h) {
    if (is_console(h)) return new console_out_buf(h);
    return new encoding_output_buf([h](const char* d, std::size_t n) { return write_all(h, d, n); },
                                   *redirected_encoder,
                                   /*crlf=*/true);
}

// --- Final wait ----------------------------------------------------------
HANDLE waiting_input = nullptr;
DWORD saved_input_mode = 0;

BOOL WINAPI restore_on_ctrl(DWORD) {
    SetConsoleMode(waiting_input, saved_input_mode);
    return FALSE;  // and let the default handler end the process
}

bool is_modifier_key(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_HANGUL:
        case VK_HANJA:
            return true;
        default:
            return false;
    }
}

void wait_for_key(HANDLE in) {
    if (!GetConsoleMode(in, &saved_input_mode)) return;
    waiting_input = in;
    SetConsoleCtrlHandler(restore_on_ctrl, TRUE);
    SetConsoleMode(in,
                   saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    FlushConsoleInputBuffer(in);  // what was typed ahead does not count
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !is_modifier_key(record.Event.KeyEvent.wVirtualKeyCode))
            break;
    }
    SetConsoleMode(in, saved_input_mode);
    SetConsoleCtrlHandler(restore_on_ctrl, FALSE);
}

}  // namespace

std::wstring console_setup() {
    // What the platform's own tools read from a redirected program: the
    // Korean code page, or UTF-8 after "chcp 65001".
    if (GetConsoleOutputCP() == CP_UTF8) {
        redirected_encoder = new utf8_codecvt;
    } else {
        redirected_encoder = new cp949_codecvt;
    }
    std::wcout.rdbuf(output_buf(GetStdHandle(STD_OUTPUT_HANDLE)));
    std::wcerr.rdbuf(output_buf(GetStdHandle(STD_ERROR_HANDLE)));

    // MinGW's C++ library has no named locales: the Korean numeric
    // conventions come from a facet of our own, and the blanks between
    // names are the same as on Linux.
    const std::locale korean(std::locale(std::locale::classic(), new korean_numpunct),
                             new name_ctype);
    std::wcout.imbue(korean);

    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) {
        typed_in = new typed_input_buf(in, &std::wcout);
        std::wcin.rdbuf(typed_in);
    } else {
        redirected_in = new decoding_input_buf(
            [in](char* buffer, std::size_t size) { return read_handle(in, buffer, size); },
            redirected_rules, &std::wcout);
        std::wcin.rdbuf(redirected_in);
    }
    // The input buffers flush the prompt before they wait; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(korean);
    return {};
}

std::vector<std::string> console_arguments(int, char**) {
    // The wide command line: a path with Hangul in it arrives whole.
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

bool console_takes_slash_options() { return true; }

file_problem console_read_roster_from(const std::string& path) {
    const std::wstring name = wide_from_utf8(path);
    const auto problem_of = [](DWORD error) {
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH:
                return file_problem::missing;
            case ERROR_ACCESS_DENIED:
                return file_problem::no_permission;
            default:
                return file_problem::unreadable;
        }
    };
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return problem_of(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return file_problem::folder;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return problem_of(GetLastError());
    std::wstreambuf* const standard_input = std::wcin.rdbuf();
    redirected_in = new decoding_input_buf(
        [file](char* buffer, std::size_t size) { return read_handle(file, buffer, size); },
        redirected_rules, &std::wcout);
    std::wcin.rdbuf(redirected_in);
    delete standard_input;
    typed_in = nullptr;
    return file_problem::none;
}

input_status console_input_status() {
    return typed_in != nullptr ? typed_in->status() : redirected_in->status();
}

bool console_input_is_interactive() { return typed_in != nullptr; }

bool console_can_show(std::wstring_view text) {
    return is_console(GetStdHandle(STD_OUTPUT_HANDLE)) || can_encode(*redirected_encoder, text);
}

void console_wait_for_key() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) wait_for_key(in);
}
