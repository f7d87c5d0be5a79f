#include "text/decoding_input_buf.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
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
bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// False while the bytes on hand cannot tell the encoding yet.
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
        const unmarked_utf16 unmarked = utf16_scan_.look(on_hand, source_done_);
        if (unmarked.need_more) return false;
        mark_checked_ = true;
        if (unmarked.encoding) {
            use_encoding(*unmarked.encoding);
            return true;
        }
        if (rules_.cp949 == cp949_rule::never) {
            codecvt_ = &utf8_;
        } else {
            guess_.emplace(rules_.cp949);
            keeping_ = true;
        }
    }
    // The next line past ASCII is judged when the reader has come to it.
    if (guess_ && decode_end() == bytes_begin_ && bytes_begin_ != bytes_end_) {
        try {
            return judge_next_line();
        } catch (const std::bad_alloc&) {
            // The stream would take it as a read that failed and the
            // names ahead would be lost unsaid: it is told as memory.
            status_.out_of_memory = true;
            stop(input_status::stop::unreadable);
            throw input_fault();
        }
    }
    return true;
}

// Hands the guess the line the first byte on hand past ASCII is in: from
// its start (or where the last judged part ended) to its end, or to the
// last blank in the guess's window, or the end of the input. False while
// not all of that is on hand.
bool decoding_input_buf::judge_next_line() {
    const char* const begin = bytes_.data() + bytes_begin_;
    const char* end = bytes_.data() + bytes_end_;
    if (!line_begin_) {
        // Its start was passed on as ASCII and kept: as much of it as
        // leaves half the window for what follows.
        const std::size_t farthest =
            std::max(judged_to_, consumed_ > guess_window / 2 ? consumed_ - guess_window / 2 : 0);
        std::size_t start = consumed_;
        while (keeping_ && start > farthest && !is_line_byte(kept_[start - 1])) --start;
        line_begin_ = start;
        line_end_looked_to_ = consumed_;
    }
    const std::size_t line_begin = *line_begin_;
    // Its end: a line byte, or a Ctrl-Z where that ends the input (what
    // follows it is not input, so it has no say).
    const char* const look_from = begin + (line_end_looked_to_ - consumed_);
    const char* const stop = std::find_if(look_from, end, [&](char c) {
        return is_line_byte(c) || (rules_.ctrl_z_ends_input && c == '\x1A');
    });
    detection_steps() += static_cast<std::size_t>(stop - look_from);
    line_end_looked_to_ = consumed_ + static_cast<std::size_t>(stop - begin);
    const bool at_ctrl_z = stop != end && *stop == '\x1A';
    const bool ends_here = source_done_ || at_ctrl_z;
    const char* const line_byte = at_ctrl_z ? end : stop;
    if (at_ctrl_z) end = stop;
    const std::size_t on_hand_end = consumed_ + static_cast<std::size_t>(end - begin);
    const std::size_t window_end = line_begin + guess_window;
    std::size_t judged_end = 0;
    bool may_end_inside = false;
    if (line_byte != end && line_end_looked_to_ < window_end) {
        judged_end = line_end_looked_to_ + 1;  // with its line end
    } else if (on_hand_end >= window_end) {
        // A line longer than the window: to its last blank after the byte
        // past ASCII, or else the window, on its whole characters. A name
        // longer than the window is no roster's: the decision stands after it.
        const char* const window_stop = begin + (window_end - consumed_);
        const char* const blank_end =
            std::find_if(std::make_reverse_iterator(window_stop), std::make_reverse_iterator(begin),
                         is_ascii_blank)
                .base();
        judged_end = consumed_ + static_cast<std::size_t>(blank_end - begin);
        if (blank_end == begin) {
            judged_end = window_end;
            may_end_inside = true;
        }
    } else if (ends_here) {
        judged_end = on_hand_end;
    } else {
        return false;
    }
    std::string line = keeping_ ? kept_.substr(line_begin) : std::string();
    line.append(begin, judged_end - consumed_);
    guess_->add(line, may_end_inside);
    judged_to_ = judged_end;
    line_begin_.reset();
    use_encoding(guess_->encoding());
    status_.read_as_cp949 = status_.encoding == text_encoding::cp949;
    seen_utf8_ = guess_->utf8_beyond_doubt();
    if (guess_->final() || may_end_inside) {
        guess_.reset();
        if (!read_by_another()) stop_keeping();
    }
    return true;
}

// Some of what was passed on was read by the encoding the decision no
// longer is.
bool decoding_input_buf::read_by_another() const {
    return status_.encoding == text_encoding::cp949 ? passed_as_utf8_ : passed_as_cp949_;
}

void decoding_input_buf::stop_keeping() {
    keeping_ = false;
    kept_.clear();
    kept_.shrink_to_fit();
}

void decoding_input_buf::keep(const char* from, const char* to) {
    // The longest run without a blank: the one that goes on from before,
    // up to the first blank here, and the one after the last.
    const char* const first_blank = std::find_if(from, to, is_ascii_blank);
    std::size_t longest = since_blank_ + static_cast<std::size_t>(first_blank - from);
    if (first_blank != to) {
        const auto last_blank =
            std::find_if(std::make_reverse_iterator(to), std::make_reverse_iterator(first_blank),
                         is_ascii_blank);
        since_blank_ = static_cast<std::size_t>(to - last_blank.base());
    } else {
        since_blank_ = longest;
    }
    longest = std::max(longest, since_blank_);
    // A name longer than the guess's window is no roster's: it is not kept
    // twice, nor are names where there is no room for that; the names then
    // stand as first read.
    const auto lose_them = [this] {
        stop_keeping();
        kept_lost_ = true;
    };
    if (longest > guess_window) {
        lose_them();
        return;
    }
    try {
        kept_.append(from, to);
    } catch (const std::bad_alloc&) {
        lose_them();
    }
}

std::optional<std::wstring> decoding_input_buf::settle() {
    // Without a decision yet (the names were ASCII), what follows is still
    // judged when it is read, not left undecodable.
    if (codecvt_ != nullptr) {
        guess_.reset();
        line_begin_.reset();
    }
    if (kept_lost_ && read_by_another()) keep_first_reading();
    if (!keeping_) return std::nullopt;
    std::optional<std::wstring> again;
    if (read_by_another() && codecvt_ != nullptr) {
        again.emplace();
        std::mbstate_t state{};
        // Not in the get area: what was read and not taken goes back there.
        std::vector<wchar_t> out(char_buffer_size);
        const char* from = kept_.data();
        const char* const end = from + kept_.size();
        while (from != end) {
            const char* from_next = from;
            wchar_t* to_next = out.data();
            const auto result = codecvt_->in(state, from, end, from_next, out.data(),
                                             out.data() + out.size(), to_next);
            again->append(out.data(), to_next);
            if (from_next == from || result == std::codecvt_base::error) break;
            from = from_next;
        }
        if (rules_.ctrl_z_ends_input) again->erase(std::min(again->find(ctrl_z), again->size()));
    }
    stop_keeping();
    return again;
}

std::size_t decoding_input_buf::decode_end() const {
    if (!guess_) return codecvt_ != nullptr ? bytes_end_ : bytes_begin_;
    // What was judged, then ASCII up to the next byte past it.
    const std::size_t judged = bytes_begin_ + (judged_to_ > consumed_ ? judged_to_ - consumed_ : 0);
    const char* first = first_non_ascii(bytes_.data() + judged, bytes_.data() + bytes_end_);
    return static_cast<std::size_t>(first - bytes_.data());
}

std::size_t decoding_input_buf::decode() {
    const std::size_t end = decode_end();
    if (bytes_begin_ == end || bad_bytes_ahead_) return 0;
    const codecvt_type& cvt = codecvt_ != nullptr ? *codecvt_ : utf8_;  // ASCII: either will do
    const char* from = bytes_.data() + bytes_begin_;
    const char* from_next = from;
    wchar_t* to_next = chars_.data();
    const std::mbstate_t state_before = shift_state_;
    auto result = cvt.in(shift_state_, from, bytes_.data() + end, from_next, chars_.data(),
                         chars_.data() + chars_.size(), to_next);
    wchar_t* const nul = std::find(chars_.data(), to_next, L'\0');
    if (nul != to_next) {
        // Up to the NUL, which is then the fault.
        shift_state_ = state_before;
        cvt.in(shift_state_, from, bytes_.data() + end, from_next, chars_.data(), nul, to_next);
        result = std::codecvt_base::error;
        nul_ahead_ = true;
    }
    bytes_begin_ += static_cast<std::size_t>(from_next - from);
    if ((keeping_ || guess_) && codecvt_ != nullptr &&
        std::any_of(from, from_next, [](char c) { return (c & 0x80) != 0; })) {
        passed_as_utf8_ = passed_as_utf8_ || codecvt_ == &utf8_;
        passed_as_cp949_ = passed_as_cp949_ || codecvt_ == &cp949_;
    }
    if (keeping_) keep(from, from_next);
    consumed_ += static_cast<std::size_t>(from_next - from);
    if (result == std::codecvt_base::error || result == std::codecvt_base::noconv)
        bad_bytes_ahead_ = true;
    const auto made = static_cast<std::size_t>(to_next - chars_.data());
    // Without the guess, a character of three bytes or more in UTF-8 (all
    // Hangul) is UTF-8 beyond doubt.
    if (!seen_utf8_ && judged_to_ == 0 && status_.encoding == text_encoding::utf8 &&
        codecvt_ != nullptr)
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
        nul_ahead_ = false;
    }
    return taken;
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
        if (nul_ahead_) {
            stop(input_status::stop::undecodable);
            continue;
        }
        if (flush_before_read_ != nullptr) flush_before_read_->flush();
        const std::ptrdiff_t got = char_reader_(chars_.data(), chars_.size());
        if (got == not_text) {
            stop(input_status::stop::undecodable);
        } else if (got < 0) {
            stop(input_status::stop::unreadable);
        } else if (got == 0) {
            ended_ = true;
        } else {
            // A NUL is the fault, after what precedes it (unless a Ctrl-Z
            // there ends the input first).
            const wchar_t* const nul = std::find(chars_.data(), chars_.data() + got, L'\0');
            nul_ahead_ = nul != chars_.data() + got;
            const std::size_t made =
                accept(static_cast<std::size_t>(nul - chars_.data()), rules_.ctrl_z_ends_input);
            if (source_done_) nul_ahead_ = false;
            if (made > 0) {
                setg(chars_.data(), chars_.data(), chars_.data() + made);
                return traits_type::to_int_type(*gptr());
            }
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
    if (!reader_) return;    // characters from a terminal: nothing more to judge by
    std::size_t looked = 0;  // past bytes_begin_, with no LF among them
    for (;;) {
        const char* const from = bytes_.data() + bytes_begin_ + looked;
        const std::size_t left = bytes_end_ - bytes_begin_ - looked;
        if (std::memchr(from, '\n', left) != nullptr || source_done_) return;
        detection_steps() += left;
        looked += left;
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
    status_.nul = reason == input_status::stop::undecodable && nul_ahead_;
    if (reason != input_status::stop::undecodable || !reader_ || nul_ahead_) return;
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
