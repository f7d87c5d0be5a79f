// A wide stream buffer for tests that hands out its text in given pieces,
// as a pipe or a terminal does, and can fail part way.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

class piece_buf : public std::wstreambuf {
public:
    // Each read exposes the next piece. With `fault_at`, the read that would
    // reach that many characters throws instead, as a decoder does at bytes
    // that are not text. `on_read` runs before each read of a new piece.
    explicit piece_buf(std::vector<std::wstring> pieces, std::size_t fault_at = npos)
        : pieces_(std::move(pieces)), fault_at_(fault_at) {}

    // The text in pieces of `size` characters.
    static std::vector<std::wstring> split(const std::wstring& text, std::size_t size) {
        std::vector<std::wstring> pieces;
        for (std::size_t i = 0; i < text.size(); i += size) pieces.push_back(text.substr(i, size));
        return pieces;
    }

    std::function<void()> on_read = [] {};
    static constexpr std::size_t npos = std::wstring::npos;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        while (next_ < pieces_.size() && pieces_[next_].empty()) ++next_;
        if (next_ == pieces_.size()) return traits_type::eof();
        on_read();
        if (fault_at_ != npos && handed_out_ + pieces_[next_].size() > fault_at_)
            throw std::runtime_error("not text");
        std::wstring& piece = pieces_[next_++];
        handed_out_ += piece.size();
        setg(piece.data(), piece.data(), piece.data() + piece.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::wstring> pieces_;
    std::size_t next_ = 0;
    std::size_t handed_out_ = 0;
    std::size_t fault_at_;
};
