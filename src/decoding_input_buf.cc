/*
 * Supplies a wide stream with characters decoded from a byte source. When the get area is used up,
 * underflow alternates between decode, which converts the pending bytes, and refill, which fetches
 * more once decode makes nothing. Characters ahead of a bad byte are still delivered; the flag
 * bad_bytes_ahead_ holds the failure back until they are consumed. Once state_ leaves readable it
 * never returns, and the source is not read again.
 */
#include "decoding_input_buf.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t byte_buffer_size = std::size_t{64} * 1024;
constexpr std::size_t char_buffer_size = std::size_t{16} * 1024;

// glibc's UTF-8 converter lets through code points past U+10FFFF; neither
// those nor lone surrogates are text.
bool is_code_point(wchar_t c) {
    // With a 16-bit wchar_t a surrogate may be half of a valid pair, so single units are not
    // judged there.
    if constexpr (sizeof(wchar_t) >= 4) {
        const auto v = static_cast<std::uint32_t>(c);
        return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
    } else {
        return true;
    }
}

}  // namespace

decoding_input_buf::decoding_input_buf(byte_reader reader, const std::locale& loc,
                                       std::wostream* flush_before_read)
    : reader_(std::move(reader)),
      codecvt_(&std::use_facet<codecvt_type>(loc)),
      flush_before_read_(flush_before_read),
      bytes_(byte_buffer_size),
      chars_(char_buffer_size) {
    // Runs the imbue below and also stores loc in the base class, whose copy keeps the facet
    // behind codecvt_ alive.
    pubimbue(loc);
}

void decoding_input_buf::imbue(const std::locale& loc) {
    codecvt_ = &std::use_facet<codecvt_type>(loc);
}

std::size_t decoding_input_buf::decode() {
    if (bytes_begin_ == bytes_end_ || bad_bytes_ahead_) return 0;
    const char* from = bytes_.data() + bytes_begin_;
    const char* from_next = from;
    wchar_t* to_next = chars_.data();
    const auto result = codecvt_->in(shift_state_, from, bytes_.data() + bytes_end_, from_next,
                                     chars_.data(), chars_.data() + chars_.size(), to_next);
    bytes_begin_ += static_cast<std::size_t>(from_next - from);
    auto made = static_cast<std::size_t>(to_next - chars_.data());
    if (result == std::codecvt_base::noconv) {
        // Cannot happen for a wide/narrow converter; refuse rather than guess.
        bad_bytes_ahead_ = true;
        return 0;
    }
    // Keeps only what precedes the first invalid value: if the third of five characters is bad,
    // made becomes 2.
    for (std::size_t i = 0; i < made; ++i) {
        if (!is_code_point(chars_[i])) {
            made = i;
            bad_bytes_ahead_ = true;
            break;
        }
    }
    // A partial result is no error: the unconsumed bytes stay pending until refill adds to them.
    if (result == std::codecvt_base::error) bad_bytes_ahead_ = true;
    return made;
}

void decoding_input_buf::refill() {
    // Moves an unfinished character to the front to make room behind it. With one byte left at
    // offset 65535, begin and end become 0 and 1, and 65535 bytes can be read.
    if (bytes_begin_ > 0) {
        std::memmove(bytes_.data(), bytes_.data() + bytes_begin_, bytes_end_ - bytes_begin_);
        bytes_end_ -= bytes_begin_;
        bytes_begin_ = 0;
    }
    if (bytes_end_ == bytes_.size()) {
        // A full buffer that still makes no character is not text.
        bad_bytes_ahead_ = true;
        return;
    }
    if (flush_before_read_ != nullptr) flush_before_read_->flush();
    const std::ptrdiff_t got = reader_(bytes_.data() + bytes_end_, bytes_.size() - bytes_end_);
    if (got < 0) {
        state_ = input_state::unreadable;
    } else if (got == 0) {
        // Only noted here, as underflow must still decide whether the pending bytes make this a
        // clean end.
        source_done_ = true;
    } else {
        bytes_end_ += static_cast<std::size_t>(got);
    }
}

decoding_input_buf::int_type decoding_input_buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (state_ == input_state::readable) {
        const std::size_t made = decode();
        if (made > 0) {
            setg(chars_.data(), chars_.data(), chars_.data() + made);
            return traits_type::to_int_type(*gptr());
        }
        if (bad_bytes_ahead_) {
            state_ = input_state::undecodable;
        } else if (source_done_) {
            // Bytes left over, or a character begun but never finished.
            const bool cut_short = bytes_begin_ != bytes_end_ || !std::mbsinit(&shift_state_);
            state_ = cut_short ? input_state::undecodable : input_state::ended;
        } else {
            refill();
        }
    }
    // An empty get area sends every later read back here, where the loop is skipped and the end is
    // reported again.
    setg(nullptr, nullptr, nullptr);
    return traits_type::eof();
}
