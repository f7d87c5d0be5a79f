// The line being typed and the cursor in it: the editing step of the line
// editor, one function per action, with no terminal in sight.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class line_buffer {
public:
    // Where no change is pending: the screen shows the whole text.
    static constexpr std::size_t no_change = std::string::npos;

    void clear();

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    bool empty() const { return text_.empty(); }

    void insert(char32_t c);
    void backspace();
    void delete_forward();
    void left();
    void right();
    void home();
    void end();
    void erase_to_start();
    void erase_to_end();
    void erase_word();

    // The first index whose character the screen may no longer show (an
    // edit may join a character to the cluster before it), or
    // no_change; then forgets it, as the caller draws from there.
    std::size_t take_changed_from();
    // The screen must be drawn again from index `from`.
    void changed_from(std::size_t from);

    // The code points the cluster searches have stepped over since clear():
    // an edit steps over the clusters it touches, never the rest of the line.
    std::size_t steps() const { return steps_; }

private:
    void erase(std::size_t from, std::size_t to);
    // The start of the cluster that holds text_[i], and the end of the one
    // that starts at `from`, from the marks below.
    std::size_t start_holding(std::size_t i);
    std::size_t end_from(std::size_t from);
    // text_[at, at + added) is new, and what was before and after it is as
    // it was: marks the clusters again from the one before it, until they
    // agree with the old marks.
    void mark_clusters(std::size_t at, std::size_t added);

    std::u32string text_;
    std::vector<bool> starts_;  // starts_[i]: a cluster starts at text_[i]
    std::size_t steps_ = 0;
    std::size_t cursor_ = 0;
    std::size_t changed_from_ = no_change;
};
