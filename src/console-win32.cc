// Console layer for Windows: UTF-16 at a real console, UTF-8 when the
// streams are redirected to a file or a pipe.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <locale>
#include <string>

#include "console.h"
#include "console_input_state.h"
#include "decoding_input_buf.h"
#include "korean_numpunct.h"
#include "utf8_codecvt.h"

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

// UTF-8 with the CR-LF line ends Windows text files use.
bool write_utf8(HANDLE h, const wchar_t* data, std::size_t size) {
    std::wstring text;
    text.reserve(size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == L'\n') text += L'\r';
        text += data[i];
    }
    if (text.empty()) return true;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return write_all(h, bytes.data(), bytes.size());
}

// Output to a console as UTF-16, otherwise as UTF-8.
class windows_out_buf : public std::wstreambuf {
public:
    explicit windows_out_buf(HANDLE h) : handle_(h), console_(is_console(h)) {
        setp(buffer_, buffer_ + buffer_size);
    }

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
        const bool ok = console_ ? write_console(handle_, buffer_, n - keep)
                                 : write_utf8(handle_, buffer_, n - keep);
        if (keep != 0) buffer_[0] = buffer_[n - 1];
        setp(buffer_, buffer_ + buffer_size);
        pbump(static_cast<int>(keep));
        return ok ? 0 : -1;
    }

private:
    static constexpr std::size_t buffer_size = 4096;
    HANDLE handle_;
    bool console_;
    wchar_t buffer_[buffer_size]{};
};

// Input typed at a console, read as UTF-16 whatever the console's code
// page; the console does the echo and the line editing.
class console_in_buf : public std::wstreambuf {
public:
    console_in_buf(HANDLE h, std::wostream* flush_before_read)
        : handle_(h), flush_before_read_(flush_before_read) {}

    bool failed() const { return failed_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (ended_) return traits_type::eof();
        if (flush_before_read_ != nullptr) flush_before_read_->flush();
        DWORD got = 0;
        if (!ReadConsoleW(handle_, buffer_, buffer_size, &got, nullptr)) {
            failed_ = GetLastError() != ERROR_OPERATION_ABORTED;
            ended_ = true;
            return traits_type::eof();
        }
        // Ctrl-Z is the console's end of input; what precedes it still counts.
        const wchar_t* ctrl_z = std::find(buffer_, buffer_ + got, L'\x1A');
        if (ctrl_z != buffer_ + got || got == 0) {
            ended_ = true;
            got = static_cast<DWORD>(ctrl_z - buffer_);
        }
        if (got == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr DWORD buffer_size = 4096;
    HANDLE handle_;
    std::wostream* flush_before_read_;
    bool ended_ = false;
    bool failed_ = false;
    wchar_t buffer_[buffer_size]{};
};

std::ptrdiff_t read_redirected_stdin(char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, chunk, &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is the end of the input.
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

// The streams keep using these buffers until the C++ runtime's own exit
// flush, after static objects are gone, so they are created once and never
// destroyed, like the standard streams themselves.
windows_out_buf* console_out = nullptr;
console_in_buf* typed_in = nullptr;
decoding_input_buf* redirected_in = nullptr;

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

bool console_setup() {
    // MinGW's C++ library has no named locales: the Korean numeric
    // conventions the report relies on come from a facet of our own.
    const std::locale korean(std::locale::classic(), new korean_numpunct);

    console_out = new windows_out_buf(GetStdHandle(STD_OUTPUT_HANDLE));
    std::wcout.rdbuf(console_out);
    std::wcout.imbue(korean);

    const std::locale korean_utf8(korean, new utf8_codecvt);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) {
        typed_in = new console_in_buf(in, &std::wcout);
        std::wcin.rdbuf(typed_in);
    } else {
        redirected_in = new decoding_input_buf(read_redirected_stdin, korean_utf8, &std::wcout);
        std::wcin.rdbuf(redirected_in);
    }
    // The input buffers flush the prompt before they wait; a tie would
    // also flush before every token already typed.
    std::wcin.tie(nullptr);
    std::wcin.imbue(korean_utf8);
    return true;
}

console_input console_input_state() {
    if (typed_in) return typed_in->failed() ? console_input::unreadable : console_input::complete;
    return console_input_from(redirected_in);
}

void console_error(std::string_view utf8_message) {
    std::wcout.flush();  // what was printed stays above the message
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    std::string text(utf8_message);
    text += '\n';
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    if (is_console(err)) {
        write_console(err, wide.data(), wide.size());
    } else {
        write_utf8(err, wide.data(), wide.size());
    }
}

void console_wait_for_key() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) wait_for_key(in);
}
