#include "views/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/clusters.h"

namespace {

struct shortening_case {
    const wchar_t* text;
    int width;
    const wchar_t* expected;
};

TEST(shortened, keeps_whole_clusters_within_the_width) {
    const std::vector<shortening_case> cases = {
        {L"전사삼", 6, L"전사삼"},     // fits exactly
        {L"전사삼사", 6, L"전사…"},    // 4 + 1: a third syllable would not fit
        {L"전사삼사", 7, L"전사삼…"},  // 6 + 1
        {L"abcdef", 4, L"abc…"},
        {L"가a나", 4, L"가a…"},
        {L"\u1112\u1161\u11ab\u1100\u1173\u11af", 3, L"\u1112\u1161\u11ab…"},  // NFD: whole
        {L"e\u0301e\u0301e\u0301", 2, L"e\u0301…"},  // a base keeps its mark
        {L"가나다", 1, L"…"},
        {L"a\x1b[2Jb", 4, L"a\x1b…"},  // ESC shows as ^[: two columns
    };
    for (const shortening_case& c : cases) {
        const std::wstring got = shortened(c.text, c.width);
        EXPECT_EQ(got, c.expected) << c.width;
        EXPECT_LE(shown_width(got), c.width);
    }
}

TEST(padded, pads_by_columns_not_characters) {
    EXPECT_EQ(padded(L"궁수", 6), L"궁수  ");
    EXPECT_EQ(padded(L"ab", 6), L"ab    ");
    EXPECT_EQ(padded(L"궁수궁수", 6), L"궁수궁수");
    // Measured as the console shows it: ^[ and <U+0085>.
    EXPECT_EQ(padded(L"\x1b", 4), L"\x1b  ");
    EXPECT_EQ(shown_width(L"a\u0085"), 9);
}

TEST(fitted_widths, caps_the_wide_columns_first_and_keeps_the_floors) {
    // Room for all: the natural widths.
    EXPECT_EQ(fitted_widths({4, 10, 6}, {2, 2, 2}, 20), (std::vector<int>{4, 10, 6}));
    // 16 columns: the widest give way to a common cap of 6.
    EXPECT_EQ(fitted_widths({4, 10, 6}, {2, 2, 2}, 16), (std::vector<int>{4, 6, 6}));
    // A floor above the cap holds; the others share what is left (cap 3).
    EXPECT_EQ(fitted_widths({4, 10, 9}, {2, 2, 9}, 15), (std::vector<int>{3, 3, 9}));
    // Too little room even for the floors: the floors.
    EXPECT_EQ(fitted_widths({4, 10, 6}, {3, 3, 3}, 5), (std::vector<int>{3, 3, 3}));
}

TEST(days_text, joins_days_with_a_middle_dot) {
    EXPECT_EQ(days_text({7, 12, 17}), L"7·12·17일");
    EXPECT_EQ(days_text({11}), L"11일");
}

}  // namespace
