// A strict UTF-8 converter for wide streams, for platforms whose C++
// library offers no named locale to convert with.
#pragma once

#include <type_traits>

#include "text/text_codecvt.h"
#include "text/unicode.h"

// One character of UTF-8 at `p`: on `done` sets its length and code point.
// `need_more`: the bytes up to `end` are the valid start of a character.
// Inline, so the converters' loops over whole buffers are compiled with it.
enum class utf8_step { done, need_more, bad };
inline utf8_step decode_utf8(const unsigned char* p, const unsigned char* end, int& length,
                             char32_t& code_point) {
    const unsigned char lead = *p;
    char32_t min;
    if (lead < 0x80) {
        length = 1;
        code_point = lead;
        return utf8_step::done;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        min = 0x10000;
    } else {
        return utf8_step::bad;  // a continuation byte, C0/C1 (always overlong) or F5..FF
    }
    for (int i = 1; i < length; ++i) {
        if (p + i == end) return utf8_step::need_more;
        if ((p[i] & 0xC0u) != 0x80u) return utf8_step::bad;
        code_point = (code_point << 6) | (p[i] & 0x3Fu);
        // Reject as soon as the prefix can only be overlong or out of range,
        // so a cut-off sequence is never mistaken for a good one.
        if (i == 1 && ((length == 3 && lead == 0xE0 && p[1] < 0xA0) ||
                       (length == 3 && lead == 0xED && p[1] >= 0xA0) ||
                       (length == 4 && lead == 0xF0 && p[1] < 0x90) ||
                       (length == 4 && lead == 0xF4 && p[1] >= 0x90)))
            return utf8_step::bad;
    }
    if (code_point < min || !is_scalar_value(code_point)) return utf8_step::bad;
    return utf8_step::done;
}

// Writes the UTF-8 form of a code point (U+0000..U+10FFFF, no surrogates)
// to `out`, which has room for four bytes; returns its length.
inline int encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr unsigned char lead_mark[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<char>(lead_mark[length] | c);
    return length;
}

// The quick path of the converters' loops, for the characters names are
// made of. Decodes from `p` the characters of one to three bytes, up to the
// first that is not one of them (four bytes, cut off at `end`, or not
// UTF-8) or until `to` is full, advancing both; what stops it is left for
// decode_utf8 to take or reject.
inline void decode_utf8_run(const unsigned char*& p, const unsigned char* end, wchar_t*& to,
                            wchar_t* to_end) {
    const auto continues = [](unsigned char b) { return (b & 0xC0u) == 0x80u; };
    while (p < end && to < to_end) {
        const unsigned lead = p[0];
        if (lead < 0x80) {
            *to++ = static_cast<wchar_t>(lead);
            p += 1;
        } else if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && continues(p[1])) {
            *to++ = static_cast<wchar_t>((lead & 0x1Fu) << 6 | (p[1] & 0x3Fu));
            p += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3 && continues(p[1]) &&
                   continues(p[2])) {
            const char32_t c = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            if (c < 0x800 || !is_scalar_value(c)) return;  // overlong, a surrogate
            *to++ = static_cast<wchar_t>(c);
            p += 3;
        } else {
            return;
        }
    }
}

// The same for encoding: the characters below U+10000 but the surrogates,
// while `to` has room for three bytes.
inline void encode_utf8_run(const wchar_t*& from, const wchar_t* from_end, char*& to,
                            char* to_end) {
    while (from < from_end && to_end - to >= 3) {
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*from));
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | c >> 6);
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!needs_pair(c) && is_scalar_value(c)) {
            *to++ = static_cast<char>(0xE0 | c >> 12);
            *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            return;
        }
        ++from;
    }
}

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
    void decode_run(const unsigned char*& p, const unsigned char* end, wchar_t*& to,
                    wchar_t* to_end) const {
        decode_utf8_run(p, end, to, to_end);
    }
    void encode_run(const wchar_t*& from, const wchar_t* from_end, char*& to, char* to_end) const {
        encode_utf8_run(from, from_end, to, to_end);
    }
};
