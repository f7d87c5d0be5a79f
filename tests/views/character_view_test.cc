#include "views/character_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/plan_period.h"
#include "views/advice_view.h"

namespace {

// A name entered twice is two entries: the planner hands out the first
// before the second, and each entry is shown with the slots it was given,
// not with every slot that holds the same text.
TEST(entry_slots, tells_two_entries_of_the_same_name_apart) {
    const roster names{{{L"활", L"활"}, {L"그림자"}, {}, {L"전사"}, {}, {}}};
    const period_plan period = plan_period(names, 4);
    const entry_slots slots(names, period);
    std::size_t by_text = 0;
    for (const day_plan& day : period.days)
        for (const std::wstring_view slot : day.slots) by_text += slot == L"활";
    std::size_t by_entry = 0;
    for (std::size_t i = 0; i < 2; ++i)
        for (const mission_days& m : slots.of(0, i)) by_entry += m.days.size();
    EXPECT_EQ(by_entry, by_text);  // every slot of the text goes to exactly one entry
    EXPECT_FALSE(slots.of(0, 0).empty());
    EXPECT_FALSE(slots.of(0, 1).empty());
    EXPECT_NE(slots.of(0, 0)[0].days, slots.of(0, 1)[0].days);
    // Day 7: the archer's slot (3) takes the first; the leftover the second.
    EXPECT_EQ(slots.of(0, 0)[0].mission, 8u);
    EXPECT_EQ(period.days[0].slots[8].data(), names[0][0].data());
}

TEST(print_by_character, writes_one_line_per_entry_and_the_count_without) {
    // Nine slots, ten names: the last archer is never used.
    const roster names{{{L"a1", L"a2", L"a3", L"a4", L"a5", L"a6", L"a7", L"a8", L"a9", L"신궁"},
                        {},
                        {},
                        {},
                        {},
                        {}}};
    std::wostringstream out;
    print_by_character(out, names, plan_period(names, 10));
    const std::wstring text = out.str();
    EXPECT_NE(text.find(L"\n신궁 (궁수): 미션 없음\n"), std::wstring::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'),
              12);  // a row of its own, ten entries, the count
    EXPECT_EQ(text.substr(text.rfind(L'\n', text.size() - 2) + 1),
              L"미션을 맡지 않는 캐릭터: 1명\n");
    std::vector<std::wstring_view> without;
    for_each_entry_without_missions(names, plan_period(names, 10),
                                    [&](std::size_t group, std::wstring_view name) {
                                        EXPECT_EQ(group, 0u);
                                        without.push_back(name);
                                    });
    EXPECT_EQ(without, std::vector<std::wstring_view>{L"신궁"});
}

// --by-character writes every entry's name, --advice those of the entries
// without a mission: each tells just those, in the order it wrote them.
TEST(print_by_character, and_print_advice_tell_the_names_they_write) {
    const roster names{{{L"a1", L"a2", L"a3", L"a4", L"a5", L"a6", L"a7", L"a8", L"a9", L"신궁"},
                        {L"전사"},
                        {},
                        {},
                        {},
                        {L"제논"}}};
    const period_plan period = plan_period(names, 12);
    std::vector<std::wstring_view> told;
    const auto tell = [&](std::wstring_view name) { told.push_back(name); };

    std::wostringstream by_character;
    print_by_character(by_character, names, period, tell);
    std::vector<std::wstring_view> entries;
    for (const name_list& group : names) entries.insert(entries.end(), group.begin(), group.end());
    EXPECT_EQ(told, entries);

    told.clear();
    std::wostringstream advice;
    print_advice(advice, names, 12, period, tell);
    std::vector<std::wstring_view> without;
    for_each_entry_without_missions(
        names, period, [&](std::size_t, std::wstring_view name) { without.push_back(name); });
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(told, without);
    for (const std::wstring_view name : without)
        EXPECT_NE(advice.str().find(std::wstring(name) + L" ("), std::wstring::npos)
            << std::wstring(name);
}

}  // namespace
