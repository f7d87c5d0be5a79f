// The line being typed and the cursor in it: the editing step of the line
// editor, one function per action, with no terminal in sight.
#pragma once

#include <cstddef>
#include <string>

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

private:
    void erase(std::size_t from, std::size_t to);

    std::u32string text_;
    std::size_t cursor_ = 0;
    std::size_t changed_from_ = no_change;
};
