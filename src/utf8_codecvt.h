// A strict UTF-8 converter for wide streams, for platforms whose C++
// library offers no named locale to convert with.
#pragma once

#include <string>
#include <string_view>

#include "text_codecvt.h"

// Decodes well-formed UTF-8 only: overlong forms, encoded surrogates, code
// points past U+10FFFF and stray bytes are errors. A character cut off at
// the end of the bytes given is left unconsumed (partial), so a reader can
// complete it with the next bytes. Wide characters are UTF-16 where
// wchar_t has 16 bits, UTF-32 otherwise.
class utf8_codecvt : public text_codecvt {
public:
    explicit utf8_codecvt(std::size_t refs = 0) : text_codecvt(refs) {}

protected:
    result do_in(state_type& state, const char* from, const char* from_end, const char*& from_next,
                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override;
    result do_out(state_type& state, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override;
    int do_length(state_type& state, const char* from, const char* from_end,
                  std::size_t max) const override;
    int do_max_length() const noexcept override { return 4; }
};

// One character of UTF-8 at `p`: on `done` sets its length and code point.
// `need_more`: the bytes up to `end` are the valid start of a character.
enum class utf8_step { done, need_more, bad };
utf8_step decode_utf8(const unsigned char* p, const unsigned char* end, int& length,
                      char32_t& code_point);

// Writes the UTF-8 form of a code point (U+0000..U+10FFFF, no surrogates)
// to `out`, which has room for four bytes; returns its length.
int encode_utf8(char32_t code_point, char* out);

// Whole strings, for file names and arguments: bytes that are not UTF-8
// become U+FFFD, and so does a lone surrogate.
std::wstring wide_from_utf8(std::string_view bytes);
std::string utf8_from_wide(std::wstring_view text);
