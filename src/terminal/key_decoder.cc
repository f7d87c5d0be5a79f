#include "terminal/key_decoder.h"

#include <utility>

#include "text/utf8_codecvt.h"

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;
constexpr unsigned char cancel = 0x18;      // CAN
constexpr unsigned char substitute = 0x1A;  // SUB
// The lead byte of U+0080 to U+00BF in UTF-8: the C1 controls among them.
constexpr unsigned char c1_lead = 0xC2;
constexpr unsigned char string_terminator = 0x9C;  // ST's 8-bit form
// Longer than any key a terminal sends: a CSI that reaches this is no key,
// and is skipped to its final byte however it arrives.
constexpr std::size_t longest_sequence = 64;

constexpr key just(key_action action) { return {action, 0}; }
constexpr key reply() { return {key_action::none, 0, /*from_terminal=*/true}; }

constexpr bool in_range(char c, int low, int high) {
    const auto b = static_cast<unsigned char>(c);
    return b >= low && b <= high;
}

// The byte that ends an escape sequence.
constexpr bool is_final(char c) { return in_range(c, 0x40, 0x7E); }

// The letter after ESC of an introducer: ESC itself and the letter, or its
// C1 form in UTF-8 (U+0080 + the letter - 0x40); 0 for neither.
char introducer(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == escape) return static_cast<char>(second);
    if (first == c1_lead && second >= 0x80 && second <= 0x9F)
        return static_cast<char>(second - 0x40);
    return 0;
}

// The control strings of ECMA-48: DCS, SOS, OSC, PM and APC.
constexpr bool starts_string(char letter) {
    return letter == 'P' || letter == 'X' || letter == ']' || letter == '^' || letter == '_';
}

}  // namespace

void key_decoder::break_off() {
    in_paste_ = false;
    in_string_ = false;
    skipping_ = false;
}

std::size_t key_decoder::decode(std::string_view bytes, key& k) {
    k = just(key_action::none);
    // A string or a long sequence that ends before the byte at the front
    // leaves that byte to be read as itself.
    if (in_string_) {
        const std::size_t n = string_body(bytes, k);
        if (n > 0 || in_string_) return n;
    }
    if (skipping_) {
        const std::size_t n = skip_sequence(bytes, k);
        if (n > 0 || skipping_) return n;
    }
    k = just(key_action::none);
    const auto b = static_cast<unsigned char>(bytes[0]);
    const bool was_after_cr = std::exchange(after_cr_, false);
    if (b == escape) return decode_escape(bytes, k);
    if (b == c1_lead && bytes.size() < 2) return 0;
    if (b == c1_lead && introducer(bytes) != 0 && !in_paste_) {
        const char letter = introducer(bytes);
        if (letter == '[' || starts_string(letter)) return decode_escape(bytes, k);
    }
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
// nothing, and the key after it is kept. A control string (ESC ] and the
// like) is dropped whole, taken as it comes, however long it is.
std::size_t key_decoder::decode_escape(std::string_view bytes, key& k) {
    const char second = introducer(bytes);
    if (bytes.size() < 2) return 0;
    if (second == '[') {
        std::size_t i = 2;
        while (i < bytes.size() && in_range(bytes[i], 0x30, 0x3F)) ++i;
        while (i < bytes.size() && in_range(bytes[i], 0x20, 0x2F)) ++i;
        if (i == bytes.size()) {
            if (bytes.size() < longest_sequence) return 0;
            // No key is this long: the rest, as it comes, goes with it.
            skipping_ = true;
            k = reply();
            return bytes.size();
        }
        // However it arrived, one this long is the terminal's, not a key.
        if (i >= longest_sequence) k = reply();
        if (!is_final(bytes[i])) return i;  // broken off: drop what came
        if (i >= longest_sequence) return i + 1;
        if (i == 2 && bytes[i] == 'M' && !in_paste_) return mouse_report(bytes, k);
        k = csi(bytes.substr(2, i - 2), bytes[i]);
        // A private parameter marker (< = > ?) starts replies and SGR mouse
        // reports, never a key.
        if (i > 2 && in_range(bytes[2], 0x3C, 0x3F)) k.from_terminal = true;
        return i + 1;
    }
    if (second == 'O') {
        if (bytes.size() < 3) return 0;
        if (!is_final(bytes[2])) return 2;
        if (!in_paste_) k = csi({}, bytes[2]);
        return 3;
    }
    if (starts_string(second) && !in_paste_) {
        in_string_ = true;
        k = reply();
        return 2;
    }
    return 1;
}

// An X10 mouse report, ESC [ M and three bytes, each a value plus 32 (in
// mode 1005 a value past 95 is a UTF-8 character of two bytes): dropped.
std::size_t key_decoder::mouse_report(std::string_view bytes, key& k) {
    std::size_t at = 3;
    for (int value = 0; value < 3; ++value) {
        if (at >= bytes.size()) return 0;
        const auto b = static_cast<unsigned char>(bytes[at]);
        at += b >= 0xC2 && b < 0xE0 ? 2 : 1;
    }
    if (at > bytes.size()) return 0;
    k = reply();
    return at;
}

// Inside a control string: its body is dropped as it arrives, up to its
// end, ST (ESC \ or its C1 form) or BEL (OSC's, which xterm takes for
// every string). CAN and SUB end it
// too, and so does any other control, which is then a key of its own, so
// a string that never ends (a hand-typed Esc ]) swallows no signal key.
std::size_t key_decoder::string_body(std::string_view bytes, key& k) {
    k = reply();
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == c1_lead) {
            if (i + 1 == bytes.size()) return i;  // perhaps ST: comes again
            if (static_cast<unsigned char>(bytes[i + 1]) == string_terminator) {
                in_string_ = false;
                return i + 2;
            }
            continue;
        }
        if (b == escape) {
            if (i + 1 == bytes.size()) return i;
            in_string_ = false;
            // ST; any other sequence ends the string and is read as itself.
            return bytes[i + 1] == '\\' ? i + 2 : i;
        }
        if (b == bell || b == cancel || b == substitute) {
            in_string_ = false;
            return i + 1;
        }
        if (b < 0x20 || b == 0x7F) {
            in_string_ = false;
            return i;
        }
    }
    return i;
}

// The rest of a CSI too long to be a key: its parameter and intermediate
// bytes and its final byte are dropped; any other byte ends it unread.
std::size_t key_decoder::skip_sequence(std::string_view bytes, key& k) {
    k = reply();
    std::size_t i = 0;
    while (i < bytes.size() && in_range(bytes[i], 0x20, 0x3F)) ++i;
    if (i < bytes.size()) {
        skipping_ = false;
        if (is_final(bytes[i])) ++i;
    }
    return i;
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
