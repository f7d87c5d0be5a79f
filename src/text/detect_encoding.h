// What encoding input is in, and what a fault in it most likely is:
// decisions over bytes alone. The input buffer gathers the bytes and the
// facts each one needs and acts on the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/input_status.h"

// How many bytes the detection (the UTF-16 check, the guess, and the
// input buffer's looking for the lines they judge) has looked at in this
// thread, counted as it goes: for the tests that hold it to a bounded
// number a byte of input at any pace.
std::size_t& detection_steps();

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

// The same, for bytes that arrive a read at a time: `start` is the input's
// first bytes on hand each time, growing, and what was looked at before is
// not looked at again (a pipe that delivers a byte at a time costs no more
// than a file). Asked again only while the answer is need_more.
class unmarked_utf16_scan {
public:
    unmarked_utf16 look(std::string_view start, bool input_ended);

private:
    std::size_t next_ = 0;         // the pair to look at next
    std::size_t zero_first_ = 0;   // 00 xx: big-endian ASCII
    std::size_t zero_second_ = 0;  // xx 00: little-endian ASCII
    bool zero_seen_ = false;
    bool line_byte_seen_ = false;
};

// The most of a line the guess below judges at once: a longer line is
// judged in parts, each to its last blank within this much.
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

// Which of UTF-8 and code page 949 input without a mark is in, decided
// over the whole roster: the input buffer hands in each line that holds a
// byte past ASCII once, in order (a line longer than the guess's window in
// parts that end at a blank), and reads by the decision of the moment;
// where a later line changes it, the names read so far are read again
// (decoding_input_buf::settle). Each piece is weighed once, so the decision
// costs the same at any pace. This is the one place the rule lives.
//
// Each reading is weighed token by token (ASCII tokens read the same in
// both) by the name model (text/name_model.h), up to its first fault: what
// follows a fault has no say. Where both read whole so far, the more likely
// one wins, by cp949_reading_wins: a tie or a near-tie goes to UTF-8 (see
// tie_margin), and under `far_likelier` CP949 only when it is
// `far_likelier_margin` more likely. Where one reads whole, it wins: a line that reads either
// way is no evidence for either, so a file that is CP949 throughout reads
// as CP949 whatever its first line looks like. Where neither does, the one
// that reads further wins under `more_likely`; under `far_likelier`,
// UTF-8 (a stray bad byte is told as UTF-8's fault) unless CP949 read whole
// past the piece UTF-8 stopped in. Once a reading has stopped the decision
// can no longer change.
class encoding_guess {
public:
    explicit encoding_guess(cp949_rule rule);

    // The next piece. `may_end_inside`: it may end inside a character
    // (a token longer than the window), which is then left out.
    void add(std::string_view piece, bool may_end_inside = false);

    text_encoding encoding() const;
    // No piece can change the decision any more.
    bool final() const { return rule_ == cp949_rule::never || !utf8_.whole || !cp949_.whole; }
    // A piece read whole as UTF-8 and not as CP949: UTF-8 beyond doubt, so
    // a later fault that reads as CP949 is a file that mixes the two.
    bool utf8_beyond_doubt() const { return utf8_beyond_doubt_; }

private:
    struct reading_so_far {
        bool whole = true;
        std::size_t length = 0;     // where it stopped, once not whole
        std::size_t broken_in = 0;  // the piece it stopped in, counting from 1
        std::int64_t cost = 0;      // of its tokens so far (name_cost)
    };
    template <typename Codecvt>
    void weigh_piece(reading_so_far& so_far, const Codecvt& cvt, std::string_view piece,
                     bool may_end_inside) const;

    cp949_rule rule_;
    reading_so_far utf8_;
    reading_so_far cp949_;
    std::size_t judged_ = 0;  // bytes
    std::size_t pieces_ = 0;
    bool utf8_beyond_doubt_ = false;
};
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
    // A line of what was judged is UTF-8 beyond doubt
    // (encoding_guess::utf8_beyond_doubt).
    bool utf8_beyond_doubt = false;
};

// The guess above on the first bytes of an input, as they were on hand:
// for the tests and the fuzzer, which judge a span of bytes at once.
//
// `on_hand` is the input's bytes read and not yet passed on, up to the
// end of the input (a Ctrl-Z ends it); `line_start`, the ASCII of the
// line `on_hand` continues that was passed on before (ASCII reads the same
// in both), at most `guess_window` of it; `input_ended`, that nothing
// follows `on_hand`.
//
// What is judged is the first line with a byte past ASCII, its start
// included, to its end (or 64 KiB, or the end of the input; until one of
// those is on hand, more is needed), and what is on hand after it up to
// its last blank, a line at a time as encoding_guess takes them. Where
// 64 KiB hold no blank after the line's first byte past ASCII, the
// window's last character may be cut: each reading is judged on its whole
// characters. With no byte past ASCII on hand there is nothing to judge:
// more is needed (or, at the end of the input, it is UTF-8, which ASCII is).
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
