// What the console's converters between wide characters and bytes share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <locale>
#include <type_traits>

#include "text/unicode.h"

// A stateless converter that always converts (never a no-op), one
// character at a time. `Encoding` derives from it and supplies
//   int decode(const unsigned char* p, const unsigned char* end, char32_t& c) const;
//     the length of the character at `p`, 0 when it is cut off at `end`,
//     or -1 when the bytes are not text;
//   int encode(char32_t c, char* out) const;
//     the number of bytes written for `c` (at most max_length), or -1 when
//     the encoding cannot hold it;
//   static constexpr int max_length;
// and may supply quick paths over runs of common characters, which stop
// at anything they do not handle (the defaults handle nothing):
//   void decode_run(const unsigned char*& p, const unsigned char* end,
//                   wchar_t*& to, wchar_t* to_end) const;
//   void encode_run(const wchar_t*& from, const wchar_t* from_end,
//                   char*& to, char* to_end) const;
// Wide characters are UTF-16 where wchar_t has 16 bits, UTF-32 otherwise.
// A character cut off at the end of the bytes given is left unconsumed
// (partial), so a reader can complete it with the next bytes.
template <typename Encoding>
class text_codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    explicit text_codecvt(std::size_t refs = 0) : codecvt(refs) {}

protected:
    result do_in(state_type&, const char* from, const char* from_end, const char*& from_next,
                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override {
        auto p = reinterpret_cast<const unsigned char*>(from);
        const auto end = reinterpret_cast<const unsigned char*>(from_end);
        result r = ok;
        while (p < end) {
            encoding().decode_run(p, end, to, to_end);
            if (p == end) break;
            char32_t c = 0;
            const int length = encoding().decode(p, end, c);
            if (length <= 0) {
                r = length == 0 ? partial : error;
                break;
            }
            const std::ptrdiff_t units = wide_is_utf16 && needs_pair(c) ? 2 : 1;
            if (to_end - to < units) {
                r = partial;
                break;
            }
            if (units == 2) {
                *to++ = static_cast<wchar_t>(high_surrogate_of(c));
                *to++ = static_cast<wchar_t>(low_surrogate_of(c));
            } else {
                *to++ = static_cast<wchar_t>(c);
            }
            p += length;
        }
        from_next = reinterpret_cast<const char*>(p);
        to_next = to;
        return r;
    }

    result do_out(state_type&, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end,
                  char*& to_next) const override {
        result r = ok;
        while (from < from_end) {
            encoding().encode_run(from, from_end, to, to_end);
            if (from == from_end) break;
            char32_t c = unit_value(*from);
            std::ptrdiff_t used = 1;
            if (wide_is_utf16 && is_high_surrogate(c)) {
                if (from + 1 == from_end) {  // the low half may come with the next call
                    r = partial;
                    break;
                }
                const char32_t low = unit_value(from[1]);
                if (!is_low_surrogate(low)) {
                    r = error;
                    break;
                }
                c = join_surrogates(c, low);
                used = 2;
            }
            if (!is_scalar_value(c)) {
                r = error;
                break;
            }
            // Straight into the output while it has room for the longest
            // form; near its end through a scratch buffer, to see the length.
            const bool roomy = to_end - to >= Encoding::max_length;
            char scratch[Encoding::max_length];
            const int length = encoding().encode(c, roomy ? to : scratch);
            if (length < 0) {
                r = error;
                break;
            }
            if (!roomy) {
                if (to_end - to < length) {
                    r = partial;
                    break;
                }
                std::copy(scratch, scratch + length, to);
            }
            to += length;
            from += used;
        }
        from_next = from;
        to_next = to;
        return r;
    }

    int do_length(state_type&, const char* from, const char* from_end,
                  std::size_t max) const override {
        auto p = reinterpret_cast<const unsigned char*>(from);
        const auto end = reinterpret_cast<const unsigned char*>(from_end);
        std::size_t made = 0;
        while (p < end) {
            char32_t c = 0;
            const int length = encoding().decode(p, end, c);
            const std::size_t units = wide_is_utf16 && needs_pair(c) ? 2 : 1;
            if (length <= 0 || made + units > max) break;
            made += units;
            p += length;
        }
        return static_cast<int>(p - reinterpret_cast<const unsigned char*>(from));
    }

    result do_unshift(state_type&, char* to, char*, char*& to_next) const override {
        to_next = to;
        return noconv;
    }
    int do_encoding() const noexcept override { return 0; }
    bool do_always_noconv() const noexcept override { return false; }
    int do_max_length() const noexcept override { return Encoding::max_length; }

    void decode_run(const unsigned char*&, const unsigned char*, wchar_t*&, wchar_t*) const {}
    void encode_run(const wchar_t*&, const wchar_t*, char*&, char*) const {}

private:
    const Encoding& encoding() const { return static_cast<const Encoding&>(*this); }
};
