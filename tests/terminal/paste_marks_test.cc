#include "terminal/paste_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows `bytes` as they arrive in the pieces cut at `cuts`, keeping what
// is not settled for the next piece, as the reading after roster entry does.
bool in_paste_after(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    bool in_paste = false;
    std::string unsettled;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        unsettled += bytes.substr(from, cut - from);
        from = cut;
        unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    }
    unsettled += bytes.substr(from);
    unsettled.erase(0, follow_paste_marks(unsettled, in_paste));
    return in_paste;
}

// Marks cut anywhere by two reads are the same marks; what only looks like
// the start of one (a lone Esc, ESC [ 20 inside a paste) is not.
TEST(paste_marks, are_followed_the_same_wherever_reads_cut_them) {
    struct mark_case {
        const char* what;
        std::string bytes;
        bool in_paste;
    };
    const std::vector<mark_case> cases = {
        {"a whole paste", "a\x1b[200~b\x1b[201~c", false},
        {"a paste going on", "\x1b[200~b\x1b[201", true},
        {"an end mark outside a paste does nothing", "\x1b[201~a", false},
        {"a start mark inside a paste does nothing", "\x1b[200~\x1b[200~a\x1b[201~", false},
        {"a lone Esc and a cut-off mark in a paste", "\x1b\x1b[200~\x1b[20\x1b[201~y\x1b[200~",
         true},
    };
    for (const mark_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i <= c.bytes.size(); ++i)
            for (std::size_t j = i; j <= c.bytes.size(); ++j)
                ASSERT_EQ(in_paste_after(c.bytes, {i, j}), c.in_paste)
                    << "cut at " << i << ", " << j;
    }
}

TEST(paste_marks, leave_unsettled_only_what_may_begin_a_mark) {
    bool in_paste = false;
    EXPECT_EQ(follow_paste_marks("ab\x1b[2", in_paste), 2u);
    EXPECT_EQ(follow_paste_marks("ab\x1b[3", in_paste), 5u);
    EXPECT_EQ(follow_paste_marks("ab\x1b[200~cd\x1b[201", in_paste), 10u);
    EXPECT_TRUE(in_paste);
}

}  // namespace
