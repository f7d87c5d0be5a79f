#include "text/decoding_input_buf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "text/detect_encoding.h"
#include "text/name_ctype.h"
#include "text/unicode.h"

namespace {

constexpr std::size_t byte_buffer_size = std::size_t{64} * 1024;
constexpr std::size_t char_buffer_size = std::size_t{16} * 1024;
constexpr wchar_t ctrl_z = L'\x1A';
// Up to the first byte that is not ASCII, where the encodings part ways.
const char* first_non_ascii(const char* begin, const char* end) {
    return std::find_if(begin, end, [](char c) { return (c & 0x80) != 0; });
}

// LF or CR: CR-LF, LF and a lone CR each end a line.
bool is_line_byte(char c) { return c == '\n' || c == '\r'; }

}  // namespace

decoding_input_buf::decoding_input_buf(byte_reader reader, decoding_rules rules,
                                       std::wostream* flush_before_read)
    : reader_(std::move(reader)),
      rules_(rules),
      flush_before_read_(flush_before_read),
      bytes_(byte_buffer_size),
      chars_(char_buffer_size) {}

decoding_input_buf::decoding_input_buf(char_reader reader, decoding_rules rules,
                                       std::wostream* flush_before_read)
    : char_reader_(std::move(reader)),
      rules_(rules),
      flush_before_read_(flush_before_read),
      chars_(char_buffer_size) {
    if (rules.encoding) status_.encoding = *rules.encoding;
}

void decoding_input_buf::use_encoding(text_encoding encoding) {
    status_.encoding = encoding;
    switch (encoding) {
        case text_encoding::utf8:
            codecvt_ = &utf8_;
            break;
        case text_encoding::utf16le:
            codecvt_ = &utf16le_;
            break;
        case text_encoding::utf16be:
            codecvt_ = &utf16be_;
            break;
        case text_encoding::utf32le:
            codecvt_ = &utf32le_;
            break;
        case text_encoding::utf32be:
            codecvt_ = &utf32be_;
            break;
        case text_encoding::cp949:
            codecvt_ = &cp949_;
            break;
    }
}

// False while the bytes on hand cannot tell the encoding yet. Without a
// mark and under the CP949 rule, ASCII is passed on undecided (it reads the
// same either way) up to the first other byte.
bool decoding_input_buf::choose_encoding() {
    const char* begin = bytes_.data() + bytes_begin_;
    const char* end = bytes_.data() + bytes_end_;
    if (!mark_checked_ && rules_.encoding) {
        use_encoding(*rules_.encoding);
        mark_checked_ = true;
    }
    if (!mark_checked_) {
        const std::string_view on_hand(begin, static_cast<std::size_t>(end - begin));
        const byte_order_mark mark = find_byte_order_mark(on_hand, source_done_);
        if (mark.need_more) return false;
        if (mark.length > 0) {
            use_encoding(mark.encoding);
            bytes_begin_ += mark.length;
            mark_checked_ = true;
            return true;
        }
        const unmarked_utf16 unmarked = find_unmarked_utf16(on_hand, source_done_);
        if (unmarked.need_more) return false;
        mark_checked_ = true;
        if (unmarked.encoding) {
            use_encoding(*unmarked.encoding);
            return true;
        }
        if (rules_.cp949 == cp949_rule::never) codecvt_ = &utf8_;
    }
    if (codecvt_ == nullptr) {
        // What follows a Ctrl-Z is not input, so it has no say.
        if (rules_.ctrl_z_ends_input) end = std::find(begin, end, '\x1A');
        if (first_non_ascii(begin, end) != end) {
            unmarked_guess guess;
            try {
                guess = guess_unmarked_encoding(
                    undecided_line_, std::string_view(begin, static_cast<std::size_t>(end - begin)),
                    source_done_, rules_.cp949);
            } catch (const std::bad_alloc&) {
                // The stream would take it as a read that failed and the
                // names ahead would be lost unsaid: it is told as memory.
                status_.out_of_memory = true;
                stop(input_status::stop::unreadable);
                throw input_fault();
            }
            if (guess.need_more) return false;
            use_encoding(guess.encoding);
            status_.read_as_cp949 = guess.encoding == text_encoding::cp949;
            seen_utf8_ = guess.encoding == text_encoding::utf8 && guess.utf8_more_likely;
            undecided_line_.clear();
            undecided_line_.shrink_to_fit();
        }
    }
    return true;
}

std::size_t decoding_input_buf::decode_end() const {
    if (codecvt_ != nullptr) return bytes_end_;
    const char* first = first_non_ascii(bytes_.data() + bytes_begin_, bytes_.data() + bytes_end_);
    return static_cast<std::size_t>(first - bytes_.data());
}

std::size_t decoding_input_buf::decode() {
    const std::size_t end = decode_end();
    if (bytes_begin_ == end || bad_bytes_ahead_) return 0;
    const codecvt_type& cvt = codecvt_ != nullptr ? *codecvt_ : utf8_;  // ASCII: either will do
    const char* from = bytes_.data() + bytes_begin_;
    const char* from_next = from;
    wchar_t* to_next = chars_.data();
    const auto result = cvt.in(shift_state_, from, bytes_.data() + end, from_next, chars_.data(),
                               chars_.data() + chars_.size(), to_next);
    bytes_begin_ += static_cast<std::size_t>(from_next - from);
    if (codecvt_ == nullptr) keep_undecided_line(from, from_next);
    if (result == std::codecvt_base::error || result == std::codecvt_base::noconv)
        bad_bytes_ahead_ = true;
    const auto made = static_cast<std::size_t>(to_next - chars_.data());
    // A character of three bytes or more in UTF-8 (all Hangul) is UTF-8 by
    // any reckoning; the first line's two-byte ones only as the guess weighed them.
    if (!seen_utf8_ && status_.encoding == text_encoding::utf8 && codecvt_ != nullptr)
        seen_utf8_ =
            std::any_of(chars_.data(), to_next, [](wchar_t c) { return unit_value(c) >= 0x800; });
    // Ctrl-Z ends only 8-bit text: in UTF-16 or UTF-32, U+001A is a character.
    const bool eight_bit =
        status_.encoding == text_encoding::utf8 || status_.encoding == text_encoding::cp949;
    const std::size_t taken = accept(made, rules_.ctrl_z_ends_input && eight_bit);
    if (taken != made) {  // at a Ctrl-Z: nothing after it is input
        // What follows it is dropped; that it held more than blanks is told.
        const auto blank = [](wchar_t c) { return c == ctrl_z || is_name_separator(c); };
        status_.text_after_ctrl_z =
            !std::all_of(chars_.data() + taken, chars_.data() + made, blank) ||
            !std::all_of(bytes_.data() + bytes_begin_, bytes_.data() + bytes_end_,
                         [&](char c) { return blank(static_cast<wchar_t>(c)); });
        bytes_begin_ = bytes_end_;
        bad_bytes_ahead_ = false;
    }
    return taken;
}

// ASCII passed on before the encoding is settled: the line it ends in is
// kept (up to the guess's window), to be handed to the guess with the rest.
void decoding_input_buf::keep_undecided_line(const char* from, const char* to) {
    const char* start = to;
    while (start > from && !is_line_byte(start[-1])) --start;
    if (start > from) undecided_line_.clear();
    undecided_line_.append(start, to);
    if (undecided_line_.size() > guess_window)
        undecided_line_.erase(0, undecided_line_.size() - guess_window);
}

// Of the `made` characters just decoded, those that are input: up to a
// Ctrl-Z where that ends the input (which then has ended). Counts lines.
std::size_t decoding_input_buf::accept(std::size_t made, bool ctrl_z_ends) {
    if (ctrl_z_ends) {
        const auto z = std::find(chars_.data(), chars_.data() + made, ctrl_z);
        if (z != chars_.data() + made) {
            made = static_cast<std::size_t>(z - chars_.data());
            source_done_ = true;
        }
    }
    // CR-LF, LF and a lone CR (old Mac files) each end one line: every LF
    // and every CR, less the LFs that follow a CR.
    const wchar_t* const begin = chars_.data();
    const wchar_t* const end = begin + made;
    std::size_t ends = static_cast<std::size_t>(std::count(begin, end, L'\n'));
    if (made > 0 && after_cr_ && *begin == L'\n') --ends;
    for (const wchar_t* cr = std::find(begin, end, L'\r'); cr != end;
         cr = std::find(cr + 1, end, L'\r')) {
        ++ends;
        if (cr + 1 != end && cr[1] == L'\n') --ends;
    }
    if (made > 0) after_cr_ = end[-1] == L'\r';
    status_.line += ends;
    return made;
}

decoding_input_buf::int_type decoding_input_buf::underflow_chars() {
    for (;;) {
        if (status_.reason != input_status::stop::none) throw input_fault();
        if (ended_ || source_done_) return traits_type::eof();
        if (flush_before_read_ != nullptr) flush_before_read_->flush();
        const std::ptrdiff_t got = char_reader_(chars_.data(), chars_.size());
        if (got == not_text) {
            stop(input_status::stop::undecodable);
        } else if (got < 0) {
            stop(input_status::stop::unreadable);
        } else if (got == 0) {
            ended_ = true;
        } else if (const std::size_t made =
                       accept(static_cast<std::size_t>(got), rules_.ctrl_z_ends_input);
                   made > 0) {
            setg(chars_.data(), chars_.data(), chars_.data() + made);
            return traits_type::to_int_type(*gptr());
        }
    }
}

// Moves the bytes not yet decoded to the buffer's start, to read after them.
void decoding_input_buf::compact() {
    if (bytes_begin_ == 0) return;
    std::memmove(bytes_.data(), bytes_.data() + bytes_begin_, bytes_end_ - bytes_begin_);
    bytes_end_ -= bytes_begin_;
    bytes_begin_ = 0;
}

void decoding_input_buf::refill() {
    compact();
    if (bytes_end_ == bytes_.size()) {
        // A full buffer that still makes no character is not text.
        bad_bytes_ahead_ = true;
        return;
    }
    if (flush_before_read_ != nullptr) flush_before_read_->flush();
    const std::ptrdiff_t got = reader_(bytes_.data() + bytes_end_, bytes_.size() - bytes_end_);
    if (got < 0) {
        stop(input_status::stop::unreadable);
    } else if (got == 0) {
        source_done_ = true;
    } else {
        bytes_end_ += static_cast<std::size_t>(got);
    }
}

// What is judged at a fault is the rest of its line at least (or a full
// buffer, or the end): never a byte or two of a slow pipe.
void decoding_input_buf::read_rest_of_line() {
    if (!reader_) return;  // characters from a terminal: nothing more to judge by
    while (!source_done_ &&
           std::memchr(bytes_.data() + bytes_begin_, '\n', bytes_end_ - bytes_begin_) == nullptr) {
        compact();
        if (bytes_end_ == bytes_.size()) return;
        const std::ptrdiff_t got = reader_(bytes_.data() + bytes_end_, bytes_.size() - bytes_end_);
        if (got <= 0) {
            source_done_ = true;  // the end, or a failure: the input stops here either way
            return;
        }
        bytes_end_ += static_cast<std::size_t>(got);
    }
}

void decoding_input_buf::stop(input_status::stop reason) {
    status_.reason = reason;
    if (reason != input_status::stop::undecodable || !reader_) return;
    // UTF-8's fault is judged on the rest of its line; in the others what
    // is on hand tells.
    if (status_.encoding == text_encoding::utf8) read_rest_of_line();
    const std::string_view from_fault(bytes_.data() + bytes_begin_, bytes_end_ - bytes_begin_);
    const fault_diagnosis d =
        diagnose_fault(from_fault, status_.encoding, source_done_, seen_utf8_);
    status_.cp949_likely = d.cp949_likely;
    status_.mixed = d.mixed;
    status_.cut_short = d.cut_short;
}

decoding_input_buf::int_type decoding_input_buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    setg(nullptr, nullptr, nullptr);
    if (char_reader_) return underflow_chars();
    for (;;) {
        if (status_.reason != input_status::stop::none) throw input_fault();
        if (ended_) return traits_type::eof();
        if (choose_encoding()) {
            const std::size_t made = decode();
            if (made > 0) {
                setg(chars_.data(), chars_.data(), chars_.data() + made);
                return traits_type::to_int_type(*gptr());
            }
        }
        if (bad_bytes_ahead_) {
            stop(input_status::stop::undecodable);
        } else if (source_done_) {
            // Bytes left over are a character begun but never finished.
            if (bytes_begin_ != bytes_end_) {
                stop(input_status::stop::undecodable);
            } else {
                ended_ = true;
            }
        } else {
            refill();
        }
    }
}

std::streamsize decoding_input_buf::showmanyc() {
    // Bytes already read decode without waiting for the source.
    return bytes_begin_ < bytes_end_ && status_.reason == input_status::stop::none ? 1 : 0;
}
