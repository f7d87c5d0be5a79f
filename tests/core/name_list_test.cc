/*
 * Holds a name_list to what a vector of separate strings would do, though names can also be built
 * inside it piece by piece. One test feeds the same random names to a vector and to the list and
 * compares the two; the others use short literal lists. Equality has a test of its own and then
 * serves as the yardstick for copies and for names built in place.
 */
#include "core/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::wstring random_name(std::mt19937& rng) {
    static const wchar_t letters[] = L"a0가힣\0\u3000";  // NUL and blanks may come in too
    std::wstring name;
    // About one name in fifty gets 3000 characters and the rest get 0 to 7, so long and empty
    // names stand side by side.
    const int length = rng() % 50 == 0 ? 3000 : static_cast<int>(rng() % 8);  // empty too
    // The index stays below 6, so the literal's own terminating NUL is not picked, only the NUL
    // written inside it.
    for (int i = 0; i < length; ++i) name += letters[rng() % 6];
    if (rng() % 1000 == 0) name += L"\U0001F600";
    return name;
}

TEST(name_list, keeps_every_name_in_entry_order_while_it_grows) {
    std::mt19937 rng(11);
    name_list list;
    std::vector<std::wstring> entered;
    for (int i = 0; i < 60000; ++i) {
        entered.push_back(random_name(rng));
        list.push_back(entered.back());
        if (i % 9973 == 0) {  // earlier names survive the list's growth
            ASSERT_EQ(list.size(), entered.size());
            ASSERT_EQ(list[0], entered[0]);
            ASSERT_EQ(list[list.size() / 2], entered[entered.size() / 2]);
        }
    }
    ASSERT_EQ(list.size(), entered.size());
    for (std::size_t i = 0; i < entered.size(); ++i) ASSERT_EQ(list[i], entered[i]) << i;
    EXPECT_TRUE(std::equal(list.begin(), list.end(), entered.begin(), entered.end()));
}

TEST(name_list, equal_only_with_the_same_names_in_the_same_order) {
    const name_list ab_c{L"ab", L"c"};
    EXPECT_EQ(ab_c, (name_list{L"ab", L"c"}));
    EXPECT_NE(ab_c, (name_list{L"a", L"bc"}));  // same characters, other names
    EXPECT_NE(ab_c, (name_list{L"c", L"ab"}));
    EXPECT_NE(ab_c, (name_list{L"ab", L"c", L""}));
    EXPECT_NE(name_list{}, (name_list{L""}));
    EXPECT_TRUE(name_list{}.empty());
    EXPECT_FALSE((name_list{L""}).empty());
}

TEST(name_list, a_copy_is_its_own) {
    name_list original{L"하나", L"둘"};
    name_list copy = original;
    copy.push_back(L"셋");
    EXPECT_EQ(original, (name_list{L"하나", L"둘"}));
    EXPECT_EQ(copy, (name_list{L"하나", L"둘", L"셋"}));

    name_list assigned;
    assigned = copy;
    // assigned was taken while copy had three names, so this fourth one must not show up in it.
    copy.push_back(L"넷");
    EXPECT_EQ(assigned.size(), 3u);
    name_list moved = std::move(copy);
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[3], L"넷");
}

TEST(name_list, builds_a_name_in_place_from_pieces) {
    name_list list{L"앞"};
    list.append_to_open_name(L"\uFEFF긴");
    list.append_to_open_name(L"이름");
    EXPECT_EQ(list.size(), 1U);  // not a name until it is closed
    EXPECT_EQ(list.open_name(), L"\uFEFF긴이름");
    // One character goes, the leading mark, and the three of 긴이름 are what the next call closes as
    // a name.
    list.remove_open_name_prefix(1);
    list.close_open_name();
    list.append_to_open_name(L"0");
    // The dropped 0 must neither become a name nor run into 뒤, which is pushed next.
    list.drop_open_name();
    list.push_back(L"뒤");
    EXPECT_EQ(list, (name_list{L"앞", L"긴이름", L"뒤"}));
    EXPECT_TRUE(list.open_name().empty());
}

}  // namespace
