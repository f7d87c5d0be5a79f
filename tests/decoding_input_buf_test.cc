/*
 * Checks that decoding_input_buf turns bytes into wide text wherever the reads cut them, and that
 * its state then tells a plain end from bad bytes and from a read error. Most tests go through
 * decode_all, which joins a chunked source, a locale and the buffer, reads everything and returns
 * text and state together. They repeat this for each decoder and several chunk sizes, as results
 * must not depend on either. The last test watches when the attached output is flushed.
 */
#include "decoding_input_buf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "utf8_codecvt.h"

namespace {

// Every decoder the consoles use: the platform's Korean locale where it has
// named locales (it must then exist), and the built-in strict UTF-8 one.
const std::vector<std::pair<std::string, std::locale>>& decoders() {
    // Built on the first call and kept, so the references handed out here and by korean stay
    // valid.
    static const auto all = [] {
        std::vector<std::pair<std::string, std::locale>> v{
            {"utf8_codecvt", std::locale(std::locale::classic(), new utf8_codecvt)}};
        // Constructing a locale the system does not have throws, so a missing one fails the tests
        // instead of being passed over.
        if (HAVE_NAMED_LOCALES) v.emplace_back("ko_KR.UTF-8", std::locale("ko_KR.UTF-8"));
        return v;
    }();
    return all;
}

// Takes the last entry: the named locale where there is one, otherwise the built-in decoder.
const std::locale& korean() { return decoders().back().second; }

// Hands out the bytes in chunks of at most `chunk`, then the end (or an error).
struct chunked_source {
    std::string bytes;
    // Must be at least 1, since a chunk of 0 would return 0 bytes and look like the end of input.
    std::size_t chunk;
    bool fail_at_end = false;
    std::size_t pos = 0;
    int reads = 0;

    std::ptrdiff_t operator()(char* buffer, std::size_t size) {
        ++reads;
        if (pos == bytes.size()) return fail_at_end ? -1 : 0;
        const std::size_t n = std::min({chunk, size, bytes.size() - pos});
        std::copy_n(bytes.data() + pos, n, buffer);
        pos += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

struct decoded {
    std::wstring text;
    decoding_input_buf::input_state state;
};

decoded decode_all(const std::string& bytes, std::size_t chunk, const std::locale& loc,
                   bool fail_at_end = false) {
    chunked_source source{bytes, chunk, fail_at_end};
    // Captures source by reference; it is declared first and so outlives the buffer that calls it.
    decoding_input_buf buf([&source](char* b, std::size_t n) { return source(b, n); }, loc);
    std::wistream in(&buf);
    // These iterators skip no blanks and stop only when the buffer reports its end, so text holds
    // every character decoded. The state below has a final value only after that.
    std::wstring text{std::istreambuf_iterator<wchar_t>(in), std::istreambuf_iterator<wchar_t>()};
    return {text, buf.state()};
}

TEST(decoding_input_buf, decodes_utf8_split_at_any_byte) {
    const std::string bytes = "궁수 가나다\n0 ÿ한글😀 z";
    for (const auto& [name, loc] : decoders()) {
        SCOPED_TRACE(name);
        // The text mixes characters of one to four bytes, and chunks of one byte cut each longer
        // one at all its inner positions.
        for (std::size_t chunk = 1; chunk <= bytes.size(); ++chunk) {
            const decoded d = decode_all(bytes, chunk, loc);
            EXPECT_EQ(d.text, L"궁수 가나다\n0 ÿ한글😀 z") << "chunk " << chunk;
            EXPECT_EQ(d.state, decoding_input_buf::input_state::ended) << "chunk " << chunk;
        }
    }
}

TEST(decoding_input_buf, keeps_nul_characters) {
    for (const auto& [name, loc] : decoders()) {
        // The length is given because a string made from the bare literal would stop at the NUL.
        // Chunks of 2 put that NUL at the end of the first read.
        const decoded d = decode_all(std::string("a\0b", 3), 2, loc);
        EXPECT_EQ(d.text, std::wstring(L"a\0b", 3)) << name;
        EXPECT_EQ(d.state, decoding_input_buf::input_state::ended) << name;
    }
}

struct bad_bytes_case {
    const char* what;
    std::string bytes;
    std::wstring text_before;
};

void PrintTo(const bad_bytes_case& c, std::ostream* os) { *os << c.what; }

class decoding_input_buf_bad_bytes : public ::testing::TestWithParam<bad_bytes_case> {};

TEST_P(decoding_input_buf_bad_bytes, stop_with_everything_before_them) {
    const bad_bytes_case& c = GetParam();
    for (const auto& [name, loc] : decoders()) {
        // One byte at a time, a bad sequence shows itself only over several reads; with 4096 each
        // case arrives whole. Both must keep the same text and stop in the same state.
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
            const decoded d = decode_all(c.bytes, chunk, loc);
            EXPECT_EQ(d.text, c.text_before) << name << ", chunk " << chunk;
            EXPECT_EQ(d.state, decoding_input_buf::input_state::undecodable)
                << name << ", chunk " << chunk;
        }
    }
}

// A hex escape takes in every hex digit that follows, so a new case needs a blank or another
// non-hex character after its last byte. In the case cut off by the end, 가 is complete and comes
// out, while EA B0 are two bytes of three and make the end undecodable.
INSTANTIATE_TEST_SUITE_P(
    not_utf8, decoding_input_buf_bad_bytes,
    ::testing::Values(bad_bytes_case{"a byte never used in UTF-8", "가 0\n\xff 나", L"가 0\n"},
                      bad_bytes_case{"an EUC-KR name", "A \xb0\xa1\xb3\xaa 0", L"A "},
                      bad_bytes_case{"an overlong slash", "x \xc0\xaf y", L"x "},
                      bad_bytes_case{"a three-byte overlong", "x \xe0\x80\xaf", L"x "},
                      bad_bytes_case{"an encoded surrogate", "x \xed\xa0\x80 y", L"x "},
                      bad_bytes_case{"a code point past U+10FFFF", "x \xf4\x90\x80\x80", L"x "},
                      bad_bytes_case{"a character cut off by the end", "x 가\xea\xb0", L"x 가"},
                      bad_bytes_case{"a lone continuation byte", "가\x80", L"가"},
                      bad_bytes_case{"a five-byte form", "x \xf8\x88\x80\x80\x80", L"x "},
                      bad_bytes_case{"an overlong prefix cut off", "x \xe0\x80", L"x "}),
    [](const ::testing::TestParamInfo<bad_bytes_case>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and the
        // descriptions contain blanks, so the index is used.
        return "case_" + std::to_string(info.index);
    });

TEST(decoding_input_buf, read_error_is_not_the_end) {
    // The source gives two bytes, then one, then -1. All three characters must still come out
    // before the error shows in the state.
    const decoded d = decode_all("A B", 2, korean(), /*fail_at_end=*/true);
    EXPECT_EQ(d.text, L"A B");
    EXPECT_EQ(d.state, decoding_input_buf::input_state::unreadable);
}

// Counts flushes of the stream it backs.
struct flush_counter : std::wstreambuf {
    int flushes = 0;
    // Flushing a wide output stream ends up here; 0 reports success, so the stream stays good for
    // the next flush.
    int sync() override {
        ++flushes;
        return 0;
    }
};

TEST(decoding_input_buf, flushes_output_before_each_read_and_only_then) {
    flush_counter sink;
    std::wostream out(&sink);
    std::vector<int> flushes_at_read;
    // The text has 22 bytes, so the reads bring 12, then 10, then 0 for the end.
    chunked_source source{"A B C D 0 E 0 0 0 0 0\n", 12};
    decoding_input_buf buf(
        [&](char* b, std::size_t n) {
            // Noted before the bytes are handed over, so a flush that came only after the read
            // would leave the number too low.
            flushes_at_read.push_back(sink.flushes);
            return source(b, n);
        },
        korean(), &out);
    std::wistream in(&buf);
    std::wstring token;
    int tokens = 0;
    while (in >> token) ++tokens;

    EXPECT_EQ(tokens, 11);
    // Three reads (two chunks and the end), each right after a flush.
    ASSERT_EQ(flushes_at_read.size(), 3u);
    // Read 0 must see one flush, read 1 two and read 2 three. A missing flush leaves a number too
    // low, and an extra one between reads, say for each token, makes it too high.
    for (std::size_t i = 0; i < flushes_at_read.size(); ++i) {
        EXPECT_EQ(flushes_at_read[i], static_cast<int>(i) + 1);
    }
}

}  // namespace
