#include "core/ran_out.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <istream>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/piece_buf.h"
#include "core/read_roster.h"
#include "text/name_ctype.h"

namespace {

using problem = resource_error::problem;

// The problem told for `thrown` when the names weigh `names` (or before
// roster entry: null).
problem told(const std::function<void()>& thrown, const name_weights* names) {
    try {
        thrown();
    } catch (...) {
        return resource_problem(names);
    }
    ADD_FAILURE() << "nothing was thrown";
    return problem::unexpected;
}

name_weights weighing(std::vector<std::size_t> lengths) {
    name_weights weights;
    for (const std::size_t length : lengths) weights.add(length);
    return weights;
}

TEST(resource_problem, tells_what_ran_out_from_the_exception_and_the_names) {
    const auto memory = [] { throw std::bad_alloc(); };
    const auto room = [] { throw std::length_error("room"); };
    const auto other = [] { throw std::runtime_error("other"); };
    const auto not_std = [] { throw 7; };
    const name_weights one_long = weighing({2, 9, 3});  // 9 > 2 + 3
    const name_weights even = weighing({2, 5, 3});      // 5 is not more than 2 + 3
    const name_weights just_one = weighing({1});        // alone, it outweighs the none else
    const name_weights none;
    struct row {
        const char* what;
        std::function<void()> thrown;
        const name_weights* names;
        problem wanted;
    } rows[] = {
        {"memory before roster entry", memory, nullptr, problem::out_of_memory_at_start},
        {"room before roster entry", room, nullptr, problem::out_of_memory_at_start},
        {"memory, one name longer than the rest", memory, &one_long, problem::name_too_long},
        {"room, one name longer than the rest", room, &one_long, problem::name_too_long},
        {"memory, no name longer than the rest", memory, &even, problem::out_of_memory},
        {"room, no name longer than the rest", room, &even, problem::too_many_names},
        {"memory, one name alone", memory, &just_one, problem::name_too_long},
        {"memory, no names", memory, &none, problem::out_of_memory},
        {"anything else, even with one long name", other, &one_long, problem::unexpected},
        {"what is no std::exception", not_std, &even, problem::unexpected},
    };
    for (const row& r : rows) EXPECT_EQ(told(r.thrown, r.names), r.wanted) << r.what;
}

TEST(resource_problem, weighs_the_name_being_read_with_the_names_read) {
    roster names;
    names[0].push_back(L"abc");
    names[2].push_back(L"de");
    names[4].append_to_open_name(L"fghijk");  // cut short where memory ran out
    const name_weights weights = weights_of(names);
    EXPECT_EQ(weights.longest, 6U);
    EXPECT_EQ(weights.all, 11U);
    EXPECT_TRUE(weights.one_outweighs_the_rest());
    names[1].push_back(L"lmn");
    EXPECT_FALSE(weights_of(names).one_outweighs_the_rest());
}

// Blanks as the program's, and memory that runs out at the `at`-th search
// for a blank, as it may while a name is read.
class running_out_ctype : public name_ctype {
public:
    explicit running_out_ctype(int at) : at_(at) {}

protected:
    const char_type* do_scan_is(mask m, const char_type* lo, const char_type* hi) const override {
        if (--at_ == 0) throw std::bad_alloc();
        return name_ctype::do_scan_is(m, lo, hi);
    }

private:
    mutable int at_;
};

// What roster entry leaves when memory runs out part way: the names read
// and the one being read, which tell whether one name was why.
TEST(resource_problem, after_roster_entry_runs_out_tells_whether_one_name_was_why) {
    struct row {
        const char* what;
        std::wstring input;
        std::size_t piece;  // characters a read hands over
        int at;             // the search for a blank that runs out
        problem wanted;
    } rows[] = {
        {"in a name longer than the ones before", L"ab cd 0 " + std::wstring(400, L'x'), 10, 30,
         problem::name_too_long},
        {"among short names", L"ab cd ef gh ij kl mn op qr st uv wx yz 0 ", 100, 8,
         problem::out_of_memory},
        {"in a long name among longer ones",
         std::wstring(60, L'a') + L" " + std::wstring(60, L'b') + L" 0 " + std::wstring(400, L'x'),
         10, 20, problem::out_of_memory},
    };
    for (const row& r : rows) {
        piece_buf buffer(piece_buf::split(r.input, r.piece));
        std::wistream in(&buffer);
        in.imbue(std::locale(in.getloc(), new running_out_ctype(r.at)));
        std::wostringstream prompts;
        roster names;
        problem got = problem::unexpected;
        try {
            read_roster(names, in, prompts);
            ADD_FAILURE() << r.what << ": memory never ran out";
        } catch (...) {
            const name_weights weights = weights_of(names);
            got = resource_problem(&weights);
        }
        EXPECT_EQ(got, r.wanted) << r.what;
    }
}

}  // namespace
