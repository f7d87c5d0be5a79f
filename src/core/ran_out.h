// What a run that ran out of memory or room tells: one answer, for the
// program and the page, to "was it one long name?".
#pragma once

#include <algorithm>
#include <cstddef>

#include "core/roster.h"
#include "messages/outcome.h"

// The lengths of names: the longest and all of them together.
struct name_weights {
    std::size_t longest = 0;
    std::size_t all = 0;

    void add(std::size_t length) {
        longest = std::max(longest, length);
        all += length;
    }
    // One name is longer than all the others together: memory that runs
    // out for what is made of the names then ran out for that name.
    bool one_outweighs_the_rest() const { return longest > all - longest; }
};

// The names of `names` weighed, with the name each group is reading: a
// name cut short by memory is one too.
name_weights weights_of(const roster& names) noexcept;

// The problem to tell for the exception being handled; call it only from
// a catch block. `names`: what the names weighed when it was thrown, or
// null before roster entry began (memory that runs out then is no name's
// doing). Memory (bad_alloc) and room (length_error: the name count, a
// group's list) that ran out are one long name's doing where one name
// outweighs the rest, else memory's and too many names'.
resource_error::problem resource_problem(const name_weights* names) noexcept;
