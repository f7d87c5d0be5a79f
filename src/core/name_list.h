// One job group's names in entry order, stored compactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "core/growing_array.h"

// A list of names read as views. All the characters sit back to back in
// one buffer, with one 32-bit end offset per name: a name costs its
// characters and four bytes, not a string object and a heap block each,
// which is what lets rosters of millions of short names fit in a small
// multiple of their input. A view stays valid until the list changes.
class name_list {
public:
    using value_type = std::wstring_view;
    using size_type = std::size_t;

    // Reads the names in order, for range-for and the standard algorithms.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::wstring_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::wstring_view;

        const_iterator() = default;
        const_iterator(const name_list* list, std::size_t index) : list_(list), index_(index) {}

        std::wstring_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) {
            return !(a == b);
        }

    private:
        const name_list* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;

    name_list() = default;
    name_list(std::initializer_list<std::wstring_view> names);

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.size() == 0; }

    std::wstring_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return {chars_.data() + begin, ends_[i] - begin};
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Throws std::length_error when one list would hold more characters
    // than its offsets can count (about four thousand million). No name
    // may be open.
    void push_back(std::wstring_view name);

    // A name can also be built in place from pieces, so that a long one is
    // never held twice: it stays open, past the list's names, until it is
    // closed (then it is the last name) or dropped.
    void append_to_open_name(std::wstring_view piece);  // throws as push_back
    std::wstring_view open_name() const {
        const std::size_t begin = closed_size();
        return {chars_.data() + begin, chars_.size() - begin};
    }
    void remove_open_name_prefix(std::size_t count);
    void close_open_name();
    void drop_open_name();

    friend bool operator==(const name_list& a, const name_list& b) {
        return a.ends_ == b.ends_ && a.chars_ == b.chars_;  // an open name too
    }
    friend bool operator!=(const name_list& a, const name_list& b) { return !(a == b); }

private:
    std::size_t closed_size() const { return ends_.size() == 0 ? 0 : ends_[ends_.size() - 1]; }

    growing_array<wchar_t> chars_;
    growing_array<std::uint32_t> ends_;
};
