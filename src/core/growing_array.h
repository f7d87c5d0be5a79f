// An array of plain values that only grows at its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Grows with std::realloc, where std::vector allocates anew and copies:
// the C library can then extend a large block where it is (glibc remaps
// its pages), so growing neither copies what is stored nor holds it twice
// for a moment, and the memory given up goes back to the system.
template <typename T>
class growing_array {
    static_assert(std::is_trivially_copyable_v<T>, "realloc moves the values as bytes");

public:
    growing_array() = default;
    growing_array(const growing_array& other) { append(other.data_, other.size_); }
    growing_array(growing_array&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    growing_array& operator=(growing_array other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~growing_array() { std::free(data_); }

    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    void append(const T* values, std::size_t count) {
        if (count == 0) return;
        if (capacity_ - size_ < count) grow(count);
        std::memcpy(data_ + size_, values, count * sizeof(T));
        size_ += count;
    }

    // Keeps the first `count` values.
    void truncate(std::size_t count) { size_ = std::min(size_, count); }

    // Removes `count` values from `from` on, moving what follows down.
    void erase(std::size_t from, std::size_t count) {
        std::memmove(data_ + from, data_ + from + count, (size_ - from - count) * sizeof(T));
        size_ -= count;
    }

    friend bool operator==(const growing_array& a, const growing_array& b) {
        return std::equal(a.data_, a.data_ + a.size_, b.data_, b.data_ + b.size_);
    }

private:
    void grow(std::size_t count) {
        constexpr std::size_t most = static_cast<std::size_t>(-1) / sizeof(T);
        if (count > most - size_) throw std::bad_alloc();
        const std::size_t doubled = capacity_ > most / 2 ? most : capacity_ * 2;
        std::size_t capacity = std::max({doubled, size_ + count, std::size_t{16}});
        void* grown = std::realloc(data_, capacity * sizeof(T));
        if (grown == nullptr && capacity > size_ + count) {
            // Near the memory's limit, the least that fits.
            capacity = size_ + count;
            grown = std::realloc(data_, capacity * sizeof(T));
        }
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
