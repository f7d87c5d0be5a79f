#include "views/csv_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/plan_period.h"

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

TEST(csv_text, has_a_header_and_a_row_per_day_with_plain_totals) {
    const roster names{{{L"A,1"}, {}, {}, {}, {}, {}}};
    const std::wstring text = csv_text(plan_period(names, 1));
    const std::wstring header =
        L"날짜,일차,레범몬300,콤보100,일일보스,스타포스300,몬파1,룬1,엘몹3,멀티킬100,아케인300,"
        L"점수,총점\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.substr(header.size(), text.find(L'\n', header.size()) + 1 - header.size()),
              L"11월7일,1,해적,전사,법사,궁수,도적,해적,전사,법사,\"A,1\",550,550\n");
    // Fourteen rows, and a total past a thousand without a separator.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 15);
    EXPECT_NE(text.find(L",550,1100\n"), std::wstring::npos);
}

}  // namespace
