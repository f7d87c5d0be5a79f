/*
 * Weighs a roster's names without allocating, then turns the exception being handled into a
 * problem, using those weights.
 */
#include "core/ran_out.h"

#include <new>
#include <stdexcept>
#include <string_view>

name_weights weights_of(const roster& names) noexcept {
    name_weights weights;
    for (const name_list& group : names) {
        // An open name lies past the list's end, so the loop below misses it.
        if (!group.open_name().empty()) weights.add(group.open_name().size());
        for (const std::wstring_view name : group) weights.add(name.size());
    }
    return weights;
}

resource_error::problem resource_problem(const name_weights* names) noexcept {
    using problem = resource_error::problem;
    // Lengths 5, 3 and 1 give true (5 > 4); 4 and 4 give false.
    const bool one_name = names != nullptr && names->one_outweighs_the_rest();
    try {
        // Rethrown so its type picks the branch; with no exception being handled, this would call
        // std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        if (names == nullptr) return problem::out_of_memory_at_start;
        return one_name ? problem::name_too_long : problem::out_of_memory;
    } catch (const std::length_error&) {
        if (names == nullptr) return problem::out_of_memory_at_start;
        return one_name ? problem::name_too_long : problem::too_many_names;
    } catch (...) {
        return problem::unexpected;
    }
}
