#include "views/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
