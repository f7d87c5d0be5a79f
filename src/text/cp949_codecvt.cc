#include "text/cp949_codecvt.h"

#include <cstdint>
#include <vector>

namespace {

constexpr unsigned first_lead = 0x81, last_lead = 0xFE;
constexpr unsigned first_trail = 0x41, last_trail = 0xFE;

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

int cp949_codecvt::decode(const unsigned char* p, const unsigned char* end, char32_t& c) const {
    if (*p < 0x80) {
        c = *p;
        return 1;
    }
    if (*p < first_lead || *p > last_lead) return -1;
    if (end - p < 2) return 0;
    const unsigned trail = p[1];
    if (trail < first_trail || trail > last_trail) return -1;
    c = to_unicode[*p - first_lead][trail - first_trail];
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
