#include "text/detect_encoding.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "text/cp949_codecvt.h"
#include "text/name_model.h"
#include "text/unicode.h"
#include "text/utf16_codecvt.h"
#include "text/utf8_codecvt.h"

namespace {

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// LF or CR: CR-LF, LF and a lone CR each end a line.
bool is_line_byte(char c) { return c == '\n' || c == '\r'; }
bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

// `bytes` read by `cvt` as far as they are text: the characters, how many
// bytes that took, and whether what stopped it is a character cut off at
// the end (rather than bytes that are not text).
struct reading {
    std::u32string text;
    std::size_t length = 0;
    bool cut_off = false;
};

template <typename Codecvt>
reading read(const Codecvt& cvt, std::string_view bytes) {
    reading r;
    const auto* const start = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = start + bytes.size();
    const auto* p = start;
    while (p < end) {
        char32_t c = 0;
        const int length = cvt.decode(p, end, c);
        if (length <= 0) {
            r.cut_off = length == 0;
            break;
        }
        r.text += c;
        p += length;
    }
    r.length = static_cast<std::size_t>(p - start);
    return r;
}

// A reading of the judged bytes, weighed by the name model.
struct weighed {
    bool whole = true;
    std::size_t length = 0;  // how far it read, where it is not whole
    name_cost cost = 0;
};

// `judged` read token by token as UTF-8 and as CP949 (blanks are never
// inside a character of either, and ASCII tokens read the same in both).
// `may_end_inside`: its last token may end inside a character, which is
// then left out.
template <typename Codecvt>
weighed weigh(const Codecvt& cvt, std::string_view judged, bool may_end_inside) {
    weighed w;
    for (std::size_t at = 0; at < judged.size();) {
        while (at < judged.size() && is_ascii_blank(judged[at])) ++at;
        std::size_t end = at;
        bool past_ascii = false;
        while (end < judged.size() && !is_ascii_blank(judged[end])) {
            past_ascii = past_ascii || (judged[end] & 0x80) != 0;
            ++end;
        }
        if (past_ascii) {
            const reading r = read(cvt, judged.substr(at, end - at));
            const bool cut_at_the_end = may_end_inside && end == judged.size() && r.cut_off;
            if (r.length != end - at && !cut_at_the_end) {
                w.whole = false;
                w.length = at + r.length;
                return w;
            }
            w.cost += token_cost(r.text);
        }
        at = end;
    }
    w.length = judged.size();
    return w;
}

struct judgement {
    text_encoding encoding = text_encoding::utf8;
    bool utf8_more_likely = false;
};

// The lines before the one where UTF-8 stops (at `fault`) hold text past
// ASCII that is UTF-8 by the model: far likelier as UTF-8 than as CP949.
bool utf8_before_its_fault(std::string_view judged, std::size_t fault) {
    const std::size_t line_end = judged.find_last_of("\r\n", fault);
    if (line_end == std::string_view::npos) return false;
    const std::string_view before = judged.substr(0, line_end + 1);
    const weighed utf8 = weigh(utf8_codecvt(), before, false);
    const weighed cp949 = weigh(cp949_codecvt(), before, false);
    if (!utf8.whole || utf8.cost == 0) return false;
    return !cp949.whole || cp949.cost - utf8.cost > far_likelier_margin;
}

judgement judge(std::string_view judged, bool may_end_inside, cp949_rule rule) {
    const weighed utf8 = weigh(utf8_codecvt(), judged, may_end_inside);
    const weighed cp949 = weigh(cp949_codecvt(), judged, may_end_inside);
    const bool both = utf8.whole && cp949.whole;
    judgement j;
    j.utf8_more_likely = both ? utf8.cost < cp949.cost : utf8.whole;
    if (rule == cp949_rule::never) return j;
    if (!utf8.whole && !cp949.whole) {
        // Neither: whichever reads further (under the POSIX rule, UTF-8,
        // whose fault is then told).
        if (rule == cp949_rule::more_likely && cp949.length > utf8.length)
            j.encoding = text_encoding::cp949;
        return j;
    }
    if (!cp949.whole) return j;
    if (!utf8.whole && utf8_before_its_fault(judged, utf8.length)) {
        // UTF-8 lines, then one that is not: a file that mixes the two, told
        // at its fault rather than read as CP949 with its UTF-8 names garbled.
        j.utf8_more_likely = true;
        return j;
    }
    const bool cp949_wins = !utf8.whole || cp949_reading_wins(utf8.cost, cp949.cost, rule);
    if (cp949_wins) j.encoding = text_encoding::cp949;
    return j;
}

// The line in `bytes` (UTF-16 of the byte order given, its line end left
// out) reads as names: its characters cost 16 bits or less on average,
// less than a character the model has no way of writing (24).
bool plausible_utf16(std::string_view bytes, bool big_endian) {
    const reading r = read(utf16_codecvt(big_endian), bytes);
    std::size_t characters = 0;
    name_cost cost = 0;
    std::u32string token;
    const auto weigh_token = [&] {
        if (!token.empty()) cost += token_cost(token);
        characters += token.size();
        token.clear();
    };
    for (const char32_t c : r.text) {
        if (c < 0x80 && is_ascii_blank(static_cast<char>(c))) {
            weigh_token();
        } else {
            token += c;
        }
    }
    weigh_token();
    constexpr name_cost most_per_character = 1600;
    return characters > 0 && cost <= most_per_character * static_cast<name_cost>(characters);
}

// Whether `bytes` (fewer than a character's most) are the start of a
// character of UTF-16 or UTF-32 that more bytes could complete.
bool begins_a_character(text_encoding encoding, std::string_view bytes) {
    const auto byte = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    const bool big_endian =
        encoding == text_encoding::utf16be || encoding == text_encoding::utf32be;
    if (encoding == text_encoding::utf32le || encoding == text_encoding::utf32be) {
        if (bytes.empty() || bytes.size() >= 4) return false;
        // The missing bytes as zeros make a character where any bytes do.
        const char32_t c = big_endian ? char32_t{byte(0)} << 24 | char32_t{byte(1)} << 16 |
                                            char32_t{byte(2)} << 8 | byte(3)
                                      : char32_t{byte(3)} << 24 | char32_t{byte(2)} << 16 |
                                            char32_t{byte(1)} << 8 | byte(0);
        return is_scalar_value(c);
    }
    // UTF-16: a unit's high byte, where it is known, tells what it can be.
    const auto high_byte = [&](std::size_t unit) -> std::optional<unsigned> {
        const std::size_t at = 2 * unit + (big_endian ? 0 : 1);
        if (at >= bytes.size()) return std::nullopt;
        return byte(at);
    };
    const auto is_high_half = [](unsigned b) { return b >= 0xD8 && b <= 0xDB; };
    const auto is_low_half = [](unsigned b) { return b >= 0xDC && b <= 0xDF; };
    const std::optional<unsigned> first = high_byte(0);
    switch (bytes.size()) {
        case 1:
            return !first || !is_low_half(*first);
        case 2:
            return is_high_half(*first);
        case 3: {
            const std::optional<unsigned> second = high_byte(1);
            return is_high_half(*first) && (!second || is_low_half(*second));
        }
        default:
            return false;
    }
}

}  // namespace

byte_order_mark find_byte_order_mark(std::string_view start, bool input_ended) {
    // UTF-32LE's mark begins with UTF-16LE's, so it is looked for first.
    static constexpr std::pair<std::string_view, text_encoding> marks[] = {
        {"\xEF\xBB\xBF", text_encoding::utf8},
        {std::string_view("\xFF\xFE\0\0", 4), text_encoding::utf32le},
        {std::string_view("\0\0\xFE\xFF", 4), text_encoding::utf32be},
        {"\xFF\xFE", text_encoding::utf16le},
        {"\xFE\xFF", text_encoding::utf16be},
    };
    for (const auto& [mark, encoding] : marks) {
        if (start.substr(0, mark.size()) == mark) return {false, mark.size(), encoding};
        if (!input_ended && mark.substr(0, start.size()) == start) return {true, 0, encoding};
    }
    return {};
}

unmarked_utf16 find_unmarked_utf16(std::string_view start, bool input_ended) {
    constexpr std::size_t enough = std::size_t{64} * 1024;
    const unmarked_utf16 eight_bit{};
    const std::string_view window = start.substr(0, enough);
    const std::size_t first_line_byte = window.find_first_of("\r\n");
    const std::size_t first_zero = window.find('\0');
    if (first_line_byte != std::string_view::npos &&
        (first_zero == std::string_view::npos || first_zero > first_line_byte))
        return eight_bit;
    std::size_t zero_first = 0;   // 00 xx: big-endian ASCII
    std::size_t zero_second = 0;  // xx 00: little-endian ASCII
    bool line_byte_seen = false;
    for (std::size_t i = 0; i + 1 < window.size(); i += 2) {
        const auto a = static_cast<unsigned char>(window[i]);
        const auto b = static_cast<unsigned char>(window[i + 1]);
        if (a == 0 && b == 0) return eight_bit;  // NUL: not text in either
        const std::string_view line = window.substr(0, i);
        if (is_line_byte(window[i]) && b == 0)
            return plausible_utf16(line, false) ? unmarked_utf16{false, text_encoding::utf16le}
                                                : eight_bit;
        if (a == 0 && is_line_byte(window[i + 1]))
            return zero_first > 0 && plausible_utf16(line, true)
                       ? unmarked_utf16{false, text_encoding::utf16be}
                       : eight_bit;
        line_byte_seen = line_byte_seen || is_line_byte(window[i]) || is_line_byte(window[i + 1]);
        if (a == 0) ++zero_first;
        if (b == 0) ++zero_second;
    }
    // A line byte not at a UTF-16 line end's place: not UTF-16.
    if (line_byte_seen) return eight_bit;
    if (window.size() < enough && !input_ended) return {true, std::nullopt};
    if (start.size() % 2 != 0) return eight_bit;
    if (zero_second > 0 && zero_first == 0 && plausible_utf16(window, false))
        return {false, text_encoding::utf16le};
    if (zero_first > 0 && zero_second == 0 && plausible_utf16(window, true))
        return {false, text_encoding::utf16be};
    return eight_bit;
}

bool cp949_reading_wins(std::int64_t utf8_cost, std::int64_t cp949_cost, cp949_rule rule) {
    // The CP949 reading must be likelier by more than a margin: a tie or a
    // near-tie is UTF-8's (see tie_margin).
    switch (rule) {
        case cp949_rule::never:
            return false;
        case cp949_rule::more_likely:
            return utf8_cost - cp949_cost > tie_margin;
        case cp949_rule::far_likelier:
            return utf8_cost - cp949_cost > std::max(tie_margin, far_likelier_margin);
    }
    return false;
}

unmarked_guess guess_unmarked_encoding(std::string_view line_start, std::string_view on_hand,
                                       bool input_ended, cp949_rule rule) {
    const char* const begin = on_hand.data();
    const char* const end = begin + on_hand.size();
    const char* const first = std::find_if(begin, end, [](char c) { return (c & 0x80) != 0; });
    if (first == end) return {!input_ended, text_encoding::utf8, false};
    const char* line_begin = first;
    while (line_begin > begin && !is_line_byte(line_begin[-1])) --line_begin;
    const auto window = static_cast<std::ptrdiff_t>(guess_window);
    const char* const line_end = std::find_if(first, end, is_line_byte);
    const bool window_full = end - line_begin >= window;
    if (line_end == end && !window_full && !input_ended) return {true, text_encoding::utf8, false};
    const char* const window_end = window_full ? line_begin + window : end;

    // Up to a blank, which stands inside no character of either encoding.
    const auto after_last_blank = [](const char* from, const char* to) {
        return std::find_if(std::make_reverse_iterator(to), std::make_reverse_iterator(from),
                            is_ascii_blank)
            .base();
    };
    const char* judged_end = window_end;
    bool may_end_inside = false;
    if (input_ended && window_end == end) {
        // All of it.
    } else if (line_end < window_end) {
        // The line, and what is on hand after it to its last blank.
        judged_end = after_last_blank(line_end, window_end);
    } else {
        // A line longer than the window: to its last blank after the
        // line's first byte past ASCII, or else the window, on its whole
        // characters.
        judged_end = after_last_blank(first, window_end);
        if (judged_end == first) {
            judged_end = window_end;
            may_end_inside = true;
        }
    }
    std::string judged = line_begin == begin ? std::string(line_start) : std::string();
    judged.append(line_begin, judged_end);
    const judgement j = judge(judged, may_end_inside, rule);
    return {false, j.encoding, j.utf8_more_likely};
}

fault_diagnosis diagnose_fault(std::string_view from_fault, text_encoding encoding,
                               bool input_ended, bool utf8_before) {
    fault_diagnosis d;
    if (from_fault.empty()) return d;
    switch (encoding) {
        case text_encoding::cp949:
            return d;
        case text_encoding::utf16le:
        case text_encoding::utf16be:
        case text_encoding::utf32le:
        case text_encoding::utf32be:
            d.cut_short = input_ended && begins_a_character(encoding, from_fault);
            return d;
        case text_encoding::utf8:
            break;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(from_fault.data());
    int length = 0;
    char32_t c = 0;
    // The input ended inside a character: a file cut short, not CP949.
    d.cut_short =
        input_ended && decode_utf8(p, p + from_fault.size(), length, c) == utf8_step::need_more;
    if (d.cut_short) return d;
    // CP949 only where the bytes from the fault on read whole as it (a
    // character cut off where more may follow counts), with Hangul among
    // them; after UTF-8 text, the input holds both.
    const reading as_cp949 = read(cp949_codecvt(), from_fault);
    const bool whole = as_cp949.length == from_fault.size() || (as_cp949.cut_off && !input_ended);
    d.cp949_likely =
        whole && std::any_of(as_cp949.text.begin(), as_cp949.text.end(), is_hangul_syllable);
    d.mixed = d.cp949_likely && utf8_before;
    return d;
}
