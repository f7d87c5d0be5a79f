// UTF-32 bytes (either byte order) for wide streams.
#pragma once

#include "text/text_codecvt.h"

// Well-formed UTF-32 only: a surrogate or a value past U+10FFFF is an error.
class utf32_codecvt : public text_codecvt<utf32_codecvt> {
public:
    static constexpr int max_length = 4;

    explicit utf32_codecvt(bool big_endian, std::size_t refs = 0)
        : text_codecvt(refs), big_endian_(big_endian) {}

    int decode(const unsigned char* p, const unsigned char* end, char32_t& c) const {
        if (end - p < 4) return 0;
        c = big_endian_ ? char32_t{p[0]} << 24 | char32_t{p[1]} << 16 | char32_t{p[2]} << 8 | p[3]
                        : char32_t{p[3]} << 24 | char32_t{p[2]} << 16 | char32_t{p[1]} << 8 | p[0];
        return is_scalar_value(c) ? 4 : -1;
    }
    int encode(char32_t c, char* out) const {
        for (int i = 0; i < 4; ++i)
            out[big_endian_ ? 3 - i : i] = static_cast<char>((c >> (8 * i)) & 0xFF);
        return 4;
    }

private:
    bool big_endian_;
};
