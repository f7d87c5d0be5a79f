/*
 * Converts between UTF-16 bytes in the chosen byte order and wide characters, in steps that can
 * stop anywhere. Both directions move their working pointers past a character only once it is
 * wholly converted, and hand them back on every exit, so after partial or error the caller resumes
 * at the first unconverted item. The state argument is ignored: unfinished input stays with the
 * caller.
 */
#include "utf16_codecvt.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr bool wide_is_utf16 = sizeof(wchar_t) == 2;

bool is_high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

utf16_codecvt::result utf16_codecvt::do_in(state_type&, const char* from, const char* from_end,
                                           const char*& from_next, wchar_t* to, wchar_t* to_end,
                                           wchar_t*& to_next) const {
    auto p = reinterpret_cast<const unsigned char*>(from);
    const auto end = reinterpret_cast<const unsigned char*>(from_end);
    const auto unit = [this](const unsigned char* q) -> char32_t {
        return big_endian_ ? (char32_t{q[0]} << 8) | q[1] : (char32_t{q[1]} << 8) | q[0];
    };
    result r = ok;
    while (p < end) {
        // Room is tested before the unit is read, so a bad unit is reported only when the output
        // is not full.
        if (end - p < 2 || to == to_end) {
            r = partial;
            break;
        }
        const char32_t first = unit(p);
        if (is_low(first)) {
            r = error;
            break;
        }
        if (!is_high(first)) {
            *to++ = static_cast<wchar_t>(first);
            p += 2;
            continue;
        }
        // Nothing is written until both halves are present and fit; a pair split between calls
        // would have its second half rejected as a lone one.
        if (end - p < 4 || (wide_is_utf16 && to_end - to < 2)) {
            r = partial;
            break;
        }
        // Big-endian D8 3D DE 00 gives D83D and DE00, joined as 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        const char32_t second = unit(p + 2);
        if (!is_low(second)) {
            r = error;
            break;
        }
        if (wide_is_utf16) {
            *to++ = static_cast<wchar_t>(first);
            *to++ = static_cast<wchar_t>(second);
        } else {
            *to++ = static_cast<wchar_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        }
        p += 4;
    }
    from_next = reinterpret_cast<const char*>(p);
    to_next = to;
    return r;
}

utf16_codecvt::result utf16_codecvt::do_out(state_type&, const wchar_t* from,
                                            const wchar_t* from_end, const wchar_t*& from_next,
                                            char* to, char* to_end, char*& to_next) const {
    const auto put = [this](char*& q, char32_t u) {
        const auto hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        *q++ = big_endian_ ? hi : lo;
        *q++ = big_endian_ ? lo : hi;
    };
    result r = ok;
    while (from < from_end) {
        // Going through the unsigned type avoids sign extension; a negative 32-bit value becomes
        // larger than 0x10FFFF and is an error.
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*from));
        if (c > 0x10FFFF || (!wide_is_utf16 && (is_high(c) || is_low(c)))) {
            r = error;
            break;
        }
        const std::ptrdiff_t length = c >= 0x10000 ? 4 : 2;
        if (to_end - to < length) {
            r = partial;
            break;
        }
        if (c >= 0x10000) {
            // 0x1F600 leaves 0xF600 here: its top bits 0x3D give D83D, its low ten bits 0x200 give
            // DE00.
            put(to, 0xD800 + ((c - 0x10000) >> 10));
            put(to, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(to, c);  // with 16-bit wchar_t a pair is passed through unit by unit
        }
        ++from;
    }
    from_next = from;
    to_next = to;
    return r;
}
