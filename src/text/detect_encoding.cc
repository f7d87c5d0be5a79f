#include "text/detect_encoding.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "text/cp949_codecvt.h"
#include "text/unicode.h"
#include "text/utf8_codecvt.h"

namespace {

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// LF or CR: CR-LF, LF and a lone CR each end a line.
bool is_line_byte(char c) { return c == '\n' || c == '\r'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
// A Latin letter of two UTF-8 bytes (Latin-1 and Latin Extended-A/B, less
// the two signs among them).
bool is_two_byte_letter(char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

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

// Of the judged bytes, the more plausible roster (the rule is told at
// guess_unmarked_encoding).
text_encoding more_plausible_roster(std::string_view line) {
    const utf8_codecvt utf8;
    const cp949_codecvt cp949;
    const reading as_utf8 = read(utf8, line);
    const reading as_cp949 = read(cp949, line);
    const bool utf8_whole = as_utf8.length == line.size();
    const bool cp949_whole = as_cp949.length == line.size();
    if (utf8_whole != cp949_whole) return utf8_whole ? text_encoding::utf8 : text_encoding::cp949;
    // Neither is whole: whichever reads further.
    if (!utf8_whole)
        return as_utf8.length >= as_cp949.length ? text_encoding::utf8 : text_encoding::cp949;
    for (const char32_t c : as_utf8.text)
        if (c >= 0x800) return text_encoding::utf8;

    // Both whole, with two-byte characters only: token by token.
    int for_utf8 = 0;
    int for_cp949 = 0;
    for (std::size_t at = 0; at < line.size();) {
        while (at < line.size() && is_ascii_blank(line[at])) ++at;
        std::size_t end = at;
        while (end < line.size() && !is_ascii_blank(line[end])) ++end;
        const std::string_view token = line.substr(at, end - at);
        at = end;
        bool past_ascii = false;
        bool all_hangul = true;
        for (const char32_t c : read(cp949, token).text) {
            past_ascii = past_ascii || c >= 0x80;
            all_hangul = all_hangul && (is_hangul_syllable(c) || is_ascii_digit(c));
        }
        if (!past_ascii) continue;
        if (all_hangul) ++for_cp949;
        bool ascii_letters = false;
        bool letters = false;
        bool symbols = false;
        for (const char32_t c : read(utf8, token).text) {
            ascii_letters = ascii_letters || is_ascii_letter(c);
            letters = letters || is_two_byte_letter(c);
            symbols = symbols || (c >= 0x80 && !is_two_byte_letter(c));
        }
        if (symbols || (letters && !ascii_letters)) {
            --for_utf8;
        } else if (letters) {
            ++for_utf8;
        }
    }
    return for_utf8 > for_cp949 ? text_encoding::utf8 : text_encoding::cp949;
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
        if (is_line_byte(window[i]) && b == 0) return {false, text_encoding::utf16le};
        if (a == 0 && is_line_byte(window[i + 1])) return {false, text_encoding::utf16be};
        line_byte_seen = line_byte_seen || is_line_byte(window[i]) || is_line_byte(window[i + 1]);
        if (a == 0) ++zero_first;
        if (b == 0) ++zero_second;
    }
    // A line byte not at a UTF-16 line end's place: not UTF-16.
    if (line_byte_seen) return eight_bit;
    if (window.size() < enough && !input_ended) return {true, std::nullopt};
    if (start.size() % 2 != 0) return eight_bit;
    if (zero_second > 0 && zero_first == 0) return {false, text_encoding::utf16le};
    if (zero_first > 0 && zero_second == 0) return {false, text_encoding::utf16be};
    return eight_bit;
}

unmarked_guess guess_unmarked_encoding(std::string_view line_start, std::string_view on_hand,
                                       bool input_ended) {
    const char* const begin = on_hand.data();
    const char* const end = begin + on_hand.size();
    const char* const first = std::find_if(begin, end, [](char c) { return (c & 0x80) != 0; });
    if (first == end) return {!input_ended, text_encoding::utf8};
    const auto window = static_cast<std::ptrdiff_t>(guess_window);
    const char* const line_end = std::find_if(first, end, is_line_byte);
    const bool enough = line_end != end || end - begin >= window;
    if (!enough && !input_ended) return {true, text_encoding::utf8};
    const char* line_begin = first;
    while (line_begin > begin && !is_line_byte(line_begin[-1])) --line_begin;
    const char* const window_end = end - line_begin > window ? line_begin + window : end;
    const char* judged_end = line_end;
    if (input_ended && window_end == end) {
        judged_end = end;
    } else if (line_end < window_end) {
        const auto last = std::find_if(std::make_reverse_iterator(window_end),
                                       std::make_reverse_iterator(line_end), is_ascii_blank);
        judged_end = last.base();
    }
    std::string judged = line_begin == begin ? std::string(line_start) : std::string();
    judged.append(line_begin, judged_end);
    return {false, more_plausible_roster(judged)};
}

fault_diagnosis diagnose_fault(std::string_view from_fault, text_encoding encoding,
                               bool input_ended, bool past_ascii_before) {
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
    d.mixed = d.cp949_likely && past_ascii_before;
    return d;
}
