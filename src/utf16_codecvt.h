// UTF-16 bytes (either byte order) for wide streams.
#pragma once

#include "text_codecvt.h"

// Decodes well-formed UTF-16 only: a lone surrogate is an error. A unit or
// a surrogate pair cut off at the end of the bytes given is left unconsumed
// (partial). Wide characters are UTF-16 where wchar_t has 16 bits, UTF-32
// otherwise.
class utf16_codecvt : public text_codecvt {
public:
    explicit utf16_codecvt(bool big_endian, std::size_t refs = 0)
        : text_codecvt(refs), big_endian_(big_endian) {}

protected:
    result do_in(state_type& state, const char* from, const char* from_end, const char*& from_next,
                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override;
    result do_out(state_type& state, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override;
    int do_max_length() const noexcept override { return 4; }

private:
    bool big_endian_;
};
