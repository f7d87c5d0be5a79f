// What encoding input is in, and what a fault in it most likely is:
// decisions over bytes alone. The input buffer gathers the bytes and the
// facts each one needs and acts on the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/input_status.h"

// A byte-order mark at the start of the input.
struct byte_order_mark {
    bool need_more = false;  // the bytes on hand may still be the start of one
    std::size_t length = 0;  // its bytes, to skip; 0 where there is none
    text_encoding encoding = text_encoding::utf8;
};

// `start` is the input's first bytes on hand; `input_ended`, that no more
// follow. The UTF-8 mark, UTF-32LE/BE's and UTF-16LE/BE's, each in its own
// byte order; a mark only at the very start.
byte_order_mark find_byte_order_mark(std::string_view start, bool input_ended);

// UTF-16 that has no mark.
struct unmarked_utf16 {
    bool need_more = false;  // the first line has not all arrived
    // utf16le or utf16be; none where the input is 8-bit text.
    std::optional<text_encoding> encoding;
};

// `start` is the input's first bytes on hand (after the place a mark would
// be). UTF-16 of one byte order when its first line ends in that order's
// line end (0A 00 or 0D 00 little-endian, 00 0A or 00 0D big-endian, at a
// character's place), as cmd /u and iconv -t UTF-16LE write it, no
// character before is NUL, and the line reads as plausible names by the
// name model. Big-endian also needs a zero byte of the line's own before
// its line end (an ASCII blank or digit): a lone NUL before an LF is an
// 8-bit line's fault, not UTF-16. A line end with no zero byte before it
// is an 8-bit line's, which UTF-16 of a roster (blanks and 0s are ASCII)
// never is. A first line that is the whole input and has no line end is
// UTF-16 when its zero bytes all stand at one order's places and it reads
// as plausible names. Up to 64 KiB are looked at.
unmarked_utf16 find_unmarked_utf16(std::string_view start, bool input_ended);

// The most of a first line the guess below judges: the buffer keeps that
// much of a line's start it passed on undecided.
inline constexpr std::size_t guess_window = std::size_t{64} * 1024;

// When input without a mark is read as code page 949 rather than UTF-8.
enum class cp949_rule {
    never,         // UTF-8 only
    more_likely,   // Windows (and the page): the more likely reading wins
    far_likelier,  // POSIX: UTF-8 unless CP949 is far more likely
};

// How much more likely the CP949 reading must be for the POSIX rule, in
// hundredths of a bit: 3 bits, 8 times. It is the most that still reads
// 99.9% of rosters whose one name mixes Latin letters with Hangul (JS창천)
// right; Latin, Greek and Cyrillic UTF-8 never come near it
// (tests/text/encoding_guess_corpus_test.cc measures both).
inline constexpr std::int64_t far_likelier_margin = 300;

// Ties and near-ties go to UTF-8 under either rule: where the CP949 reading
// is no more than this more likely (both readings made of characters the
// model has no words of cost alike, Arabic خارج and its hanja 漠碼邈寞),
// the model does not tell them apart, and well-formed multi-byte UTF-8
// rarely comes from CP949 bytes by chance. In hundredths of a bit: 1 bit.
inline constexpr std::int64_t tie_margin = 100;

// Whether the CP949 reading of what is judged wins over the UTF-8 one,
// both whole, by their costs (text/name_model.h) under `rule`: the one
// place the margins apply.
bool cp949_reading_wins(std::int64_t utf8_cost, std::int64_t cp949_cost, cp949_rule rule);

struct unmarked_guess {
    bool need_more = false;                        // nothing to judge by yet
    text_encoding encoding = text_encoding::utf8;  // utf8 or cp949
    // The UTF-8 reading of what was judged is the more likely one (whatever
    // the rule chose): a later fault in it is a file that mixes the two.
    bool utf8_more_likely = false;
};

// Which of UTF-8 and code page 949 input without a mark is in. This is
// the one place the rule lives.
//
// `on_hand` is the input's bytes read and not yet passed on, up to the
// end of the input (a Ctrl-Z ends it); `line_start`, the ASCII of the
// line `on_hand` continues that was passed on before (ASCII reads the same
// in both), at most `guess_window` of it; `input_ended`, that nothing
// follows `on_hand`.
//
// What is judged is a whole line, never a few bytes: the first line with
// a byte past ASCII, its start included however it arrived, to its end (or
// 64 KiB, or the end of the input; until one of those is on hand, more is
// needed). What is on hand after it is judged too, up to its last blank,
// which never stands inside a character of either encoding: a file on disk,
// `<` and a pipe that delivers at once give the same judgement; a pipe that
// delivers a line at a time, the first line's. Where 64 KiB hold no blank
// after the line's first byte past ASCII, the window's last character may
// be cut: each reading is judged on its whole characters.
//
// Each reading is weighed token by token (ASCII tokens read the same in
// both) by the name model (text/name_model.h). A reading that is not whole
// loses; where neither is, the one that reads further wins (a file with a
// stray bad byte stays UTF-8). But where the lines before UTF-8's fault are
// UTF-8 by the model (far likelier so: José), the input mixes the two and
// stays UTF-8, to be told so at the fault. Where both are whole, the more likely one
// wins under `more_likely`, CP949 only when it is more than `tie_margin`
// more likely (a tie goes to UTF-8), and CP949 only when it is more than
// `far_likelier_margin` more likely under `far_likelier`. With no byte past ASCII on hand there is
// nothing to judge: more is needed (or, at the end of the input, it is UTF-8, which ASCII is).
unmarked_guess guess_unmarked_encoding(std::string_view line_start, std::string_view on_hand,
                                       bool input_ended, cp949_rule rule);

// What the bytes where input stopped most likely are, for the message.
struct fault_diagnosis {
    bool cp949_likely = false;  // they read as CP949 text
    bool mixed = false;         // ... after text that was UTF-8: the input holds both
    bool cut_short = false;     // the input ended inside a character
};

// `from_fault` is the bytes from the first one that is not text in
// `encoding` on: for UTF-8, to the end of its line at least (or the end of
// the input, or a full buffer). `input_ended`: nothing follows them;
// `utf8_before`: text was read before them that is UTF-8 by the name model
// (more likely as UTF-8 than as CP949), not merely valid UTF-8. Input that
// ends with the valid start of a character was cut short, in any encoding
// but CP949. UTF-8 that is not that is CP949 where the bytes from the
// fault on read whole as it, with Hangul among them.
fault_diagnosis diagnose_fault(std::string_view from_fault, text_encoding encoding,
                               bool input_ended, bool utf8_before);
