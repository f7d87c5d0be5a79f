/*
 * Turns UTF-16 bytes into one code point at a time and back, in the byte order fixed at
 * construction. Decoding returns the bytes used, 0 when more are needed and -1 for a lone
 * surrogate.
 */
#include "text/utf16_codecvt.h"

int utf16_codecvt::decode(const unsigned char* p, const unsigned char* end, char32_t& c) const {
    const auto unit = [this](const unsigned char* q) -> char32_t {
        return big_endian_ ? (char32_t{q[0]} << 8) | q[1] : (char32_t{q[1]} << 8) | q[0];
    };
    if (end - p < 2) return 0;
    const char32_t first = unit(p);
    if (is_low_surrogate(first)) return -1;  // a low half alone
    if (!is_high_surrogate(first)) {
        c = first;
        return 2;
    }
    if (end - p < 4) return 0;
    const char32_t second = unit(p + 2);
    if (!is_low_surrogate(second)) return -1;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    c = join_surrogates(first, second);
    return 4;
}

// The caller passes a scalar value, as surrogates are not checked for here.
int utf16_codecvt::encode(char32_t c, char* out) const {
    const auto put = [this](char* q, char32_t u) {
        q[big_endian_ ? 0 : 1] = static_cast<char>(u >> 8);
        q[big_endian_ ? 1 : 0] = static_cast<char>(u & 0xFF);
    };
    if (!needs_pair(c)) {
        put(out, c);
        return 2;
    }
    put(out, high_surrogate_of(c));
    put(out + 2, low_surrogate_of(c));
    return 4;
}
