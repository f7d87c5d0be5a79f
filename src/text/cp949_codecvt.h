// Code page 949 (Unified Hangul Code), the Korean Windows code page, for
// wide streams.
#pragma once

#include "text/text_codecvt.h"

// ASCII and the two-byte characters of code page 949; any other byte or
// pair is an error. Encoding stops with an error at a character the code
// page cannot hold, so the caller chooses what to put in its place.
class cp949_codecvt : public text_codecvt<cp949_codecvt> {
public:
    static constexpr int max_length = 2;

    explicit cp949_codecvt(std::size_t refs = 0) : text_codecvt(refs) {}

    int decode(const unsigned char* p, const unsigned char* end, char32_t& c) const;
    int encode(char32_t c, char* out) const;
};
