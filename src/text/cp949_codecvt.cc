#include "text/cp949_codecvt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned first_lead = 0x81, last_lead = 0xFE;
constexpr unsigned first_trail = 0x41, last_trail = 0xFE;

// KS X 1001's rows and columns (the user-defined rows too) are stored.
constexpr unsigned first_ks_byte = 0xA1;
constexpr unsigned ks_bytes = last_lead - first_ks_byte + 1;
constexpr std::uint16_t ks_x_1001[ks_bytes][ks_bytes] = {
#include "cp949_table.inc"
};

// Every other pair of the code page holds, in byte order, the Hangul
// syllables KS X 1001 lacks, in Unicode order: trails A-Z, a-z and
// 0x81..0xFE after leads 0x81..0xA0, A-Z, a-z and 0x81..0xA0 after leads
// 0xA1..0xC6, until they run out. Their place in that order, or -1.
constexpr unsigned first_syllable = 0xAC00, last_syllable = 0xD7A3;
constexpr unsigned wide_leads = 0xA0 - first_lead + 1;
constexpr unsigned wide_row = 26 + 26 + (0xFE - 0x81 + 1);
constexpr unsigned narrow_row = 26 + 26 + (0xA0 - 0x81 + 1);

long extension_place(unsigned lead, unsigned trail) {
    const bool wide = lead < first_ks_byte;
    long column = -1;
    if (trail >= 'A' && trail <= 'Z') {
        column = trail - 'A';
    } else if (trail >= 'a' && trail <= 'z') {
        column = 26 + trail - 'a';
    } else if (trail >= 0x81 && trail <= (wide ? 0xFEu : 0xA0u)) {
        column = 52 + trail - 0x81;
    }
    if (column < 0) return -1;
    if (wide) return static_cast<long>((lead - first_lead) * wide_row) + column;
    return static_cast<long>(wide_leads * wide_row + (lead - first_ks_byte) * narrow_row) + column;
}

// The syllables KS X 1001 lacks, in order. Built on first use.
const std::vector<std::uint16_t>& extension_syllables() {
    static const std::vector<std::uint16_t> syllables = [] {
        std::vector<bool> stored(last_syllable - first_syllable + 1, false);
        for (const auto& row : ks_x_1001)
            for (const std::uint16_t u : row)
                if (u >= first_syllable && u <= last_syllable) stored[u - first_syllable] = true;
        std::vector<std::uint16_t> rest;
        for (unsigned u = first_syllable; u <= last_syllable; ++u)
            if (!stored[u - first_syllable]) rest.push_back(static_cast<std::uint16_t>(u));
        return rest;
    }();
    return syllables;
}

// The character of a lead and trail byte in range, or 0 where there is none.
std::uint16_t to_unicode(unsigned lead, unsigned trail) {
    if (lead >= first_ks_byte && trail >= first_ks_byte)
        return ks_x_1001[lead - first_ks_byte][trail - first_ks_byte];
    const std::vector<std::uint16_t>& extension = extension_syllables();
    const long place = extension_place(lead, trail);
    return place >= 0 && static_cast<std::size_t>(place) < extension.size()
               ? extension[static_cast<std::size_t>(place)]
               : 0;
}

// Unicode (BMP) to the two bytes of code page 949, lead byte high; 0 where
// the code page has no such character. Built on first use.
const std::vector<std::uint16_t>& from_unicode() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(0x10000, 0);
        for (unsigned lead = first_lead; lead <= last_lead; ++lead)
            for (unsigned trail = first_trail; trail <= last_trail; ++trail)
                if (const std::uint16_t u = to_unicode(lead, trail))
                    t[u] = static_cast<std::uint16_t>(lead << 8 | trail);
        return t;
    }();
    return table;
}

}  // namespace

int cp949_codecvt::decode(const unsigned char* p, const unsigned char* end, char32_t& c) const {
    if (*p < 0x80) {
        c = *p;
        return 1;
    }
    if (*p < first_lead || *p > last_lead) return -1;
    if (end - p < 2) return 0;
    const unsigned trail = p[1];
    if (trail < first_trail || trail > last_trail) return -1;
    c = to_unicode(*p, trail);
    return c != 0 ? 2 : -1;
}

int cp949_codecvt::encode(char32_t c, char* out) const {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    const std::vector<std::uint16_t>& table = from_unicode();
    const std::uint16_t code = c < table.size() ? table[c] : 0;
    if (code == 0) return -1;
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}
