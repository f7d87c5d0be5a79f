/*
 * Feeds terminal bytes to a key_decoder and compares the keys that come out, spelled as a short
 * string. decode() plays the reading loop: it keeps the bytes not yet used, hands them over again
 * when more arrive, and passes the keys to spell(). Each case runs twice, with its bytes whole and
 * one at a time, and both runs must give the same spelling and the same number of bytes left over,
 * because a read may split a sequence anywhere.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_name.h"

namespace {

// The keys as a string: an inserted character as itself, any other key as
// one letter in brackets.
std::u32string spell(const std::vector<key>& keys) {
    // A key that does nothing is spelled too, as [-], so the cases show that its bytes were used
    // up and not passed on as text.
    std::u32string out;
    for (const key& k : keys) {
        // The terminal's own bytes, however many pieces they came in.
        if (k.from_terminal) {
            // One control string may arrive as a single key or as many, depending on how the bytes
            // were split, so neighbouring [T]s are folded into one; otherwise the two runs would
            // differ. Separate strings in a row fold as well: SOS, PM and APC together give one
            // [T]. The size test comes first because size() - 3 would wrap around on a shorter
            // string and make substr() throw.
            if (out.size() < 3 || out.substr(out.size() - 3) != U"[T]") out += U"[T]";
            continue;
        }
        // Each action needs a spelling of its own, or a case could pass with the wrong key. Enter
        // has E, so End is F; Ctrl-D has D, so the Delete key is X.
        switch (k.action) {
            case key_action::insert:
                out += k.character;
                break;
            case key_action::enter:
                out += U"[E]";
                break;
            case key_action::delete_or_end:
                out += U"[D]";
                break;
            case key_action::backspace:
                out += U"[B]";
                break;
            case key_action::delete_forward:
                out += U"[X]";
                break;
            case key_action::left:
                out += U"[<]";
                break;
            case key_action::right:
                out += U"[>]";
                break;
            case key_action::home:
                out += U"[H]";
                break;
            case key_action::end:
                out += U"[F]";
                break;
            case key_action::erase_to_start:
                out += U"[U]";
                break;
            case key_action::erase_to_end:
                out += U"[K]";
                break;
            case key_action::erase_word:
                out += U"[W]";
                break;
            case key_action::repaint:
                out += U"[L]";
                break;
            case key_action::not_text:
                out += U"[?]";
                break;
            case key_action::none:
                out += U"[-]";
                break;
        }
    }
    return out;
}

// Decodes all of `bytes`, whole or one byte at a time as a slow terminal
// gives them; bytes left unfinished at the end are reported.
std::u32string decode(const std::string& bytes, bool byte_by_byte, std::size_t& unfinished) {
    // One decoder serves the whole run, since what a byte means can depend on earlier calls: a
    // line feed right after a carriage return is no second Enter, and Ctrl-U within a paste erases
    // nothing.
    key_decoder decoder;
    std::vector<key> keys;
    std::string pending;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Whole, the first round adds everything and the break at the bottom ends the loop;
        // otherwise each round adds one byte to what was left.
        pending += byte_by_byte ? bytes.substr(i, 1) : bytes.substr(i);
        for (;;) {
            if (pending.empty()) break;
            key k;
            // The result is how many bytes the key used, and 0 means that the bytes so far are
            // only a beginning. They then stay in pending, and k must not be read. For "a", Esc,
            // "[" the letter uses 1 byte, and the two others remain, first as Esc alone and then
            // together, so unfinished is 2.
            const std::size_t n = decoder.decode(pending, k);
            if (n == 0) break;
            keys.push_back(k);
            // Only the bytes used are dropped; the inner loop goes on, as one read may hold many
            // keys.
            pending.erase(0, n);
        }
        if (!byte_by_byte) break;
    }
    unfinished = pending.size();
    return spell(keys);
}

// The count of unfinished bytes defaults to 0, so only the cases that are cut off state it.
struct decode_case {
    const char* what;
    std::string bytes;
    std::u32string keys;
    std::size_t unfinished = 0;
};

// GoogleTest finds this through the type's namespace and prints the case's name; without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const decode_case& c, std::ostream* os) { *os << c.what; }

class key_decoding : public ::testing::TestWithParam<decode_case> {};

TEST_P(key_decoding, gives_the_same_keys_whole_or_byte_by_byte) {
    const decode_case& c = GetParam();
    for (const bool byte_by_byte : {false, true}) {
        SCOPED_TRACE(byte_by_byte ? "byte by byte" : "whole");
        std::size_t unfinished = 0;
        // decode() sets unfinished, so this check has to come before the one that reads it.
        EXPECT_EQ(decode(c.bytes, byte_by_byte, unfinished), c.keys);
        EXPECT_EQ(unfinished, c.unfinished);
    }
}

// Some strings are split in two because a hex escape takes in every hex digit after it: "\x18"
// followed by "c" would otherwise read as one escape. CR LF LF CR gives [E][-][E][E]: the first LF
// belongs to the CR, the second stands alone. In a paste a tab becomes a blank and Ctrl-U gives
// [-], but the same byte after the paste's end gives [U]. A string that ends in Esc leaves 1 byte
// waiting, since a backslash may follow to complete ST. The names must stay distinct once
// test_name() has converted them, as GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(
    keys, key_decoding,
    ::testing::Values(
        decode_case{"Hangul and ASCII are inserted", "가a", U"가a"},
        decode_case{"arrows Home End and Delete in CSI and SS3 forms",
                    "\x1b[D\x1b[C\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[3~",
                    U"[<][>][H][F][H][F][H][F][H][F][X]"},
        decode_case{"the Ctrl keys", "\x01\x02\x04\x05\x06\x08\x7f\x0b\x0c\x15\x17",
                    U"[H][<][D][F][>][B][B][K][L][U][W]"},
        decode_case{"CR LF is one Enter and a lone LF another", "\r\n\n\r", U"[E][-][E][E]"},
        decode_case{"keys with modifiers do nothing", "\x1b[1;5C\x1b[15~", U"[-][-]"},
        decode_case{"a lone Esc does nothing and the key after it is kept",
                    "\x1b\xeb\x82\x98\x1b\r\x1b\x1b[D", U"[-]\uB098[-][E][-][<]"},
        // Each sequence whole or broken off by its grammar: CSI is ESC [,
        // parameters 0x30-0x3F, intermediates 0x20-0x2F, a final byte
        // 0x40-0x7E; SS3 is ESC O and a final byte.
        decode_case{"a byte that cannot end an SS3 ends it and is a key: Hangul, a digit, Esc",
                    "\x1bO\xea\xb0\x80\x1bO1\x1bO\x1b[D\x1bOs", U"[-]\uAC00[-]1[-][<][-]"},
        decode_case{"Esc O s is whole and dropped, Esc O or Esc [ before Hangul keeps the Hangul",
                    "ab\x1bOscar\x1b[\xea\xb0\x80\x1b\xeb\x82\x98"
                    "\xed\x99\x9c\x1bO\xea\xb0\x80\xeb\x82\x98",
                    U"ab[-]car[-]\uAC00[-]\uB098\uD65C[-]\uAC00\uB098"},
        decode_case{"a paste start cuts a sequence short and begins the paste",
                    "\x1b[1;\x1b[200~a\x15\x1b[201~\x1bO\x1b[200~b\x1b[201~\x1b[2\x1b[200~c",
                    U"[-][-]a[-][-][-][-]b[-][-][-]c"},
        decode_case{"a paste is text on every line",
                    "\x1b[200~a\x15\r\x01\x1b[D\x17\tb\x1b[201~\x15",
                    U"[-]a[-][E][-][-][-] b[-][U]"},
        decode_case{"an escape sequence cut off waits for the rest", "a\x1b[", U"a", 2},
        decode_case{"a UTF-8 character cut off waits for the rest", "a\xea\xb0", U"a", 2},
        decode_case{"bytes that are not UTF-8 are not text, C1 controls do nothing",
                    "\xff\xc2\x85z", U"[?][-]z"},
        // Control strings (OSC, DCS, SOS, PM, APC) are dropped whole,
        // ended by ST (ESC \\ or its C1 form) or, for OSC, BEL; CAN, SUB
        // or any other control ends one that never ends.
        decode_case{"an OSC reply ended by BEL is dropped whole",
                    "A\x1b]11;rgb:ffff/ffff/ffff\x07\xed\x99\x9c", U"A[T]\uD65C"},
        decode_case{"an OSC title ended by ST is dropped whole", "A\x1b]0;title\x1b\\B", U"A[T]B"},
        decode_case{"a DCS reply is dropped whole", "A\x1bP1$r0m\x1b\\B", U"A[T]B"},
        decode_case{"SOS PM and APC are dropped whole", "A\x1bXs\x1b\\\x1b^p\x1b\\\x1b_foo\x1b\\B",
                    U"A[T]B"},
        decode_case{"CAN and SUB end a string that never ends, the key after it is kept",
                    "\x1b]ab\x18"
                    "c\x1bPde\x1a"
                    "f",
                    U"[T]c[T]f"},
        decode_case{"a control ends a string and is a key, an Esc sequence ends it and is read",
                    "\x1b]ab\rc\x1b]x\x1b[D", U"[T][E]c[T][<]"},
        decode_case{"the C1 forms of CSI OSC DCS and ST in UTF-8",
                    "A\xc2\x9b"
                    "1;2mB\xc2\x9b"
                    "D\xc2\x9d"
                    "0;t\xc2\x9c"
                    "C\xc2\x90q\xc2\x9c"
                    "D",
                    U"A[-]B[<][T]C[T]D"},
        decode_case{"a string cut off waits for the end of its ST", "\x1b]0;t\x1b", U"[T]", 1},
        decode_case{"a CSI longer than any key is skipped to its final byte",
                    "A\x1b[" + std::string(70, '1') + "mB\x1b[" + std::string(64, ';') + "\x1b[D",
                    U"A[T]B[T][<]"},
        decode_case{"X10 mouse reports are dropped, in mode 1005 too",
                    "\xed\x99\x9c\x1b[M !!\xec\x9f\x81\x1b[M#\xc4\x80!x", U"\uD65C[T]\uC7C1[T]x"},
        decode_case{"SGR mouse reports and replies are the terminal's, urxvt reports do nothing",
                    "\x1b[<0;3;4M\x1b[?62;c\x1b[32;3;4Mz", U"[T][-]z"}),
    [](const ::testing::TestParamInfo<decode_case>& info) { return test_name(info.param.what); });

}  // namespace
