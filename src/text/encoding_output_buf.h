// A wide output stream buffer that encodes into bytes for a byte sink:
// the counterpart of decoding_input_buf.
#pragma once

#include <cstddef>
#include <cwchar>
#include <functional>
#include <locale>
#include <streambuf>
#include <string_view>
#include <vector>

class encoding_output_buf : public std::wstreambuf {
public:
    // Writes all `size` bytes; false when that failed.
    using byte_writer = std::function<bool(const char* data, std::size_t size)>;
    using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

    // `encoder` must outlive the buffer. With `crlf`, every line break is
    // written as CR-LF. With `visible_controls`, control characters but tab
    // and line break are written visibly (^[ for ESC, ^? for DEL, <U+0085>
    // for a C1 control), so no text can drive a terminal. A character the
    // encoder cannot hold is written as '?', the substitute of the Windows
    // code pages, and noted.
    encoding_output_buf(byte_writer writer, const codecvt_type& encoder, bool crlf = false,
                        bool visible_controls = false);
    ~encoding_output_buf() override;

    // Whether a character has been written as the substitute.
    bool substituted() const { return substituted_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool encode(const wchar_t* from, const wchar_t* to);
    bool is_special(wchar_t c) const;
    bool write_bytes(const char* data, std::size_t size);

    byte_writer writer_;
    const codecvt_type& encoder_;
    bool crlf_;
    bool visible_controls_;
    bool substituted_ = false;
    std::vector<wchar_t> chars_;
    std::vector<char> bytes_;
};

// Whether `encoder` holds every character of `text`.
bool can_encode(const encoding_output_buf::codecvt_type& encoder, std::wstring_view text);
