// Code page 949 (Unified Hangul Code), the Korean Windows code page, for
// wide streams.
#pragma once

#include "text_codecvt.h"

// Decodes ASCII and the two-byte characters of code page 949; any other
// byte or pair is an error, and a lead byte cut off at the end of the bytes
// given is left unconsumed (partial). Encoding stops with an error at a
// character the code page cannot hold, so the caller chooses what to put
// in its place.
class cp949_codecvt : public text_codecvt {
public:
    explicit cp949_codecvt(std::size_t refs = 0) : text_codecvt(refs) {}

protected:
    result do_in(state_type& state, const char* from, const char* from_end, const char*& from_next,
                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override;
    result do_out(state_type& state, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override;
    int do_max_length() const noexcept override { return 2; }
};
