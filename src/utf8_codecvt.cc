/*
 * Converts UTF-8 to and from code points one character at a time, and builds the whole-string
 * conversions on that. Code points are the middle form: the conversions between UTF-8 and wide
 * strings go through a u32string, so surrogate pairs are handled only in the wide steps. The
 * single-character functions report or assume validity, while the whole-string UTF-8 functions
 * replace what is invalid and carry on.
 */
#include "utf8_codecvt.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr bool utf16 = sizeof(wchar_t) == 2;

}  // namespace

// Needs p < end, since the lead byte is read unchecked. Only on done are both outputs meaningful:
// a bad lead leaves them untouched, and a later failure leaves the expected length and a
// half-built value.
utf8_step decode_utf8(const unsigned char* p, const unsigned char* end, int& length,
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
        // Tested before each byte is read, so a wrong byte already present gives bad even when
        // later ones are absent.
        if (p + i == end) return utf8_step::need_more;
        if ((p[i] & 0xC0u) != 0x80u) return utf8_step::bad;
        // E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        code_point = (code_point << 6) | (p[i] & 0x3Fu);
        // Reject as soon as the prefix can only be overlong or out of range,
        // so a cut-off sequence is never mistaken for a good one.
        if (i == 1 && ((length == 3 && lead == 0xE0 && p[1] < 0xA0) ||
                       (length == 3 && lead == 0xED && p[1] >= 0xA0) ||
                       (length == 4 && lead == 0xF0 && p[1] < 0x90) ||
                       (length == 4 && lead == 0xF4 && p[1] >= 0x90)))
            return utf8_step::bad;
    }
    if (code_point < min || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return utf8_step::bad;
    return utf8_step::done;
}

int encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr unsigned char lead_mark[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the back, six bits at a time, so what remains of c at the end fits beside the
    // lead mark: 0x20AC gives AC, then 82, then E2.
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<char>(lead_mark[length] | c);
    return length;
}

std::u32string u32_from_utf8(std::string_view bytes) {
    std::u32string text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        int length = 1;
        char32_t c = 0;
        // A cut-off end counts as bad here, as no more bytes will come. Stepping one byte,
        // whatever length decode_utf8 set, retries at the next byte and loses no good character; a
        // final E2 82 becomes two U+FFFD.
        if (decode_utf8(p, end, length, c) != utf8_step::done) {
            c = 0xFFFD;
            length = 1;
        }
        text += c;
        p += length;
    }
    return text;
}

std::string utf8_from_u32(std::u32string_view text) {
    std::string bytes;
    for (char32_t c : text) {
        // encode_utf8 does not check its argument, so values it cannot take are replaced first.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        char out[4];
        bytes.append(out, static_cast<std::size_t>(encode_utf8(c, out)));
    }
    return bytes;
}

std::u32string u32_from_wide(std::wstring_view text) {
    std::u32string code_points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        // The bound is tested before the next unit is read; the ++i below then consumes the second
        // half.
        if (utf16 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        }
        code_points += c;
    }
    return code_points;
}

std::wstring wide_from_u32(std::u32string_view code_points) {
    std::wstring text;
    for (const char32_t c : code_points) {
        if (utf16 && c >= 0x10000) {
            text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

std::wstring wide_from_utf8(std::string_view bytes) { return wide_from_u32(u32_from_utf8(bytes)); }

// A lone surrogate survives the first step and becomes U+FFFD in the second.
std::string utf8_from_wide(std::wstring_view text) { return utf8_from_u32(u32_from_wide(text)); }
