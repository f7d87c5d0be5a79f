// One line of a message, written through a buffer of fixed size: the
// -posix and -win32 files tell this way what they tell where memory may
// have run out, so nothing is allocated.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

template <typename Write>
class fixed_line {
public:
    // The most bytes one character takes (UTF-8's four).
    static constexpr std::size_t most_per_character = 4;

    // `write(bytes, count)` takes each full buffer; `line_end` (at most a
    // few bytes) ends the line.
    fixed_line(Write write, std::string_view line_end) : write_(write), line_end_(line_end) {}

    // Where the next character's bytes go, at most most_per_character of
    // them; added() says how many were put there. The line end always
    // keeps its place after them.
    char* room() {
        if (used_ + most_per_character + line_end_.size() > sizeof bytes_) {
            write_(bytes_, used_);
            used_ = 0;
        }
        return bytes_ + used_;
    }
    void added(std::size_t count) { used_ += count; }

    // Writes what is left, with the line end.
    void end() {
        std::memcpy(bytes_ + used_, line_end_.data(), line_end_.size());
        write_(bytes_, used_ + line_end_.size());
        used_ = 0;
    }

private:
    Write write_;
    std::string_view line_end_;
    std::size_t used_ = 0;
    char bytes_[1024];  // last: a write past it leaves the object
};
