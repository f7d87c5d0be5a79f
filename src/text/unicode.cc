/*
 * Converts whole strings between UTF-8, UTF-16 and wide text, with UTF-32 code points as the
 * middle form: the two direct wide/UTF-8 functions just chain two of the others. These replace
 * whatever is not text with U+FFFD and go on, while wide_from_utf16 stops at the first lone
 * surrogate and reports where it is.
 */
#include "text/unicode.h"

#include "text/utf8_codecvt.h"

std::u32string u32_from_utf8(std::string_view bytes) {
    std::u32string text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        int length = 1;
        char32_t c = 0;
        if (decode_utf8(p, end, length, c) != utf8_step::done) {
            c = replacement_character;
            // One byte is skipped whatever decode_utf8 left in length, so a good character right
            // after a bad byte is still read.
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
        // Replaced before encoding, so encode_utf8 gets only scalar values, whose UTF-8 fits the
        // four bytes of out.
        if (!is_scalar_value(c)) c = replacement_character;
        char out[4];
        bytes.append(out, static_cast<std::size_t>(encode_utf8(c, out)));
    }
    return bytes;
}

std::u32string u32_from_wide(std::wstring_view text) {
    std::u32string code_points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = unit_value(text[i]);
        if (wide_length_at(text, i) == 2) {
            // Steps onto the low half, and the loop's own ++i then passes it: D83D DE00 gives one
            // U+1F600.
            c = join_surrogates(c, unit_value(text[++i]));
        } else if (!is_scalar_value(c)) {
            c = replacement_character;
        }
        code_points += c;
    }
    return code_points;
}

std::wstring wide_from_u32(std::u32string_view code_points) {
    std::wstring text;
    for (char32_t c : code_points) {
        if (!is_scalar_value(c)) c = replacement_character;
        if (wide_is_utf16 && needs_pair(c)) {
            text += static_cast<wchar_t>(high_surrogate_of(c));
            text += static_cast<wchar_t>(low_surrogate_of(c));
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

std::wstring wide_from_utf8(std::string_view bytes) { return wide_from_u32(u32_from_utf8(bytes)); }

std::string utf8_from_wide(std::wstring_view text) { return utf8_from_u32(u32_from_wide(text)); }

std::size_t wide_from_utf16(std::u16string_view units, std::wstring& out) {
    out.clear();
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (is_high_surrogate(c) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            c = join_surrogates(c, units[++i]);
        } else if (!is_scalar_value(c)) {
            // No partial text is left on failure: for a, D800, b the result is 1 and out is empty.
            out.clear();
            return i;
        }
        if (wide_is_utf16 && needs_pair(c)) {
            out += static_cast<wchar_t>(high_surrogate_of(c));
            out += static_cast<wchar_t>(low_surrogate_of(c));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return std::u16string_view::npos;
}
