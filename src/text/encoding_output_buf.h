// A wide output stream buffer that encodes into bytes for a byte sink:
// the counterpart of decoding_input_buf.
#pragma once

#include <cstddef>
#include <cwchar>
#include <functional>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_look.h"

struct encoding_options {
    // Every line break is written as CR-LF.
    bool crlf = false;
    // Written for a terminal: what it would obey or draw on what stands
    // before it is written in the visible forms of text_look (^[ for ESC,
    // <U+202E>, <U+0301> for a mark with no base ...), so no text can drive
    // or reorder a terminal, and views measure by the same look.
    bool visible_controls = false;
    // Text is composed (NFC) before it is encoded, for an encoding that has
    // whole syllables but no jamo (CP949): decomposed Hangul then loses
    // nothing. What the program stores is never changed.
    bool compose = false;
};

class encoding_output_buf : public std::wstreambuf {
public:
    // Writes all `size` bytes; false when that failed.
    using byte_writer = std::function<bool(const char* data, std::size_t size)>;
    using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

    // `encoder` must outlive the buffer. A character the encoder cannot
    // hold (a lone surrogate among them) is written as '?', the substitute
    // of the Windows code pages; every form written goes through the
    // encoder, so UTF-16 output gets UTF-16 line ends and substitutes too.
    encoding_output_buf(byte_writer writer, const codecvt_type& encoder,
                        encoding_options options = {});
    ~encoding_output_buf() override;

    // Where what is written is shown, which decides its look.
    look_target target() const {
        return options_.visible_controls ? look_target::terminal : look_target::file;
    }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Encodes what is buffered: all of it, or when `all` is false, up to
    // where the rest may still change with what comes next.
    bool drain(bool all);
    bool encode(const wchar_t* from, const wchar_t* to);
    // The first character from `from` on that is not simply encoded (a
    // line end to write as CR-LF, or one shown in its visible form), or `to`.
    const wchar_t* find_special(const wchar_t* from, const wchar_t* to);
    bool put_form(std::wstring_view form, char*& out);
    bool write_bytes(const char* data, std::size_t size);

    byte_writer writer_;
    const codecvt_type& encoder_;
    encoding_options options_;
    std::vector<wchar_t> chars_;
    std::vector<char> bytes_;
    terminal_look look_;  // the look of all written so far
};

// Whether `encoder` holds every character of `text`.
bool can_encode(const encoding_output_buf::codecvt_type& encoder, std::wstring_view text);

// Where the text written to `out` is shown: a file but for an
// encoding_output_buf for a terminal.
look_target target_of(const std::wostream& out);
