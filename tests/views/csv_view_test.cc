/*
 * Checks the CSV output from a single field up to the bytes of the file. Fields are quoted and
 * marked first, rows are built from a plan, and the file writer then turns the text into UTF-8
 * with a leading byte order mark and CRLF line ends. The streaming versions are held against the
 * ones that build everything at once.
 */
#include "views/csv_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/plan_period.h"
#include "text/unicode.h"

namespace {

struct field_case {
    const wchar_t* name;
    const wchar_t* field;
};

TEST(csv_field, quotes_by_rfc_4180_and_never_starts_a_formula) {
    const std::vector<field_case> cases = {
        {L"활쟁이", L"활쟁이"}, {L"a,b", L"\"a,b\""},    {L"\"q\"", L"\"\"\"q\"\"\""},
        {L"=1+1", L"'=1+1"},    {L"+x", L"'+x"},         {L"-1", L"'-1"},
        {L"@x", L"'@x"},        {L"=a,b", L"\"'=a,b\""},  // the mark goes inside the quotes
        {L"a=b", L"a=b"},                                 // only a leading sign runs as a formula
        {L"'=", L"'="},
    };
    for (const field_case& c : cases) EXPECT_EQ(csv_field(c.name), c.field) << c.name;
}

TEST(csv_file_bytes, is_utf8_with_a_mark_and_crlf) {
    EXPECT_EQ(csv_file_bytes(L"가,a\nb\n"), "\xEF\xBB\xBF\xEA\xB0\x80,a\r\nb\r\n");
}

// The file's bytes made as they go, against the whole text converted at
// once: a long name past the buffers, with quotes, commas and line breaks,
// and every place a piece can end (inside a UTF-16 pair too).
TEST(csv_file_writer, writes_the_bytes_of_the_whole_text_a_buffer_at_a_time) {
    std::wstring text = L"가,\"q\"\n";
    // Comes to more than 260,000 bytes of UTF-8, with line breaks among characters of one, three
    // and four bytes.
    for (int i = 0; i < 40000; ++i) text += i % 7 == 0 ? L"\"a,\n" : L"한\U0001F600";
    // The reference result, converted in one go. Going byte by byte is sound because a line feed's
    // value does not occur inside a longer UTF-8 sequence.
    const auto whole = [](std::wstring_view all) {
        std::string bytes = "\xEF\xBB\xBF";
        for (const char c : utf8_from_wide(all)) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        return bytes;
    };
    std::vector<std::size_t> writes;
    std::string written;
    csv_file_writer file([&](std::string_view bytes) {
        writes.push_back(bytes.size());
        written += bytes;
        return true;
    });
    file(text);
    EXPECT_TRUE(file.finish());
    EXPECT_EQ(written, whole(text));
    EXPECT_GT(writes.size(), 2u);  // never the whole file at once
    EXPECT_EQ(csv_file_bytes(text), whole(text));

    const std::wstring short_text = L"a\U0001F600b\n\xD800";
    // The cuts at 0 and at the full size make one of the two pieces empty, which must change
    // nothing.
    for (std::size_t cut = 0; cut <= short_text.size(); ++cut) {
        std::string pieces;
        csv_file_writer two([&](std::string_view bytes) {
            pieces += bytes;
            return true;
        });
        two(std::wstring_view(short_text).substr(0, cut));
        two(std::wstring_view(short_text).substr(cut));
        // Bytes may be held back until finish, so it comes before the comparison.
        two.finish();
        EXPECT_EQ(pieces, whole(short_text)) << cut;
    }
}

TEST(csv_file_writer, stops_writing_after_a_write_fails) {
    int writes = 0;
    csv_file_writer file([&](std::string_view) {
        ++writes;
        return false;
    });
    file(std::wstring(200000, L'a'));
    file(L"b");
    EXPECT_FALSE(file.finish());
    // The refusal is remembered: neither the rest of the long text, nor b, nor finish tries to
    // write again.
    EXPECT_EQ(writes, 1);
}

TEST(write_csv_text, writes_the_text_whole_and_tells_each_slot) {
    const roster names{{{L"=a,\"b\""}, {L"전사1"}, {}, {}, {}, {}}};
    const period_plan period = plan_period(names, 2);
    std::wstring text;
    std::vector<std::wstring_view> told;
    write_csv_text(
        period, [&](std::wstring_view piece) { text += piece; },
        [&](std::wstring_view name) { told.push_back(name); });
    EXPECT_EQ(text, csv_text(period));
    std::vector<std::wstring_view> slots;
    for (const day_plan& day : period.days)
        slots.insert(slots.end(), day.slots.begin(), day.slots.end());
    // The callback gets names as they were entered, without quotes or apostrophe, day by day in
    // slot order.
    EXPECT_EQ(told, slots);
    // Both rules on one name: an apostrophe goes before the equals sign, the inner quotes are
    // doubled, and quotes go round the whole.
    EXPECT_NE(text.find(L",\"'=a,\"\"b\"\"\","), std::wstring::npos);
}

TEST(csv_text, has_a_header_and_a_row_per_day_with_plain_totals) {
    const roster names{{{L"A,1"}, {}, {}, {}, {}, {}}};
    const std::wstring text = csv_text(plan_period(names, 1));
    const std::wstring header =
        L"날짜,일차,레범몬300,콤보100,일일보스,스타포스300,몬파1,룬1,엘몹3,멀티킬100,아케인300,"
        L"점수,총점\n";
    // Stops the test on failure, because the next check cuts the text at the header's length.
    ASSERT_EQ(text.substr(0, header.size()), header);
    // Slots without an entry show a class name. The only entry lands in the ninth and is quoted
    // for its comma.
    EXPECT_EQ(text.substr(header.size(), text.find(L'\n', header.size()) + 1 - header.size()),
              L"11월7일,1,해적,전사,법사,궁수,도적,해적,전사,법사,\"A,1\",550,550\n");
    // Fourteen rows, and a total past a thousand without a separator.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 15);
    // The last column runs on: 550 from the first day and 550 more make 1100.
    EXPECT_NE(text.find(L",550,1100\n"), std::wstring::npos);
}

}  // namespace
