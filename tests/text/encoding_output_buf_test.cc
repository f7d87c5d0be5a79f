#include "text/encoding_output_buf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/cp949_codecvt.h"
#include "text/text_look.h"
#include "text/unicode.h"
#include "text/utf16_codecvt.h"
#include "text/utf8_codecvt.h"

namespace {

struct written {
    std::string bytes;
    bool stream_good;
};

// A sink that collects the bytes written to it (and says it failed, with
// `fails`).
encoding_output_buf::byte_writer collecting(std::string& bytes, bool fails = false) {
    return [&bytes, fails](const char* d, std::size_t n) {
        bytes.append(d, n);
        return !fails;
    };
}

// `text` written through a buffer with `encoder` and `options`.
written write_through(const std::wstring& text, const encoding_output_buf::codecvt_type& encoder,
                      encoding_options options, bool sink_fails = false) {
    std::string bytes;
    encoding_output_buf buf(collecting(bytes, sink_fails), encoder, options);
    std::wostream out(&buf);
    out << text << std::flush;
    return {bytes, out.good()};
}

constexpr encoding_options lf{/*crlf=*/false};
constexpr encoding_options crlf{/*crlf=*/true};

TEST(encoding_output_buf, writes_utf8_with_pairs_across_every_buffer_boundary) {
    const utf8_codecvt utf8;
    // The buffer holds 4,096 characters: shift an emoji (a pair where
    // wchar_t has 16 bits) over each position around that boundary.
    for (std::size_t pad = 4090; pad <= 4100; ++pad) {
        const std::wstring text = std::wstring(pad, L'a') + L"😀가\n" + std::wstring(5000, L'b');
        const written w = write_through(text, utf8, lf);
        EXPECT_EQ(w.bytes, std::string(pad, 'a') + "😀가\n" + std::string(5000, 'b')) << pad;
    }
}

TEST(encoding_output_buf, writes_cp949_with_crlf_line_ends) {
    const cp949_codecvt cp949;
    const written w = write_through(L"궁수: A\n\n점수 : 540\n", cp949, crlf);
    EXPECT_EQ(w.bytes, "\xB1\xC3\xBC\xF6: A\r\n\r\n\xC1\xA1\xBC\xF6 : 540\r\n");
}

TEST(encoding_output_buf, puts_the_substitute_for_what_the_code_page_lacks) {
    const cp949_codecvt cp949;
    const written w = write_through(L"별😀빛\n\u00E9", cp949, crlf);
    // One '?' for the whole pair, and the text after it is intact.
    EXPECT_EQ(w.bytes, "\xBA\xB0?\xBA\xFB\r\n?");
}

// The Windows console writes through a UTF-16LE encoder: every form it
// puts (line ends, substitutes, visible controls) is UTF-16 too.
std::string utf16le(const std::u16string& units) {
    std::string bytes;
    for (const char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

TEST(encoding_output_buf, composes_decomposed_hangul_for_cp949_across_buffer_boundaries) {
    const cp949_codecvt cp949;
    // 치킨 as jamo, shifted over the 4,096-character buffer's end, so that
    // a vowel or final arrives after the buffer was sent on.
    const std::wstring jamo = L"\u110E\u1175\u110F\u1175\u11AB";
    for (std::size_t pad = 4088; pad <= 4096; ++pad) {
        std::string bytes;
        encoding_options options;
        options.compose = true;
        encoding_output_buf buf(collecting(bytes), cp949, options);
        std::wostream out(&buf);
        out << std::wstring(pad, L'a') << jamo << L'\n' << std::flush;
        EXPECT_EQ(bytes, std::string(pad, 'a') + "\xC4\xA1\xC5\xB2\n") << pad;
    }
    // Without the option jamo are what CP949 lacks.
    EXPECT_EQ(write_through(jamo, cp949, lf).bytes, "?????");
}

TEST(encoding_output_buf, writes_utf16_forms_for_a_console) {
    const utf16_codecvt utf16{/*big_endian=*/false};
    std::wstring text = L"가😀\n\x1b";
    if (sizeof(wchar_t) == 2) text += static_cast<wchar_t>(0xD800);  // a lone high half
    text += L"z";
    const std::u16string lone = sizeof(wchar_t) == 2 ? u"?" : u"";
    EXPECT_EQ(write_through(text, utf16, {/*crlf=*/true, /*visible_controls=*/true}).bytes,
              utf16le(u"가😀\r\n^[" + lone + u"z"));
}

// For a terminal the buffer writes text_look's visible forms, the same
// whichever buffer boundary falls inside a cluster.
TEST(encoding_output_buf, writes_a_terminals_look_across_every_buffer_boundary) {
    const utf8_codecvt utf8;
    const std::wstring names = L" \u0301X \u0E33 \u202Eabc \u1112\u1161\u11AB e\u0301\x1b\n";
    for (std::size_t pad = 4088; pad <= 4100; ++pad) {
        const std::wstring text = std::wstring(pad, L'a') + names;
        const std::string bytes =
            write_through(text, utf8, {/*crlf=*/false, /*visible_controls=*/true}).bytes;
        EXPECT_EQ(bytes, std::string(pad, 'a') +
                             " <U+0301>X <U+0E33> <U+202E>abc \xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab "
                             "e\xcc\x81^[\n")
            << pad;
        EXPECT_EQ(bytes, utf8_from_wide(shown_at_terminal(text))) << pad;
    }
}

TEST(encoding_output_buf, a_failed_write_fails_the_stream) {
    const utf8_codecvt utf8;
    EXPECT_TRUE(write_through(L"가", utf8, lf).stream_good);
    EXPECT_FALSE(write_through(L"가", utf8, lf, /*sink_fails=*/true).stream_good);
}

TEST(can_encode, tells_what_an_encoding_holds) {
    const cp949_codecvt cp949;
    const utf8_codecvt utf8;
    EXPECT_TRUE(can_encode(cp949, L"궁수 똠 漢 A"));
    EXPECT_FALSE(can_encode(cp949, L"별😀"));
    EXPECT_FALSE(can_encode(cp949, L"caf\u00E9"));
    EXPECT_TRUE(can_encode(utf8, L"별😀caf\u00E9"));
}

}  // namespace
