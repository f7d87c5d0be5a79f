// A strict UTF-8 converter for wide streams, for platforms whose C++
// library offers no named locale to convert with.
#pragma once

#include <string>
#include <string_view>

#include "text_codecvt.h"

// One character of UTF-8 at `p`: on `done` sets its length and code point.
// `need_more`: the bytes up to `end` are the valid start of a character.
enum class utf8_step { done, need_more, bad };
utf8_step decode_utf8(const unsigned char* p, const unsigned char* end, int& length,
                      char32_t& code_point);

// Writes the UTF-8 form of a code point (U+0000..U+10FFFF, no surrogates)
// to `out`, which has room for four bytes; returns its length.
int encode_utf8(char32_t code_point, char* out);

// Well-formed UTF-8 only: overlong forms, encoded surrogates, code points
// past U+10FFFF and stray bytes are errors.
class utf8_codecvt : public text_codecvt<utf8_codecvt> {
public:
    static constexpr int max_length = 4;

    explicit utf8_codecvt(std::size_t refs = 0) : text_codecvt(refs) {}

    int decode(const unsigned char* p, const unsigned char* end, char32_t& c) const {
        int length = 0;
        const utf8_step s = decode_utf8(p, end, length, c);
        return s == utf8_step::done ? length : s == utf8_step::need_more ? 0 : -1;
    }
    int encode(char32_t c, char* out) const { return encode_utf8(c, out); }
};

// Whole strings, for file names, arguments and terminal lines: bytes that
// are not UTF-8 become U+FFFD, and so does a lone surrogate.
std::u32string u32_from_utf8(std::string_view bytes);
std::string utf8_from_u32(std::u32string_view text);
std::wstring wide_from_utf8(std::string_view bytes);
// Wide strings are UTF-16 where wchar_t has 16 bits: a pair is one code
// point, a lone surrogate stays as it is.
std::u32string u32_from_wide(std::wstring_view text);
std::wstring wide_from_u32(std::u32string_view code_points);
std::string utf8_from_wide(std::wstring_view text);
