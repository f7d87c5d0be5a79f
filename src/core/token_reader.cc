#include "core/token_reader.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t chunk_size = std::size_t{16} * 1024;
using traits = std::wstreambuf::traits_type;

}  // namespace

token_reader::token_reader(std::wistream& in, std::function<void()> before_read)
    : in_(in),
      ctype_(std::use_facet<std::ctype<wchar_t>>(in.getloc())),
      before_read_(std::move(before_read)),
      chunk_(chunk_size) {}

bool token_reader::fetch() {
    before_read_();
    const std::wistream::sentry ok(in_, /*noskipws=*/true);  // flushes a tie
    if (!ok) return false;
    std::wstreambuf* const buf = in_.rdbuf();
    try {
        if (traits::eq_int_type(buf->sgetc(), traits::eof())) {
            in_.setstate(std::ios::eofbit);
            return false;
        }
        // Only what is on hand: asking for more could wait for the user
        // while the tokens already typed are still unanswered.
        const std::streamsize on_hand = std::clamp<std::streamsize>(
            buf->in_avail(), 1, static_cast<std::streamsize>(chunk_.size()));
        const std::streamsize got = buf->sgetn(chunk_.data(), on_hand);
        pos_ = chunk_.data();
        end_ = pos_ + got;
        return got > 0;
    } catch (...) {
        // As operator>> does with what its stream buffer throws.
        in_.setstate(std::ios::badbit);
        return false;
    }
}

bool token_reader::next(std::wstring_view& token) {
    carry_.clear();
    for (;;) {
        pos_ = ctype_.scan_not(std::ctype_base::space, pos_, end_);
        if (pos_ != end_) break;
        if (!fetch()) return false;
    }
    bool carrying = false;
    for (;;) {
        const wchar_t* const stop = ctype_.scan_is(std::ctype_base::space, pos_, end_);
        if (stop != end_ && !carrying) {
            token = std::wstring_view(pos_, static_cast<std::size_t>(stop - pos_));
            pos_ = stop;
            return true;
        }
        const std::wstring_view piece(pos_, static_cast<std::size_t>(stop - pos_));
        if (gather_ != nullptr) {
            gather_->append_to_open_name(piece);
        } else {
            carry_.append(piece);
        }
        carrying = true;
        pos_ = stop;
        if (stop != end_) break;
        if (!fetch()) {
            // The end of the input ends a token; a failure cuts it short.
            if (in_.bad()) return false;
            break;
        }
    }
    token = gather_ != nullptr ? gather_->open_name() : std::wstring_view(carry_);
    return true;
}

void token_reader::give_back() {
    std::wstreambuf* const buf = in_.rdbuf();
    // Last character first: each goes back just before the buffer's position.
    while (end_ > pos_ && buf != nullptr &&
           !traits::eq_int_type(buf->sputbackc(end_[-1]), traits::eof()))
        --end_;
    pos_ = end_;
}
