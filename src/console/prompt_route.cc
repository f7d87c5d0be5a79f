/*
 * Sends prompts straight to a standard stream, into a buffer that drops them, or into a string
 * that is emptied to the stream between reads. choose picks the path before any prompt is written;
 * after that, prompt_for_next_read and end drain the string, so each collected prompt reaches the
 * target once.
 */
#include "console/prompt_route.h"

#include <utility>

namespace {

// Takes all it is given and keeps none of it.
class discarding_buf : public std::wstreambuf {
protected:
    // not_eof turns even an eof argument into a success value, so discarding never sets the
    // stream's badbit.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type*, std::streamsize n) override { return n; }
};

// Keeps all it is given in a string its owner takes it from.
class collecting_buf : public std::wstreambuf {
public:
    explicit collecting_buf(std::wstring& into) : into_(into) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            into_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char_type* s, std::streamsize n) override {
        into_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::wstring& into_;
};

}  // namespace

void prompt_route::choose(to where, bool for_each_line) {
    switch (where) {
        case to::standard_output:
            target_ = &std::wcout;
            break;
        case to::standard_error:
            target_ = &std::wcerr;
            break;
        case to::nowhere:
            buf_ = std::make_unique<discarding_buf>();
            discard_ = std::make_unique<std::wostream>(buf_.get());
            target_ = discard_.get();
            // Leaves before the collecting step, which would replace the buffer that discard_
            // still writes to.
            return;
    }
    if (for_each_line) {
        buf_ = std::make_unique<collecting_buf>(collected_);
        collect_ = std::make_unique<std::wostream>(buf_.get());
    }
}

std::wstring prompt_route::prompt_for_next_read() {
    std::wstring prompt = std::move(collected_);
    // A moved-from string has unspecified contents, so it is emptied before the next prompts are
    // collected.
    collected_.clear();
    *target_ << prompt << std::flush;
    return prompt;
}

void prompt_route::end() {
    if (collect_) {
        *target_ << collected_;
        collected_.clear();
    }
    if (target_ != &std::wcout) *target_ << std::endl;
    target_->flush();
}
