// A wide input stream buffer over a byte source, decoded by a locale.
#pragma once

#include <cstddef>
#include <cwchar>
#include <functional>
#include <locale>
#include <ostream>
#include <streambuf>
#include <vector>

// Why not the standard file buffer: it cannot tell "the bytes were not
// text" from "the input ended", and the stream's tie flushes the prompt
// before every token even when the next token is already buffered. This
// buffer records why the input stopped, and flushes the output it is given
// only right before a read that may have to wait for the user.
class decoding_input_buf : public std::wstreambuf {
public:
    // Reads up to `size` bytes into `buffer`: returns the count, 0 at the
    // end of the input, or a negative value when reading failed.
    using byte_reader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

    enum class input_state {
        readable,     // nothing has stopped the input yet
        ended,        // the source ended cleanly
        undecodable,  // bytes that are not text in the locale's encoding
        unreadable,   // the source reported an error
    };

    decoding_input_buf(byte_reader reader, const std::locale& loc,
                       std::wostream* flush_before_read = nullptr);

    input_state state() const { return state_; }

protected:
    int_type underflow() override;
    void imbue(const std::locale& loc) override;

private:
    using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

    // Converts pending bytes; returns how many wide characters it made.
    std::size_t decode();
    void refill();

    byte_reader reader_;
    const codecvt_type* codecvt_;
    std::wostream* flush_before_read_;
    std::vector<char> bytes_;
    std::size_t bytes_begin_ = 0;
    std::size_t bytes_end_ = 0;
    std::vector<wchar_t> chars_;
    std::mbstate_t shift_state_{};
    bool source_done_ = false;
    bool bad_bytes_ahead_ = false;
    input_state state_ = input_state::readable;
};
