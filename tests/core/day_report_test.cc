#include "core/day_report.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/korean_numpunct.h"

namespace {

TEST(print_day, writes_the_eleven_line_block) {
    roster names{{{L"A"}}};
    const day_plan plan = plan_day(names, 1, 7);
    std::wostringstream out;
    print_day(out, 7, plan, 550);
    EXPECT_EQ(out.str(),
              L"11월7일 (1일차)\n"
              L"레범몬300\t:해적\n"
              L"콤보100\t\t:전사\n"
              L"일일보스\t:법사\n"
              L"스타포스300\t:궁수\n"
              L"몬파1\t\t:도적\n"
              L"룬1\t\t:해적\n"
              L"엘몹3\t\t:전사\n"
              L"멀티킬100\t:법사\n"
              L"아케인300\t:A\n"
              L"점수 : 550\t총점 : 550\n");
}

TEST(print_period, empty_roster_runs_fourteen_days_with_grouped_totals) {
    std::wostringstream out;
    // The report must take its numbers' look from the stream, not hard-code it.
    out.imbue(std::locale(out.getloc(), new korean_numpunct));
    const roster names;
    EXPECT_EQ(print_period(out, plan_period(names, 0)), period_days * lowest_day_score);

    std::wistringstream lines(out.str());
    std::wstring line;
    std::vector<std::wstring> all;
    while (std::getline(lines, line)) all.push_back(line);
    ASSERT_EQ(all.size(), 14u * 11u);
    EXPECT_EQ(all[0], L"11월7일 (1일차)");
    EXPECT_EQ(all[10], L"점수 : 540\t총점 : 540");
    EXPECT_EQ(all[21], L"점수 : 540\t총점 : 1,080");
    EXPECT_EQ(all[13 * 11], L"11월20일 (14일차)");
    EXPECT_EQ(all[13 * 11 + 10], L"점수 : 540\t총점 : 7,560");
    // Equal d mod 5 prints equal mission lines: days 10, 15 and 20.
    for (std::size_t i = 1; i <= 9; ++i) {
        EXPECT_EQ(all[3 * 11 + i], all[8 * 11 + i]);
        EXPECT_EQ(all[3 * 11 + i], all[13 * 11 + i]);
    }
}

// The names the report tells are the slots it wrote, every day's in order:
// what the note on names the output cannot show is made of.
TEST(print_period, tells_each_slot_it_writes) {
    const roster names{{{L"활1", L"활2"}, {L"전사"}, {}, {L"도적"}, {}, {L"제논"}}};
    const period_plan period = plan_period(names, 5);
    std::wostringstream out;
    std::vector<std::wstring_view> told;
    print_period(out, period, [&](std::wstring_view name) { told.push_back(name); });
    std::vector<std::wstring_view> slots;
    for (const day_plan& day : period.days)
        slots.insert(slots.end(), day.slots.begin(), day.slots.end());
    EXPECT_EQ(told, slots);
    for (const std::wstring_view name : told)
        EXPECT_NE(out.str().find(L":" + std::wstring(name) + L"\n"), std::wstring::npos)
            << std::wstring(name);
}

}  // namespace
