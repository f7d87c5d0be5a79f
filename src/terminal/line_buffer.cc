#include "terminal/line_buffer.h"

#include <algorithm>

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
    changed_from(cursor_);
    ++cursor_;
}

void line_buffer::backspace() {
    if (cursor_ > 0) erase(cursor_ - 1, cursor_);
}

void line_buffer::delete_forward() { erase(cursor_, std::min(cursor_ + 1, text_.size())); }

void line_buffer::left() {
    if (cursor_ > 0) --cursor_;
}

void line_buffer::right() {
    if (cursor_ < text_.size()) ++cursor_;
}

void line_buffer::home() { cursor_ = 0; }

void line_buffer::end() { cursor_ = text_.size(); }

void line_buffer::erase_to_start() { erase(0, cursor_); }

void line_buffer::erase_to_end() { erase(cursor_, text_.size()); }

void line_buffer::erase_word() {
    std::size_t from = cursor_;
    while (from > 0 && separates(text_[from - 1])) --from;
    while (from > 0 && !separates(text_[from - 1])) --from;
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
    changed_from(from);
    cursor_ = from;
}
