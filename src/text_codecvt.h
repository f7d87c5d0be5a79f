// What the console's converters between wide characters and bytes share.
#pragma once

#include <cwchar>
#include <locale>

// A stateless converter that always converts (never a no-op); each
// encoding supplies do_in, do_out and do_max_length.
class text_codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    explicit text_codecvt(std::size_t refs = 0) : codecvt(refs) {}

protected:
    result do_unshift(state_type&, char* to, char*, char*& to_next) const override {
        to_next = to;
        return noconv;
    }
    int do_encoding() const noexcept override { return 0; }
    bool do_always_noconv() const noexcept override { return false; }
};
