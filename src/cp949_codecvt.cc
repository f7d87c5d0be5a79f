/*
 * Converts both ways between code page 949 bytes and wide characters from one table indexed by
 * lead and trail byte. Decoding looks pairs up in it directly, while encoding uses the inverse
 * that from_unicode derives from it. Each loop handles one whole character per turn and stops
 * before one it cannot finish, so from_next and to_next mark where the caller can resume. Nothing
 * is kept in the state argument between calls.
 */
#include "cp949_codecvt.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

constexpr unsigned first_lead = 0x81, last_lead = 0xFE;
constexpr unsigned first_trail = 0x41, last_trail = 0xFE;

// Row is lead - 0x81 and column is trail - 0x41, so the pair 0x81 0x41 sits at [0][0]. A zero
// entry means the pair has no character; both directions rely on that.
constexpr std::uint16_t to_unicode[last_lead - first_lead + 1][last_trail - first_trail + 1] = {
#include "cp949_table.inc"
};

// Unicode (BMP) to the two bytes of code page 949, lead byte high; 0 where
// the code page has no such character. Built on first use.
const std::vector<std::uint16_t>& from_unicode() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(0x10000, 0);
        for (unsigned lead = first_lead; lead <= last_lead; ++lead)
            for (unsigned trail = first_trail; trail <= last_trail; ++trail)
                if (const std::uint16_t u = to_unicode[lead - first_lead][trail - first_trail])
                    t[u] = static_cast<std::uint16_t>(lead << 8 | trail);
        return t;
    }();
    return table;
}

}  // namespace

cp949_codecvt::result cp949_codecvt::do_in(state_type&, const char* from, const char* from_end,
                                           const char*& from_next, wchar_t* to, wchar_t* to_end,
                                           wchar_t*& to_next) const {
    auto p = reinterpret_cast<const unsigned char*>(from);
    const auto end = reinterpret_cast<const unsigned char*>(from_end);
    result r = ok;
    while (p < end) {
        if (to == to_end) {
            r = partial;
            break;
        }
        if (*p < 0x80) {
            *to++ = static_cast<wchar_t>(*p++);
            continue;
        }
        if (*p < first_lead || *p > last_lead) {
            r = error;
            break;
        }
        if (end - p < 2) {
            r = partial;
            break;
        }
        const unsigned trail = p[1];
        // The range check must come first: a trail below 0x41 would wrap around as an unsigned
        // index and read outside the row.
        const std::uint16_t u = trail >= first_trail && trail <= last_trail
                                    ? to_unicode[*p - first_lead][trail - first_trail]
                                    : 0;
        if (u == 0) {
            r = error;
            break;
        }
        *to++ = static_cast<wchar_t>(u);
        p += 2;
    }
    from_next = reinterpret_cast<const char*>(p);
    to_next = to;
    return r;
}

cp949_codecvt::result cp949_codecvt::do_out(state_type&, const wchar_t* from,
                                            const wchar_t* from_end, const wchar_t*& from_next,
                                            char* to, char* to_end, char*& to_next) const {
    const std::vector<std::uint16_t>& table = from_unicode();
    result r = ok;
    while (from < from_end) {
        // Going through the unsigned type turns a negative wchar_t into a large value, which then
        // fails the table bound instead of indexing before it.
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*from));
        const std::uint16_t code = c < 0x80 ? c : c < table.size() ? table[c] : 0;
        // Zero marks a missing character, except for L'\0' itself, which is written as a single
        // zero byte.
        if (code == 0 && c != 0) {
            r = error;
            break;
        }
        const std::ptrdiff_t length = code < 0x80 ? 1 : 2;
        // Checked before either byte is written, so a pair is never split across two output
        // buffers.
        if (to_end - to < length) {
            r = partial;
            break;
        }
        if (length == 2) *to++ = static_cast<char>(code >> 8);
        *to++ = static_cast<char>(code & 0xFF);
        ++from;
    }
    from_next = from;
    to_next = to;
    return r;
}
