#include "core/plan_day.h"

std::size_t slot_group(int day, std::size_t slot) {
    return (static_cast<std::size_t>(day) + slot) % rotating_groups;
}

namespace {

// How far into each group's list today's plan has taken names. The plan
// only ever consumes names from the front of a list, so cursors replace a
// copy of the roster and a day costs the same whatever the roster's size.
using cursors = std::array<std::size_t, job_group_count>;

// The lists the planner reads: the roster's, and perhaps one more name at
// the end of one of them, read where it is.
class lists {
public:
    explicit lists(const roster& names) : names_(names) {}
    explicit lists(const roster_with_one_more& more)
        : names_(more.names), extra_group_(more.group), extra_(more.name) {}

    std::size_t size(std::size_t group) const {
        return names_[group].size() + (group == extra_group_ ? 1 : 0);
    }
    std::wstring_view at(std::size_t group, std::size_t i) const {
        return i < names_[group].size() ? names_[group][i] : extra_;
    }

private:
    const roster& names_;
    std::size_t extra_group_ = job_group_count;  // none
    std::wstring_view extra_;
};

bool take_front(const lists& names, cursors& taken, std::size_t group, std::wstring_view& slot) {
    if (taken[group] >= names.size(group)) return false;
    slot = names.at(group, taken[group]++);
    return true;
}

// Walks the names the matching pass left, in leftover order: group 5's
// first, then 4's, ... 0's last, each group in entry order.
class leftover_list {
public:
    leftover_list(const lists& names, const cursors& taken)
        : names_(names), group_(job_group_count - 1), index_(taken[group_]), taken_(taken) {
        skip_spent_groups();
    }

    bool empty() const { return exhausted_; }

    std::wstring_view pop() {
        std::wstring_view name = names_.at(group_, index_++);
        skip_spent_groups();
        return name;
    }

private:
    void skip_spent_groups() {
        while (index_ >= names_.size(group_)) {
            if (group_ == 0) {
                exhausted_ = true;
                return;
            }
            --group_;
            index_ = taken_[group_];
        }
    }

    const lists& names_;
    std::size_t group_;
    std::size_t index_;
    const cursors& taken_;
    bool exhausted_ = false;
};

day_plan plan_lists(const lists& names, std::int32_t name_count, int day) {
    day_plan plan;
    plan.score = base_score;
    std::array<bool, mission_count> filled{};
    cursors taken{};
    std::int32_t remaining = name_count;

    // Matching pass, highest slot first. It stops while one name is still
    // unplaced: that last name goes through the leftover list instead.
    for (std::size_t k = mission_count; k-- > 0;) {
        if (remaining <= 1) break;
        const std::size_t g = slot_group(day, k);
        const bool matched =
            take_front(names, taken, g, plan.slots[k]) ||
            (takes_substitute(g) && take_front(names, taken, substitute_group, plan.slots[k]));
        if (matched) {
            filled[k] = true;
            --remaining;
            plan.points[k] = match_points;
        }
    }

    // Fill pass: leftover names first, job-group labels once they run out.
    // Leftovers beyond the free slots are simply not used today.
    leftover_list leftovers(names, taken);
    for (std::size_t k = mission_count; k-- > 0;) {
        if (filled[k]) continue;
        if (!leftovers.empty()) {
            plan.slots[k] = leftovers.pop();
            plan.points[k] = leftover_points;
        } else {
            plan.slots[k] = job_groups[slot_group(day, k)];
            plan.points[k] = placeholder_points;
        }
    }
    for (const std::int32_t points : plan.points) plan.score += points;
    return plan;
}

}  // namespace

day_plan plan_day(const roster& names, std::int32_t name_count, int day) {
    return plan_lists(lists(names), name_count, day);
}

day_plan plan_day(const roster_with_one_more& names, std::int32_t name_count, int day) {
    return plan_lists(lists(names), name_count, day);
}
