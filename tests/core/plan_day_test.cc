/*
 * Checks plan_day in three ways that back each other up. A table of hand-worked rosters pins exact
 * slots and scores. Random rosters then test rules that must hold whatever the names are,
 * recomputing the score from the slots and comparing days that share a remainder by 5. A last test
 * plans a roster with one name added virtually and expects the same result as a real copy holding
 * that name. The count passed to plan_day is always taken from the roster in use, through
 * count_names.
 */
#include "core/plan_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "test_name.h"

namespace {

struct plan_case {
    // Serves both as the printed description and as the source of the test's name, so it must give
    // a different test name for each case.
    const char* what;
    // Decides which group each slot starts from: slot k belongs to group (day + k) % 5, so on day
    // 7 slot 0 is group 2 and slot 3 is group 0.
    int day;
    // Position in the list is the group number; groups left off the end are empty.
    roster names;
    std::array<std::wstring, mission_count> slots;  // slot 0 first
    // A base of 450 plus the slots' points: one leftover name and eight placeholders give 450 + 20
    // + 80 = 550.
    std::int32_t score;
};

// Duplicates count each time they are entered, so a group holding A twice gives 2, matching the
// two slots it can fill.
std::int32_t count_names(const roster& names) {
    std::size_t n = 0;
    for (const auto& group : names) n += group.size();
    return static_cast<std::int32_t>(n);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// plan_case; a failure then shows the description instead of raw bytes.
void PrintTo(const plan_case& c, std::ostream* os) { *os << c.what; }

class plan_day_cases : public ::testing::TestWithParam<plan_case> {};

TEST_P(plan_day_cases, fills_slots_and_scores) {
    const plan_case& c = GetParam();
    const day_plan plan = plan_day(c.names, count_names(c.names), c.day);
    for (std::size_t k = 0; k < mission_count; ++k) {
        // EXPECT rather than ASSERT, so one run shows every slot that differs as well as the
        // score.
        EXPECT_EQ(plan.slots[k], c.slots[k]) << "slot " << k;
    }
    EXPECT_EQ(plan.score, c.score);
}

// Groups: 0 궁수, 1 도적, 2 해적, 3 전사, 4 법사, 5 제논.
INSTANTIATE_TEST_SUITE_P(
    edge_cases, plan_day_cases,
    ::testing::Values(
        plan_case{"empty roster: all placeholders",
                  7,
                  {},
                  {L"해적", L"전사", L"법사", L"궁수", L"도적", L"해적", L"전사", L"법사", L"궁수"},
                  540},
        plan_case{"one name skips the matching pass",
                  7,
                  {{{L"A"}}},
                  {L"해적", L"전사", L"법사", L"궁수", L"도적", L"해적", L"전사", L"법사", L"A"},
                  550},
        plan_case{"matching stops at one unplaced name",
                  7,
                  {{{L"A"}, {L"T"}}},
                  {L"해적", L"전사", L"법사", L"궁수", L"도적", L"해적", L"전사", L"T", L"A"},
                  570},
        plan_case{"substitutes only for groups 1 and 2",
                  7,
                  {{{}, {}, {}, {}, {}, {L"X1", L"X2", L"X3"}}},
                  {L"해적", L"전사", L"법사", L"궁수", L"X2", L"X1", L"전사", L"법사", L"X3"},
                  590},
        plan_case{"used-up group without substitute gets a leftover",
                  7,
                  {{{L"A1", L"A2"}, {L"T1"}, {}, {L"W1", L"W2", L"W3"}, {L"M1"}, {L"X1", L"X2"}}},
                  {L"X2", L"W2", L"W3", L"A2", L"T1", L"X1", L"W1", L"M1", L"A1"},
                  710},
        plan_case{"leftovers: group 4 before group 0",
                  10,
                  {{{L"A1", L"A2", L"A3"}, {}, {}, {}, {L"M1", L"M2", L"M3"}}},
                  {L"A2", L"도적", L"해적", L"전사", L"M1", L"A1", L"A3", L"M3", L"M2"},
                  630},
        plan_case{"leftovers: group 5 first",
                  10,
                  {{{L"A1", L"A2", L"A3"}, {L"T1", L"T2"}, {L"P1", L"P2"}, {}, {}, {L"X1"}}},
                  {L"A2", L"T2", L"P2", L"전사", L"A3", L"A1", L"T1", L"P1", L"X1"},
                  680},
        plan_case{"nine names needed: the last goes through the leftovers",
                  7,
                  {{{L"A1", L"A2"}, {L"T1"}, {L"P1", L"P2"}, {L"W1", L"W2"}, {L"M1", L"M2"}}},
                  {L"P2", L"W2", L"M2", L"A2", L"T1", L"P1", L"W1", L"M1", L"A1"},
                  710},
        plan_case{
            "ten names: all matched, one dropped",
            7,
            {{{L"A1", L"A2"}, {L"T1", L"T2"}, {L"P1", L"P2"}, {L"W1", L"W2"}, {L"M1", L"M2"}}},
            {L"P2", L"W2", L"M2", L"A2", L"T1", L"P1", L"W1", L"M1", L"A1"},
            720},
        plan_case{"a duplicate name fills two slots",
                  7,
                  {{{L"A", L"A"}}},
                  {L"해적", L"전사", L"법사", L"궁수", L"도적", L"해적", L"전사", L"A", L"A"},
                  570},
        plan_case{"a name equal to a label is just a name",
                  7,
                  {{{}, {}, {}, {L"궁수"}}},
                  {L"해적", L"전사", L"법사", L"궁수", L"도적", L"해적", L"전사", L"법사", L"궁수"},
                  550}),
    [](const ::testing::TestParamInfo<plan_case>& info) { return test_name(info.param.what); });

// Random rosters with names that cannot be mistaken for group labels.
roster random_roster(std::mt19937& rng) {
    roster names;
    std::uniform_int_distribution<int> size(0, 4);
    std::uniform_int_distribution<int> pool(0, 30);  // small pool: duplicates happen
    for (auto& group : names) {
        // The first draw only picks the branch. One time in five the group gets 0, 3, 6, 9 or 12
        // names, otherwise a fresh 0 to 4, so rosters both short of and well over nine names turn
        // up.
        const int n = size(rng) == 4 ? size(rng) * 3 : size(rng);
        // The leading n is what the invariants test uses to tell a name from a placeholder; the
        // labels do not start with it.
        for (int i = 0; i < n; ++i) group.push_back(L"n" + std::to_wstring(pool(rng)));
    }
    return names;
}

TEST(plan_day_invariants, hold_on_random_rosters) {
    // A fixed seed makes a failure repeat on the same standard library; the distributions may draw
    // differently on another.
    std::mt19937 rng(20261107);
    for (int trial = 0; trial < 3000; ++trial) {
        const roster names = random_roster(rng);
        const roster before = names;
        const std::int32_t count = count_names(names);
        // Sums copies over all groups, since the same name can be drawn in more than one.
        std::map<std::wstring, int> entered;
        for (const auto& group : names)
            for (const auto& n : group) ++entered[std::wstring(n)];

        // Days 7 to 11 fill the five entries, in the order 2, 3, 4, 0, 1, and later days are
        // compared with them.
        std::array<day_plan, 5> by_residue{};
        for (int day = 7; day <= 20; ++day) {
            const day_plan plan = plan_day(names, count, day);
            int placeholders = 0;
            int matched_slots = 0;
            std::int32_t points = base_score;
            std::map<std::wstring, int> used;
            for (std::size_t k = 0; k < mission_count; ++k) {
                ASSERT_FALSE(plan.slots[k].empty());
                points += plan.points[k];
                if (plan.slots[k][0] == L'n') {
                    ++used[std::wstring(plan.slots[k])];
                    ASSERT_TRUE(plan.points[k] == match_points || plan.points[k] == leftover_points)
                        << "slot " << k;
                    if (plan.points[k] == match_points) ++matched_slots;
                } else {
                    // Modulo 5 leaves out group 5, whose label is therefore never a placeholder.
                    ASSERT_EQ(plan.slots[k], job_groups[(day + k) % 5]) << "slot " << k;
                    ASSERT_EQ(plan.points[k], placeholder_points) << "slot " << k;
                    ++placeholders;
                }
            }
            // Each slot's points add up to the day's score.
            ASSERT_EQ(points, plan.score);
            int names_used = 0;
            for (const auto& [name, times] : used) {
                // A name that was never entered reads as 0 here, so an invented name fails too.
                ASSERT_LE(times, entered[name]) << "name used too often on day " << day;
                names_used += times;
            }
            // score = base + 30*matched + 20*leftover + 10*placeholders.
            const int matched = (plan.score - base_score - placeholder_points * placeholders -
                                 leftover_points * names_used) /
                                (match_points - leftover_points);
            ASSERT_GE(plan.score, lowest_day_score);
            ASSERT_LE(plan.score, highest_day_score);
            // The division above drops any remainder, so adding the parts up again catches a score
            // that no whole number of matches explains. With 570, seven placeholders and two
            // names, matched is (570 - 450 - 70 - 40) / 10 = 1, and 450 + 30 + 20 + 70 gives 570
            // back.
            ASSERT_EQ(base_score + match_points * matched +
                          leftover_points * (names_used - matched) +
                          placeholder_points * placeholders,
                      plan.score);
            ASSERT_GE(matched, 0);
            ASSERT_LE(matched, names_used);
            // Compares two independent counts: one from the points of each slot, one worked back
            // from the total.
            ASSERT_EQ(matched_slots, matched);
            // A placeholder is used only once every name has a slot.
            if (placeholders > 0) {
                ASSERT_EQ(names_used, count);
            }

            // A reference, so that the assignment below stores the plan for later days.
            day_plan& first = by_residue[static_cast<std::size_t>(day % 5)];
            if (day >= 12) {
                // Days 12 and 17 must repeat day 7, and day 20 must repeat day 10.
                ASSERT_EQ(plan.slots, first.slots) << "day " << day;
                ASSERT_EQ(plan.score, first.score) << "day " << day;
            } else {
                first = plan;
            }
        }
        // Planning all the days must leave the roster as it was.
        ASSERT_EQ(names, before);
    }
}

TEST(plan_day_invariants, one_more_name_without_a_copy_plans_as_the_copy_does) {
    std::mt19937 rng(20261120);
    for (int trial = 0; trial < 1000; ++trial) {
        const roster names = random_roster(rng);
        // Includes the extra name, because both calls below plan for the enlarged roster.
        const std::int32_t count = count_names(names) + 1;
        for (std::size_t g = 0; g < job_group_count; ++g) {
            roster copy = names;
            // The extra name goes last in its group, and no random name can equal it, so a slot
            // holding it is unmistakable.
            copy[g].push_back(L"+");
            const roster_with_one_more more{names, g, L"+"};
            for (int day = first_day; day <= last_day; ++day) {
                const day_plan expected = plan_day(copy, count, day);
                const day_plan got = plan_day(more, count, day);
                ASSERT_EQ(got.score, expected.score) << "group " << g << ", day " << day;
                for (std::size_t k = 0; k < mission_count; ++k)
                    ASSERT_EQ(got.slots[k], expected.slots[k])
                        << "group " << g << ", day " << day << ", slot " << k;
            }
        }
    }
}

}  // namespace
