/*
 * Feeds typed text to read_roster and checks the names, their count and the prompts written
 * meanwhile. The same table of cases runs over a string stream and over piece_buf, which cuts
 * tokens at read boundaries; further tests bring in bad bytes, failing reads and a stream that has
 * already failed. Two tests then ask unused_input_ahead what is left on the stream, so they must
 * call read_roster on it first.
 */
#include "core/read_roster.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "piece_buf.h"
#include "test_name.h"
#include "text/decoding_input_buf.h"
#include "text/name_ctype.h"

namespace {

// Opens the output of each run, even one that reads no name, so the cases list only the prompts
// after it.
const std::wstring prompt_line = std::wstring(roster_prompt) + L"\n";

struct entry_case {
    const char* what;
    std::wstring typed;
    roster expected;
    // A group prompts once for each name it takes and once more for the 0 or the end of input that
    // closes it. For A B 0 that is 궁수 three times.
    std::wstring prompts;  // what follows the prompt line
};

void PrintTo(const entry_case& c, std::ostream* os) { *os << c.what; }

class read_roster_cases : public ::testing::TestWithParam<entry_case> {};

TEST_P(read_roster_cases, fills_roster_and_prompts) {
    const entry_case& c = GetParam();
    // The whole text lies in one buffer here, so no token is split between reads; the next test
    // covers that.
    std::wistringstream in(c.typed);
    std::wostringstream out;
    roster names;
    const std::int32_t count = read_roster(names, in, out);

    std::size_t expected_count = 0;
    for (const auto& g : c.expected) expected_count += g.size();
    EXPECT_EQ(names, c.expected) << c.what;
    // The returned count must agree with the names stored, so a dropped mark or a closing 0 may
    // not be counted.
    EXPECT_EQ(count, static_cast<std::int32_t>(expected_count)) << c.what;
    EXPECT_EQ(out.str(), prompt_line + c.prompts) << c.what;
}

// The same input in pieces of one, two and three characters, as a slow pipe
// gives it: every longer token then spans reads and is built in its list.
TEST_P(read_roster_cases, fills_the_same_roster_from_any_pieces) {
    const entry_case& c = GetParam();
    // With pieces of one character even a two-character name such as 00 spans reads, and must not
    // be taken for a lone 0 after its first half.
    for (const std::size_t size : {1, 2, 3}) {
        piece_buf buf(piece_buf::split(c.typed, size));
        std::wistream in(&buf);
        in.imbue(std::locale(in.getloc(), new name_ctype));
        std::wostringstream out;
        roster names;
        read_roster(names, in, out);
        // Equal lists hold no name left open, nor any mark dropped.
        EXPECT_EQ(names, c.expected) << c.what << ", pieces of " << size;
    }
}

// What an empty roster shows: six groups, each asked once and then closed.
const std::wstring all_once = L"궁수: 도적: 해적: 전사: 법사: 제논: ";

// Both tests above run on each entry. In the case 0 B, the 0 closes group 0, B goes to group 1 and
// the input ends, so 도적 is asked twice and the four groups after it once.
INSTANTIATE_TEST_SUITE_P(
    typed_input, read_roster_cases,
    ::testing::Values(entry_case{"six zeros, one per line", L"0\n0\n0\n0\n0\n0\n", {}, all_once},
                      entry_case{"six zeros on one line", L"0 0 0 0 0 0\n", {}, all_once},
                      entry_case{"several names and the closing 0 on one line",
                                 L"A B 0\n0\n0\n0\n0\n0\n",
                                 {{{L"A", L"B"}}},
                                 L"궁수: 궁수: " + all_once},
                      entry_case{"only a lone 0 closes: 00 and 0x are names",
                                 L"00 0x 0 0 0 0 0 0",
                                 {{{L"00", L"0x"}}},
                                 L"궁수: 궁수: " + all_once},
                      entry_case{"duplicates and label-like names are kept",
                                 L"하나 하나 0 0 0 궁수 0 0 둘\t0\r\n",
                                 {{{L"하나", L"하나"}, {}, {}, {L"궁수"}, {}, {L"둘"}}},
                                 L"궁수: 궁수: 궁수: 도적: 해적: 전사: 전사: 법사: 제논: 제논: "},
                      entry_case{"marks at the start of tokens, left by joined files, are dropped",
                                 L"\uFEFF\uFEFFA \uFEFF \uFEFF0 B\uFEFFC 0 0 0 0 0\n\uFEFF",
                                 {{{L"A"}, {L"B\uFEFFC"}}},
                                 L"궁수: 궁수: 도적: 도적: 해적: 전사: 법사: 제논: "},
                      entry_case{"tokens past the last 0 are not read as names",
                                 L"0 0 0 0 0 0 extra more\n",
                                 {},
                                 all_once},
                      // Input that ends: every open group shows its prompt once.
                      entry_case{"ends before the first token", L"", {}, all_once},
                      entry_case{"ends with whitespace only", L" \n\t\n", {}, all_once},
                      entry_case{"ends right after a name", L"A", {{{L"A"}}}, L"궁수: " + all_once},
                      entry_case{"ends right after a name and a newline",
                                 L"0 B\n",
                                 {{{}, {L"B"}}},
                                 L"궁수: 도적: 도적: 해적: 전사: 법사: 제논: "},
                      entry_case{
                          "ends right after a 0", L"A 0 0", {{{L"A"}}}, L"궁수: " + all_once}),
    [](const ::testing::TestParamInfo<entry_case>& info) { return test_name(info.param.what); });

TEST(read_roster, stops_taking_names_once_the_stream_has_failed) {
    std::wistringstream in(L"A B 0 C");
    // Set before anything is read, so A and B are there but must not be taken. The prompts of all
    // six groups still come out, as they do when input ends early.
    in.setstate(std::ios::badbit);
    std::wostringstream out;
    roster names;
    EXPECT_EQ(read_roster(names, in, out), 0);
    EXPECT_EQ(names, roster{});
    EXPECT_EQ(out.str(), prompt_line + all_once);
}

// Bytes through the console's decoder, blanks as the console classifies them.
struct fed_input {
    // Members are built in this order, and it matters: buf reads bytes and pos, and in is given
    // the address of buf.
    std::string bytes;
    std::size_t pos = 0;
    decoding_input_buf buf{[this](char* b, std::size_t n) {
        // Once pos has reached the end this gives 0, which tells the decoder that the input has
        // ended.
        const std::size_t k = std::min(n, bytes.size() - pos);
        bytes.copy(b, k, pos);
        pos += k;
        return static_cast<std::ptrdiff_t>(k);
    }};
    std::wistream in{&buf};

    explicit fed_input(std::string b) : bytes(std::move(b)) {
        in.imbue(std::locale(in.getloc(), new name_ctype));
    }
};

TEST(read_roster, a_name_that_runs_into_bad_bytes_is_not_taken) {
    // The decoder delivers 신 and then stops at FF. No blank and no clean end follows 신, so it may
    // be only part of a name and is thrown away, while A, closed by a blank, stays. The zeros
    // after FF are not reached, and the groups close as at an early end.
    for (const char* typed : {"A \xEC\x8B\xA0\xFF\xEA\xB6\x81 0 0 0 0 0 0",  // 신, FF, 궁
                              "A \xEC\x8B\xA0\xFF", "A \xFF"}) {
        fed_input fed(typed);
        std::wostringstream out;
        roster names;
        EXPECT_EQ(read_roster(names, fed.in, out), 1) << typed;
        EXPECT_EQ(names, (roster{{{L"A"}}})) << typed;
        // Tells the stop at bad bytes from an ordinary end, where a last name without a blank
        // after it would be kept.
        EXPECT_EQ(fed.buf.status().reason, input_status::stop::undecodable) << typed;
        EXPECT_EQ(out.str(), prompt_line + L"궁수: " + all_once) << typed;
    }
}

TEST(read_roster, a_name_cut_short_across_reads_is_not_kept) {
    // 신궁 spans two reads; the read after it fails.
    piece_buf buf({L"A 신", L"궁", L"x 0"}, /*fault_at=*/6);
    // The pieces hold 3, 1 and 3 characters, so the third read would reach 7, past the 6 allowed,
    // and throws.
    std::wistream in(&buf);
    in.imbue(std::locale(in.getloc(), new name_ctype));
    std::wostringstream out;
    roster names;
    // The exception must not leave read_roster, and the half-built name must be gone from the list
    // when it returns.
    EXPECT_EQ(read_roster(names, in, out), 1);
    EXPECT_EQ(names, (roster{{{L"A"}}}));
}

TEST(read_roster, every_prompt_is_out_before_the_read_that_waits_for_its_answer) {
    // One line a read, as typed at a terminal; several tokens to a line.
    const std::vector<std::wstring> lines = {L"A B\n", L"0\n", L"C 0 0\n", L"D\n", L"0 0 0\n"};
    piece_buf buf(lines);
    std::wistream in(&buf);
    std::wostringstream out;
    std::vector<std::wstring> at_each_read;
    // Takes a snapshot of the output just before each line is handed out, which is the moment a
    // person at a terminal would be looking at it.
    buf.on_read = [&] { at_each_read.push_back(out.str()); };
    roster names;
    // A, B, C and D are names; the six zeros close the six groups.
    EXPECT_EQ(read_roster(names, in, out), 4);

    // Before line i is read, the answers of lines 0..i-1 have each had their
    // prompt, and so has the token line i starts with.
    std::vector<std::wstring> want;
    std::wstring shown = prompt_line;
    std::size_t group = 0;
    for (const std::wstring& line : lines) {
        want.push_back(shown + std::wstring(job_groups[group]) + L": ");
        std::wistringstream tokens(line);
        for (std::wstring token; tokens >> token;) {
            shown += std::wstring(job_groups[group]) + L": ";
            // Moves to the next group only after the prompt of the 0 itself has been added. The
            // last 0 brings group to 6, and no label is looked up after that.
            if (token == L"0") ++group;
        }
    }
    EXPECT_EQ(at_each_read, want);
    // Nothing may be prompted after the sixth 0, since no group is left to ask for.
    EXPECT_EQ(out.str(), shown);
}

TEST(unused_input_ahead, tells_what_roster_entry_left) {
    struct row {
        const char* typed;
        // True in each row below, so the call may go to the source for more; the next test covers
        // the other value.
        bool may_read;
        bool left_over;
    };
    for (const row& r :
         {row{"0 0 0 0 0 0\n", true, false}, row{"0 0 0 0 0 0 \t\r\n \n", true, false},
          row{"0 0 0 0 0 0 extra\n", true, true}, row{"0 0 0 0 0 0\n\nmore lines\n", true, true},
          row{"0 0 0 0 0 0 \xFF", true, true},  // not text, and not used either
          row{"0 0 0 0 0", true, false},        // input ended first
          row{"0 0 0 0 0 0 \xC2\xA0", true, true},
          row{"0 0 0 0 0 0\n\xEF\xBB\xBF\n", true, false},  // a mark alone is not input
          row{"0 0 0 0 0 0\n\xEF\xBB\xBFmore\n", true, true}}) {
        fed_input fed(r.typed);
        std::wostringstream out;
        roster names;
        read_roster(names, fed.in, out);
        // Blanks and a lone mark do not count as left over, but a no-break space and bytes that
        // are not text do. With only five zeros the input itself has ended, so nothing can be
        // left.
        EXPECT_EQ(unused_input_ahead(fed.in, r.may_read), r.left_over) << r.typed;
    }
}

TEST(unused_input_ahead, without_reading_sees_only_what_is_buffered) {
    std::wistringstream in(L"0 0 0 0 0 0 extra");
    std::wostringstream out;
    roster names;
    read_roster(names, in, out);
    // The string stream has the whole text buffered, so extra is seen without any read.
    EXPECT_TRUE(unused_input_ahead(in, false));

    // Nothing buffered: it must not wait for the source.
    int reads = 0;
    decoding_input_buf buf([&](char* b, std::size_t n) {
        ++reads;
        // The first read ends right after the line with the sixth 0. Any further read would bring
        // late and be counted.
        const std::string bytes = reads == 1 ? "0 0 0 0 0 0\n" : "late\n";
        bytes.copy(b, std::min(n, bytes.size()));
        return static_cast<std::ptrdiff_t>(std::min(n, bytes.size()));
    });
    std::wistream typed(&buf);
    read_roster(names, typed, out);
    // At most the newline after the last 0 is still buffered, so the answer is no, although the
    // source has more to give.
    EXPECT_FALSE(unused_input_ahead(typed, false));
    EXPECT_EQ(reads, 1);
}

}  // namespace
