#include "terminal/key_decoder.h"

#include <utility>

#include "text/utf8_codecvt.h"

namespace {

constexpr unsigned char escape = 0x1B;
// A CSI sequence longer than this is taken as garbage and dropped.
constexpr std::size_t longest_sequence = 64;

constexpr key just(key_action action) { return {action, 0}; }

constexpr bool in_range(char c, int low, int high) {
    const auto b = static_cast<unsigned char>(c);
    return b >= low && b <= high;
}

// The byte that ends an escape sequence.
constexpr bool is_final(char c) { return in_range(c, 0x40, 0x7E); }

}  // namespace

std::size_t key_decoder::decode(std::string_view bytes, key& k) {
    k = just(key_action::none);
    const auto b = static_cast<unsigned char>(bytes[0]);
    const bool was_after_cr = std::exchange(after_cr_, false);
    if (b == escape) return decode_escape(bytes, k);
    if (b == '\n' && was_after_cr) return 1;
    if (b < 0x20 || b == 0x7F) {
        after_cr_ = b == '\r';
        k = control(b);
        return 1;
    }
    int length = 0;
    char32_t c = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (decode_utf8(p, p + bytes.size(), length, c)) {
        case utf8_step::need_more:
            return 0;
        case utf8_step::bad:
            k = just(key_action::not_text);
            return 1;
        case utf8_step::done:
            break;
    }
    if (c < 0x80 || c >= 0xA0) k = {key_action::insert, c};  // C1 controls do nothing
    return static_cast<std::size_t>(length);
}

// Escape sequences by their grammar (ECMA-48): CSI is ESC [, parameter
// bytes 0x30-0x3F, intermediate bytes 0x20-0x2F and a final byte
// 0x40-0x7E; SS3 is ESC O and a final byte. Taken only whole: the few that
// edit become keys, every other one does nothing. A byte that cannot go on
// with a sequence ends it and is a key of its own (Esc O then Hangul keeps
// the Hangul), and an ESC before anything else is a lone Esc: it does
// nothing, and the key after it is kept.
std::size_t key_decoder::decode_escape(std::string_view bytes, key& k) {
    if (bytes.size() < 2) return 0;
    const char second = bytes[1];
    if (second == '[') {
        std::size_t i = 2;
        while (i < bytes.size() && in_range(bytes[i], 0x30, 0x3F)) ++i;
        while (i < bytes.size() && in_range(bytes[i], 0x20, 0x2F)) ++i;
        if (i == bytes.size()) return bytes.size() >= longest_sequence ? bytes.size() : 0;
        if (!is_final(bytes[i])) return i;  // broken off: drop what came
        k = csi(bytes.substr(2, i - 2), bytes[i]);
        return i + 1;
    }
    if (second == 'O') {
        if (bytes.size() < 3) return 0;
        if (!is_final(bytes[2])) return 2;
        if (!in_paste_) k = csi({}, bytes[2]);
        return 3;
    }
    return 1;
}

key key_decoder::csi(std::string_view params, char final_byte) {
    if (final_byte == '~' && (params == "200" || params == "201")) {
        in_paste_ = params == "200";
        return just(key_action::none);
    }
    // Keys with modifiers (1;5C and the like) are not ours, nor sequences
    // with intermediate bytes.
    if (in_paste_ || params.find_first_not_of("0123456789") != std::string_view::npos)
        return just(key_action::none);
    const bool plain = params.empty() || params == "1";
    switch (final_byte) {
        case 'C':
            return just(plain ? key_action::right : key_action::none);
        case 'D':
            return just(plain ? key_action::left : key_action::none);
        case 'H':
            return just(plain ? key_action::home : key_action::none);
        case 'F':
            return just(plain ? key_action::end : key_action::none);
        case '~':
            if (params == "1" || params == "7") return just(key_action::home);
            if (params == "4" || params == "8") return just(key_action::end);
            if (params == "3") return just(key_action::delete_forward);
            break;
        default:
            break;
    }
    return just(key_action::none);
}

key key_decoder::control(unsigned char c) const {
    if (c == '\r' || c == '\n') return just(key_action::enter);
    if (c == '\t') return {key_action::insert, U' '};  // separates names like a blank
    if (in_paste_) return just(key_action::none);      // pasted text is text
    switch (c) {
        case 0x01:  // Ctrl-A
            return just(key_action::home);
        case 0x02:  // Ctrl-B
            return just(key_action::left);
        case 0x04:
            return just(key_action::delete_or_end);
        case 0x05:  // Ctrl-E
            return just(key_action::end);
        case 0x06:  // Ctrl-F
            return just(key_action::right);
        case 0x08:  // Ctrl-H
        case 0x7F:  // Backspace
            return just(key_action::backspace);
        case 0x0B:
            return just(key_action::erase_to_end);
        case 0x0C:
            return just(key_action::repaint);
        case 0x15:
            return just(key_action::erase_to_start);
        case 0x17:
            return just(key_action::erase_word);
        default:
            return just(key_action::none);  // no control character is ever inserted
    }
}
