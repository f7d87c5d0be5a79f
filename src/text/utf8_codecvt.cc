/*
 * Converts whole strings between UTF-8, code points and wide strings, with code points as the
 * middle form. U+FFFD replaces malformed input only on the UTF-8 side, when bytes are decoded or
 * code points encoded; the wide conversions let a lone surrogate through as it is.
 */
#include "text/utf8_codecvt.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr bool utf16 = sizeof(wchar_t) == 2;

}  // namespace

std::u32string u32_from_utf8(std::string_view bytes) {
    std::u32string text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        int length = 1;
        char32_t c = 0;
        if (decode_utf8(p, end, length, c) != utf8_step::done) {
            c = 0xFFFD;
            // One byte is dropped, whatever length the decoder had set, so a good character after
            // a broken one survives: C3 41 gives U+FFFD, A.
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
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        char out[4];
        bytes.append(out, static_cast<std::size_t>(encode_utf8(c, out)));
    }
    return bytes;
}

std::u32string u32_from_wide(std::wstring_view text) {
    std::u32string code_points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned step a signed 16-bit wchar_t would be sign-extended and miss the
        // surrogate range.
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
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
            // For U+1F600 the offset is 0xF600: its top bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

std::wstring wide_from_utf8(std::string_view bytes) { return wide_from_u32(u32_from_utf8(bytes)); }

std::string utf8_from_wide(std::wstring_view text) { return utf8_from_u32(u32_from_wide(text)); }
