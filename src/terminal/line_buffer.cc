#include "terminal/line_buffer.h"

#include <algorithm>

#include "text/clusters.h"
#include "text/name_ctype.h"

namespace {

bool separates(char32_t c) { return is_name_separator(static_cast<wchar_t>(c)); }

}  // namespace

void line_buffer::clear() {
    text_.clear();
    cursor_ = 0;
    changed_from_ = no_change;
}

void line_buffer::insert(char32_t c) {
    text_.insert(cursor_, 1, c);
    // What follows may join it (a vowel jamo after a leading one, a mark
    // after its base): the cursor goes after the cluster it is now in.
    const std::size_t start = cluster_holding(text_, cursor_);
    changed_from(start);
    cursor_ = cluster_end(text_, start);
}

// Moves and erasures go a whole cluster at a time, so the cursor is always
// between two clusters, where the screen can show it.
void line_buffer::backspace() {
    if (cursor_ > 0) erase(cluster_start(text_, cursor_), cursor_);
}

void line_buffer::delete_forward() {
    if (cursor_ < text_.size()) erase(cursor_, cluster_end(text_, cursor_));
}

void line_buffer::left() {
    if (cursor_ > 0) cursor_ = cluster_start(text_, cursor_);
}

void line_buffer::right() {
    if (cursor_ < text_.size()) cursor_ = cluster_end(text_, cursor_);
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
    if (from < cursor_) from = cluster_holding(text_, from);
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
    // What was on either side may now be one cluster (ᄒ and ᅡ once the
    // X between them is gone): the one before changes too, and the cursor
    // stays out of it.
    const std::size_t start = from > 0 ? cluster_holding(text_, from - 1) : 0;
    changed_from(start);
    cursor_ = from < text_.size() && cluster_holding(text_, from) != from
                  ? cluster_end(text_, cluster_holding(text_, from))
                  : from;
}
