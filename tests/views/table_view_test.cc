#include "views/table_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/plan_period.h"
#include "text/text_look.h"

namespace {

std::vector<std::wstring> table_lines(const period_plan& period, int columns) {
    std::wostringstream out;
    print_table(out, period, columns);
    std::wistringstream lines(out.str());
    std::vector<std::wstring> all;
    for (std::wstring line; std::getline(lines, line);) all.push_back(line);
    // The table starts on a row of its own.
    EXPECT_EQ(all.at(0), L"");
    all.erase(all.begin());
    return all;
}

int widest(const std::vector<std::wstring>& lines, std::size_t count) {
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) width = std::max(width, display_width(lines[i]));
    return width;
}

// Long Hangul names: at 80 columns some must be shortened.
const roster long_names{{{L"가나다라마바사아자차카타파하"},
                         {L"도적긴이름도적긴이름도적"},
                         {L"해적"},
                         {L"전사의이름은길어서잘린다", L"짧은이"},
                         {L"긴법사이름긴법사이름긴법사"},
                         {}}};

TEST(print_table, fits_the_width_and_lists_each_shortened_name) {
    const period_plan period = plan_period(long_names, 6);
    for (const int columns : {one_block_table_width(), 80, 100}) {
        const std::vector<std::wstring> lines = table_lines(period, columns);
        // Heading, nine missions, scores, total; then the list.
        ASSERT_GT(lines.size(), 12u) << columns;
        EXPECT_LE(widest(lines, 11), columns);
        EXPECT_EQ(lines[12], L"줄여 쓴 이름:");
        std::vector<std::wstring> listed;
        for (std::size_t i = 13; i < lines.size(); ++i) {
            const std::wstring& line = lines[i];
            const std::size_t equals = line.find(L" = ");
            ASSERT_NE(equals, std::wstring::npos) << line;
            const std::wstring full = line.substr(equals + 3);
            // Each name once, with every form it takes in the table.
            EXPECT_EQ(std::count(listed.begin(), listed.end(), full), 0) << line;
            listed.push_back(full);
            std::wistringstream forms(line.substr(2, equals - 2));
            for (std::wstring shown; std::getline(forms, shown, L',');) {
                if (shown.front() == L' ') shown.erase(0, 1);
                // The name's start and an ellipsis, and it shows in the table.
                EXPECT_EQ(shown.back(), L'…');
                EXPECT_EQ(full.rfind(shown.substr(0, shown.size() - 1), 0), 0u) << line;
                const bool in_table = std::any_of(
                    lines.begin() + 1, lines.begin() + 10,
                    [&](const std::wstring& row) { return row.find(shown) != std::wstring::npos; });
                EXPECT_TRUE(in_table) << line;
            }
        }
        EXPECT_EQ(lines[1].rfind(L"레범몬300", 0), 0u);
    }
}

TEST(print_table, shortens_nothing_when_the_names_fit) {
    const period_plan period = plan_period(long_names, 6);
    const std::vector<std::wstring> lines = table_lines(period, 200);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_GT(widest(lines, 11), 80);  // the room is used, not a fixed 80
    EXPECT_EQ(lines[11].rfind(L"총점 : ", 0), 0u);
    for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(lines[i].find(L'…'), std::wstring::npos);
}

// Narrower than all the columns side by side: blocks of columns one under
// the other, each with the row labels, in the order of the days, each
// within the width; below the narrowest block, a column to a block, down
// to 16 columns, where a column's heading reaches over the labels' column
// and its cells still show a syllable of each name.
TEST(print_table, narrower_than_its_columns_comes_in_blocks) {
    const period_plan period = plan_period(long_names, 6);
    const std::vector<std::wstring> headings{L"7·12·17일", L"8·13·18일", L"9·14·19일",
                                             L"10·15·20일", L"11·16일"};
    for (const int columns :
         {narrowest_table_width(), 20, 21, 22, 30, 40, 50, one_block_table_width() - 1}) {
        const std::vector<std::wstring> lines = table_lines(period, columns);
        std::vector<std::wstring> seen_headings;
        std::vector<std::size_t> block_starts;
        std::size_t at = 0;
        // Blocks: a heading row, nine missions, the scores; a blank line between.
        while (at < lines.size() && lines[at].rfind(L"총점 : ", 0) != 0) {
            if (!block_starts.empty()) {
                ASSERT_EQ(lines[at], L"") << columns;
                ++at;
            }
            block_starts.push_back(at);
            ASSERT_LE(at + 11, lines.size()) << columns;
            std::wistringstream heading(lines[at]);
            for (std::wstring days; heading >> days;) seen_headings.push_back(days);
            EXPECT_EQ(lines[at + 1].rfind(L"레범몬300", 0), 0u) << columns;
            EXPECT_EQ(lines[at + 10].rfind(L"점수", 0), 0u) << columns;
            for (std::size_t i = at; i < at + 11; ++i) {
                EXPECT_LE(display_width(lines[i]), columns) << lines[i];
                EXPECT_EQ(lines[i].find(L"  …"), std::wstring::npos) << lines[i];
            }
            at += 11;
        }
        EXPECT_EQ(seen_headings, headings) << columns;
        EXPECT_GT(block_starts.size(), 1u) << columns;
        if (columns == 20) {
            EXPECT_EQ(block_starts.size(), headings.size());
        }
        // The total once, then the shortened names, listed once below it all.
        ASSERT_LT(at + 1, lines.size()) << columns;
        EXPECT_EQ(lines[at + 1], L"줄여 쓴 이름:") << columns;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), L"줄여 쓴 이름:"), 1) << columns;
    }
}

}  // namespace
