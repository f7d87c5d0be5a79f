/*
 * Holds token_reader to the stream extraction operator as its model: both read the same text in
 * the same pieces, with the same blanks and the same point of failure, and must give equal tokens
 * and stream states. Two more tests cover what extraction has no counterpart for: returning
 * characters that were read ahead, and calling a hook before each read so that a prompt can be
 * shown in time.
 */
#include "core/token_reader.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "piece_buf.h"
#include "text/name_ctype.h"

namespace {

// The two state flags are compared along with the tokens, as callers tell a failed read from a
// plain end by them.
struct read_out {
    std::vector<std::wstring> tokens;
    bool bad = false;
    bool eof = false;
};

std::locale blanks(bool korean) {
    return korean ? std::locale(std::locale::classic(), new name_ctype) : std::locale::classic();
}

read_out with_token_reader(piece_buf& buf, const std::locale& loc) {
    std::wistream in(&buf);
    in.imbue(loc);
    token_reader tokens(in, [] {});
    read_out out;
    // A view into storage this function does not own, so each token is copied into a string before
    // the next call.
    std::wstring_view token;
    while (tokens.next(token)) out.tokens.emplace_back(token);
    out.bad = in.bad();
    out.eof = in.eof();
    return out;
}

// What roster entry did before: the extraction operator, token by token.
read_out with_extraction(piece_buf& buf, const std::locale& loc) {
    std::wistream in(&buf);
    in.imbue(loc);
    read_out out;
    std::wstring token;
    while (in >> token) out.tokens.push_back(token);
    out.bad = in.bad();
    out.eof = in.eof();
    return out;
}

// The run of 100 characters spans seven pieces of 16, so a token must survive several refills, not
// just one.
const std::wstring texts[] = {
    L"",
    L" \t\n",
    L"A",
    L"A B",
    L"  A\tB\n\n",
    L"가나다 라\r\n0\n마",
    L"A\u3000B\u00a0C\u2007D\u2003E\u205fF",  // which of these are blanks is the locale's
    std::wstring(100, L'긴') + L" " + std::wstring(37, L'x') + L"\n",
    L"\0A\0 B",
};

TEST(token_reader, splits_as_the_extraction_operator_does_in_any_pieces) {
    for (const bool korean : {false, true}) {
        for (const std::wstring& text : texts) {
            for (const std::size_t size : {1, 2, 3, 5, 16, 1000}) {
                // The last round stands for no fault at all and is turned into npos below.
                for (std::size_t fault = 0; fault <= text.size() + 1; ++fault) {
                    // One clean run, and one that fails at each character.
                    const std::size_t fault_at = fault > text.size() ? piece_buf::npos : fault;
                    // The fault strikes a whole piece: with pieces of 3 and a fault at 4, the
                    // first piece arrives and the second read, which would reach 6, throws. Each
                    // reader needs a buffer of its own, because reading uses it up.
                    piece_buf ours(piece_buf::split(text, size), fault_at);
                    piece_buf theirs(piece_buf::split(text, size), fault_at);
                    const read_out got = with_token_reader(ours, blanks(korean));
                    const read_out want = with_extraction(theirs, blanks(korean));
                    const auto where = testing::Message()
                                       << testing::PrintToString(text) << " pieces of " << size
                                       << " fault at " << fault_at << " korean " << korean;
                    ASSERT_EQ(got.tokens, want.tokens) << where;
                    // Extraction catches what the buffer throws and sets badbit, so token_reader
                    // has to do the same and not let the exception out.
                    ASSERT_EQ(got.bad, want.bad) << where;
                    ASSERT_EQ(got.eof, want.eof) << where;
                }
            }
        }
    }
}

TEST(token_reader, gives_back_what_it_read_but_did_not_take) {
    const std::wstring text = L"하나 둘\t셋\n\n넷  다섯 ";
    for (const std::size_t size : {1, 2, 4, 7, 100}) {
        for (std::size_t taken = 0; taken <= 5; ++taken) {
            piece_buf buf(piece_buf::split(text, size));
            std::wistream in(&buf);
            in.imbue(blanks(true));
            token_reader tokens(in, [] {});
            std::wstring_view token;
            for (std::size_t i = 0; i < taken; ++i) ASSERT_TRUE(tokens.next(token));
            // Only after this call is the buffer's position right for another reader; until then
            // token_reader may hold more than it gave out.
            tokens.give_back();

            std::wstring rest;
            // Reads the buffer directly, so neither the stream's state nor its skipping of blanks
            // can change what is seen.
            for (auto c = buf.sbumpc(); c != piece_buf::traits_type::eof(); c = buf.sbumpc())
                rest += piece_buf::traits_type::to_char_type(c);
            // Everything after the last token taken, blanks included.
            std::size_t end = 0;
            for (std::size_t i = 0; i < taken; ++i) {
                // Skips blanks, then the token. For one token taken end becomes 2, and the rest
                // starts with the blank before 둘. The blank that closes the text keeps the second
                // search from failing on 다섯.
                end = text.find_first_not_of(L" \t\n", end);
                end = text.find_first_of(L" \t\n", end);
            }
            EXPECT_EQ(rest, taken == 0 ? text : text.substr(end))
                << "pieces of " << size << ", " << taken << " taken";
        }
    }
}

TEST(token_reader, asks_before_every_read_and_only_for_what_it_needs) {
    // One line a read, as typed at a terminal.
    piece_buf buf({L"A B\n", L"C\n", L"D E F\n"});
    std::wistream in(&buf);
    int asked = 0;
    int reads = 0;
    buf.on_read = [&] {
        ++reads;
        EXPECT_EQ(asked, reads) << "a read that nothing asked for before";
    };
    // The hook announces the number of the read to come. A read without a new call to it would
    // find asked one behind and fail the check above.
    token_reader tokens(in, [&] { asked = reads + 1; });
    std::wstring_view token;
    const int reads_before[] = {1, 1, 2, 3, 3, 3};  // no read while a token is on hand
    for (const int before : reads_before) {
        ASSERT_TRUE(tokens.next(token));
        EXPECT_EQ(reads, before) << testing::PrintToString(std::wstring(token));
    }
    // Only a newline is left after F, so the reader asks once more and meets the end; on_read does
    // not run for that.
    EXPECT_FALSE(tokens.next(token));
    EXPECT_TRUE(in.eof());
}

}  // namespace
