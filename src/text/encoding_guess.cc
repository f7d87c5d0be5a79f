/*
 * Chooses between UTF-8 and CP949 for one line of bytes by reading it as both. A reading that
 * covers the whole line beats one that stops early. If both cover it, a character that takes three
 * or more bytes in UTF-8 settles it, and otherwise the tokens between blanks vote. The work is a
 * pure function of the line, with no state kept between calls.
 */
#include "text/encoding_guess.h"

#include <string>

#include "text/cp949_codecvt.h"
#include "text/utf8_codecvt.h"

namespace {

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
// A Latin letter of two UTF-8 bytes (Latin-1 and Latin Extended-A/B, less
// the two signs among them).
bool is_two_byte_letter(char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

// `bytes` read by `cvt` as far as they are text: the characters, and how
// many bytes that took.
template <typename Codecvt>
std::u32string read(const Codecvt& cvt, std::string_view bytes, std::size_t& read_bytes) {
    std::u32string text;
    const auto* const start = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = start + bytes.size();
    const auto* p = start;
    while (p < end) {
        char32_t c = 0;
        const int length = cvt.decode(p, end, c);
        // Zero or a negative length stops the loop with p still at the character that failed, so
        // read_bytes is the offset of the fault, and a character cut off at the end also leaves
        // the line not whole.
        if (length <= 0) break;
        text += c;
        p += length;
    }
    read_bytes = static_cast<std::size_t>(p - start);
    return text;
}

}  // namespace

text_encoding guess_unmarked_encoding(std::string_view line) {
    const utf8_codecvt utf8;
    const cp949_codecvt cp949;
    std::size_t utf8_bytes = 0;
    std::size_t cp949_bytes = 0;
    const std::u32string as_utf8 = read(utf8, line, utf8_bytes);
    read(cp949, line, cp949_bytes);
    const bool utf8_whole = utf8_bytes == line.size();
    const bool cp949_whole = cp949_bytes == line.size();
    if (utf8_whole != cp949_whole) return utf8_whole ? text_encoding::utf8 : text_encoding::cp949;
    // Neither is whole: whichever reads further.
    if (!utf8_whole) return utf8_bytes >= cp949_bytes ? text_encoding::utf8 : text_encoding::cp949;
    // UTF-8 needs three bytes or more from U+0800 up, Hangul included.
    for (const char32_t c : as_utf8)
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
        // Both readings are whole by now and a blank is never part of a character, so each token
        // reads to its end and the count can be ignored.
        std::size_t unused = 0;
        const std::u32string korean = read(cp949, token, unused);
        const std::u32string latin = read(utf8, token, unused);
        bool past_ascii = false;
        bool all_hangul = true;
        for (const char32_t c : korean) {
            past_ascii = past_ascii || c >= 0x80;
            all_hangul = all_hangul && (is_hangul_syllable(c) || is_ascii_digit(c));
        }
        // Skips ASCII tokens, which read alike in both, and the empty token left by trailing
        // blanks.
        if (!past_ascii) continue;
        if (all_hangul) ++for_cp949;
        bool ascii_letters = false;
        bool letters = false;
        bool symbols = false;
        for (const char32_t c : latin) {
            ascii_letters = ascii_letters || is_ascii_letter(c);
            letters = letters || is_two_byte_letter(c);
            symbols = symbols || (c >= 0x80 && !is_two_byte_letter(c));
        }
        // Bytes C3 A9 alone are é or one Hangul syllable: UTF-8 loses a vote and CP949 gains one.
        // In José the ASCII letters turn that into a vote for UTF-8 and none for CP949.
        if (symbols || (letters && !ascii_letters)) {
            --for_utf8;
        } else if (letters) {
            ++for_utf8;
        }
    }
    // A tie goes to CP949, as does a line with no votes, such as plain ASCII.
    return for_utf8 > for_cp949 ? text_encoding::utf8 : text_encoding::cp949;
}
