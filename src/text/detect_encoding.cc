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
    detection_steps() += judged.size();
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

// The line in `bytes` (UTF-16 of the byte order given, its line end left
// out) reads as names: its characters cost 16 bits or less on average,
// less than a character the model has no way of writing (24).
bool plausible_utf16(std::string_view bytes, bool big_endian) {
    detection_steps() += bytes.size();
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

std::size_t& detection_steps() {
    thread_local std::size_t steps = 0;
    return steps;
}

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

unmarked_utf16 unmarked_utf16_scan::look(std::string_view start, bool input_ended) {
    constexpr std::size_t enough = std::size_t{64} * 1024;
    const unmarked_utf16 eight_bit{};
    const std::string_view window = start.substr(0, enough);
    const auto plausible = [](std::string_view line, bool big_endian) {
        return plausible_utf16(line, big_endian);
    };
    // Each pair is looked at once, however many reads the window took.
    for (; next_ + 1 < window.size(); next_ += 2) {
        const auto a = static_cast<unsigned char>(window[next_]);
        const auto b = static_cast<unsigned char>(window[next_ + 1]);
        detection_steps() += 2;
        // A line end before any zero byte is an 8-bit line's.
        if (!zero_seen_ &&
            (is_line_byte(window[next_]) || (a != 0 && is_line_byte(window[next_ + 1]))))
            return eight_bit;
        if (a == 0 && b == 0) return eight_bit;  // NUL: not text in either
        const std::string_view line = window.substr(0, next_);
        if (is_line_byte(window[next_]) && b == 0)
            return plausible(line, false) ? unmarked_utf16{false, text_encoding::utf16le}
                                          : eight_bit;
        if (a == 0 && is_line_byte(window[next_ + 1]))
            return zero_first_ > 0 && plausible(line, true)
                       ? unmarked_utf16{false, text_encoding::utf16be}
                       : eight_bit;
        line_byte_seen_ =
            line_byte_seen_ || is_line_byte(window[next_]) || is_line_byte(window[next_ + 1]);
        zero_seen_ = zero_seen_ || a == 0 || b == 0;
        if (a == 0) ++zero_first_;
        if (b == 0) ++zero_second_;
    }
    if (next_ < window.size() && !zero_seen_ && is_line_byte(window[next_])) return eight_bit;
    // A line byte inside a unit (U+AC0A) may still be followed by the line's
    // end: only at the end of the window is it known there is none.
    if (window.size() < enough && !input_ended) return {true, std::nullopt};
    // A line byte not at a UTF-16 line end's place: not UTF-16.
    if (line_byte_seen_) return eight_bit;
    if (start.size() % 2 != 0) return eight_bit;
    if (zero_second_ > 0 && zero_first_ == 0 && plausible(window, false))
        return {false, text_encoding::utf16le};
    if (zero_first_ > 0 && zero_second_ == 0 && plausible(window, true))
        return {false, text_encoding::utf16be};
    return eight_bit;
}

unmarked_utf16 find_unmarked_utf16(std::string_view start, bool input_ended) {
    return unmarked_utf16_scan().look(start, input_ended);
}

encoding_guess::encoding_guess(cp949_rule rule) : rule_(rule) {}

void encoding_guess::add(std::string_view piece, bool may_end_inside) {
    ++pieces_;
    if (rule_ == cp949_rule::never) return;
    const bool cp949_was_whole = cp949_.whole;
    weigh_piece(utf8_, utf8_codecvt(), piece, may_end_inside);
    weigh_piece(cp949_, cp949_codecvt(), piece, may_end_inside);
    if (cp949_was_whole && !cp949_.whole && utf8_.whole) utf8_beyond_doubt_ = true;
    judged_ += piece.size();
}

template <typename Codecvt>
void encoding_guess::weigh_piece(reading_so_far& so_far, const Codecvt& cvt, std::string_view piece,
                                 bool may_end_inside) const {
    if (!so_far.whole) return;  // what follows its fault has no say
    const weighed w = weigh(cvt, piece, may_end_inside);
    so_far.cost += w.cost;
    if (w.whole) return;
    so_far.whole = false;
    so_far.length = judged_ + w.length;
    so_far.broken_in = pieces_;
}

text_encoding encoding_guess::encoding() const {
    constexpr text_encoding utf8 = text_encoding::utf8;
    constexpr text_encoding cp949 = text_encoding::cp949;
    if (rule_ == cp949_rule::never) return utf8;
    if (utf8_.whole && cp949_.whole) {
        return cp949_reading_wins(utf8_.cost, cp949_.cost, rule_) ? cp949 : utf8;
    }
    if (utf8_.whole) return utf8;
    if (cp949_.whole) return cp949;
    // Neither: under the Windows rule, whichever reads further; under the
    // POSIX one, UTF-8 (whose fault is then told), unless CP949 was whole
    // past the piece UTF-8 stopped in, and so already the reading.
    if (rule_ == cp949_rule::more_likely) return cp949_.length > utf8_.length ? cp949 : utf8;
    return cp949_.broken_in > utf8_.broken_in ? cp949 : utf8;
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
    // Judged as the input buffer judges it: a line at a time.
    encoding_guess guess(rule);
    for (std::size_t at = 0; at < judged.size();) {
        std::size_t end = judged.find_first_of("\r\n", at);
        end = end == std::string::npos ? judged.size() : end + 1;
        guess.add(std::string_view(judged).substr(at, end - at),
                  may_end_inside && end == judged.size());
        at = end;
    }
    return {false, guess.encoding(), guess.utf8_beyond_doubt()};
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
