// UTF-16 bytes (either byte order) for wide streams.
#pragma once

#include "text/text_codecvt.h"

// Well-formed UTF-16 only: a lone surrogate is an error.
class utf16_codecvt : public text_codecvt<utf16_codecvt> {
public:
    static constexpr int max_length = 4;

    explicit utf16_codecvt(bool big_endian, std::size_t refs = 0)
        : text_codecvt(refs), big_endian_(big_endian) {}

    int decode(const unsigned char* p, const unsigned char* end, char32_t& c) const;
    int encode(char32_t c, char* out) const;

private:
    bool big_endian_;
};
