// Code points, UTF-16 surrogates and whole-string conversions: the one
// place where pairs are joined and split.
//
// The policy for what is not text, everywhere in the program: a lone
// surrogate, a code point past U+10FFFF and bytes that are not the
// encoding's are never characters. Reading input, they stop it as a fault
// (the converters report an error); writing output, they are written as
// the substitute; in whole strings (file names, arguments, lines typed)
// each becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

// Wide strings are UTF-16 where wchar_t has 16 bits (Windows), UTF-32
// elsewhere.
inline constexpr bool wide_is_utf16 = sizeof(wchar_t) == 2;
inline constexpr char32_t replacement_character = 0xFFFD;

inline constexpr bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline constexpr bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// A Unicode scalar value: a code point that is not a surrogate.
inline constexpr bool is_scalar_value(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
// Past the Basic Multilingual Plane: a pair in UTF-16.
inline constexpr bool needs_pair(char32_t c) { return c >= 0x10000; }

inline constexpr char32_t join_surrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
inline constexpr char32_t high_surrogate_of(char32_t c) { return 0xD800 + ((c - 0x10000) >> 10); }
inline constexpr char32_t low_surrogate_of(char32_t c) { return 0xDC00 + ((c - 0x10000) & 0x3FF); }

// The unit of a wide string as a code point value, whatever wchar_t's sign.
inline constexpr char32_t unit_value(wchar_t c) {
    return static_cast<char32_t>(static_cast<std::char_traits<wchar_t>::int_type>(c)) &
           (wide_is_utf16 ? 0xFFFFu : 0xFFFFFFFFu);
}

// How many wide units the character at `text[i]` takes: 2 for a pair on
// UTF-16 builds, 1 otherwise (a lone surrogate too).
inline std::size_t wide_length_at(std::wstring_view text, std::size_t i) {
    return wide_is_utf16 && i + 1 < text.size() && is_high_surrogate(unit_value(text[i])) &&
                   is_low_surrogate(unit_value(text[i + 1]))
               ? 2
               : 1;
}

// Whole strings, by the policy above.
std::u32string u32_from_utf8(std::string_view bytes);
std::string utf8_from_u32(std::u32string_view text);
std::u32string u32_from_wide(std::wstring_view text);
std::wstring wide_from_u32(std::u32string_view code_points);
std::wstring wide_from_utf8(std::string_view bytes);
std::string utf8_from_wide(std::wstring_view text);

// UTF-16 units as they come (a JavaScript string's) to a wide string, where
// a lone surrogate is refused rather than replaced: npos when every unit
// made text (in `out`), else the position of the first lone one.
std::size_t wide_from_utf16(std::u16string_view units, std::wstring& out);
