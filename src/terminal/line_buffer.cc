#include "terminal/line_buffer.h"

#include <algorithm>

#include "text/clusters.h"
#include "text/name_ctype.h"

namespace {

bool separates(char32_t c) { return is_name_separator(static_cast<wchar_t>(c)); }

}  // namespace

void line_buffer::clear() {
    text_.clear();
    starts_.clear();
    cursor_ = 0;
    changed_from_ = no_change;
    steps_ = 0;
}

std::size_t line_buffer::start_holding(std::size_t i) {
    while (i > 0 && !starts_[i]) {
        --i;
        ++steps_;
    }
    return i;
}

std::size_t line_buffer::end_from(std::size_t from) {
    std::size_t i = from + 1;
    for (; i < text_.size() && !starts_[i]; ++i) ++steps_;
    return i;
}

// Where a cluster starts depends only on the text up to there, so the marks
// before `at` hold, and once the new walk and an old mark after the new
// text agree on a start, the rest is as it was.
void line_buffer::mark_clusters(std::size_t at, std::size_t added) {
    if (text_.empty()) return;
    const std::size_t from = at > 0 ? start_holding(at - 1) : 0;
    starts_[from] = true;
    cluster_walk walk;
    for (std::size_t i = from + 1; i < text_.size(); ++i) {
        ++steps_;
        const bool starts = walk.breaks(text_[i - 1], text_[i]);
        if (starts && i >= at + added && starts_[i]) break;
        starts_[i] = starts;
    }
}

void line_buffer::insert(char32_t c) {
    text_.insert(cursor_, 1, c);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(cursor_), true);
    mark_clusters(cursor_, 1);
    // What follows may join it (a vowel jamo after a leading one, a mark
    // after its base): the cursor goes after the cluster it is now in.
    const std::size_t start = start_holding(cursor_);
    changed_from(start);
    cursor_ = end_from(start);
}

// Moves and erasures go a whole cluster at a time, so the cursor is always
// between two clusters, where the screen can show it.
void line_buffer::backspace() {
    if (cursor_ > 0) erase(start_holding(cursor_ - 1), cursor_);
}

void line_buffer::delete_forward() {
    if (cursor_ < text_.size()) erase(cursor_, end_from(cursor_));
}

void line_buffer::left() {
    if (cursor_ > 0) cursor_ = start_holding(cursor_ - 1);
}

void line_buffer::right() {
    if (cursor_ < text_.size()) cursor_ = end_from(cursor_);
}

void line_buffer::home() { cursor_ = 0; }

void line_buffer::end() { cursor_ = text_.size(); }

void line_buffer::erase_to_start() { erase(0, cursor_); }

void line_buffer::erase_to_end() { erase(cursor_, text_.size()); }

void line_buffer::erase_word() {
    std::size_t from = cursor_;
    while (from > 0 && separates(text_[from - 1])) --from;
    while (from > 0 && !separates(text_[from - 1])) --from;
    // A mark on a blank belongs to the blank: take whole clusters.
    if (from < cursor_) from = start_holding(from);
    erase(from, cursor_);
}

std::size_t line_buffer::take_changed_from() {
    const std::size_t from = changed_from_;
    changed_from_ = no_change;
    return from;
}

void line_buffer::changed_from(std::size_t from) { changed_from_ = std::min(changed_from_, from); }

void line_buffer::erase(std::size_t from, std::size_t to) {
    if (from >= to) return;
    text_.erase(from, to - from);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(from),
                  starts_.begin() + static_cast<std::ptrdiff_t>(to));
    mark_clusters(from, 0);
    // What was on either side may now be one cluster (ᄒ and ᅡ once the
    // X between them is gone): the one before changes too, and the cursor
    // stays out of it.
    const std::size_t start = from > 0 ? start_holding(from - 1) : 0;
    changed_from(start);
    cursor_ =
        from < text_.size() && start_holding(from) != from ? end_from(start_holding(from)) : from;
}
