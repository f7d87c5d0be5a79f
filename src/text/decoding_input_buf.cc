#include "text/decoding_input_buf.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "text/encoding_guess.h"
#include "text/name_ctype.h"

namespace {

constexpr std::size_t byte_buffer_size = std::size_t{64} * 1024;
constexpr std::size_t char_buffer_size = std::size_t{16} * 1024;
constexpr wchar_t ctrl_z = L'\x1A';
// The most of a first line the encoding is guessed from.
constexpr std::ptrdiff_t guess_window = std::ptrdiff_t{64} * 1024;

// Up to the first byte that is not ASCII, where the encodings part ways.
const char* first_non_ascii(const char* begin, const char* end) {
    return std::find_if(begin, end, [](char c) { return (c & 0x80) != 0; });
}

// How many bytes of [from, to) are text for `cvt`; a character cut off at
// `to` counts as text when more bytes may still complete it.
std::size_t text_length(const std::codecvt<wchar_t, char, std::mbstate_t>& cvt, const char* from,
                        const char* to, bool more_to_come) {
    const char* const begin = from;
    wchar_t scratch[512];
    std::mbstate_t state{};
    while (from < to) {
        const char* from_next = from;
        wchar_t* to_next = scratch;
        const auto r = cvt.in(state, from, to, from_next, scratch, std::end(scratch), to_next);
        if (r == std::codecvt_base::noconv) break;
        if (r == std::codecvt_base::error) {
            from = from_next;
            break;
        }
        if (from_next == from && to_next == scratch) {  // cut off at `to`
            if (more_to_come) from = to;
            break;
        }
        from = from_next;
    }
    return static_cast<std::size_t>(from - begin);
}

bool reads_whole(const std::codecvt<wchar_t, char, std::mbstate_t>& cvt, const char* from,
                 const char* to, bool more_to_come) {
    return text_length(cvt, from, to, more_to_come) == static_cast<std::size_t>(to - from);
}

// Whether [from, to), read by `cvt`, holds a Hangul syllable.
bool has_hangul(const std::codecvt<wchar_t, char, std::mbstate_t>& cvt, const char* from,
                const char* to) {
    wchar_t scratch[512];
    std::mbstate_t state{};
    while (from < to) {
        const char* from_next = from;
        wchar_t* to_next = scratch;
        cvt.in(state, from, to, from_next, scratch, std::end(scratch), to_next);
        if (std::any_of(scratch, to_next, [](wchar_t c) { return c >= 0xAC00 && c <= 0xD7A3; }))
            return true;
        if (from_next == from) return false;
        from = from_next;
    }
    return false;
}

// LF or CR: CR-LF, LF and a lone CR each end a line.
bool is_line_byte(char c) { return c == '\n' || c == '\r'; }

// An ASCII blank, which is no byte of a longer character in UTF-8 or CP949
// (whose second bytes include ASCII letters, never blanks).
bool is_blank_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without a mark: UTF-16 of one byte order when its first line ends in that
// order's line end (0A 00 or 0D 00 little-endian, 00 0A or 00 0D big-endian,
// at a character's place) and no character before is NUL; utf8 when the
// bytes are not that (the UTF-8 and CP949 rules go on from there); none
// while the first line has not all arrived. A line end with no zero byte
// before it is an 8-bit line's, which UTF-16 of a roster (blanks and 0s are
// ASCII) never is. A first line that is the whole input and has no line end
// is UTF-16 when its zero bytes all stand at one order's places.
std::optional<text_encoding> utf16_without_mark(std::string_view bytes, bool complete) {
    constexpr std::size_t enough = std::size_t{64} * 1024;
    const std::string_view window = bytes.substr(0, enough);
    const std::size_t first_line_byte = window.find_first_of("\r\n");
    const std::size_t first_zero = window.find('\0');
    if (first_line_byte != std::string_view::npos &&
        (first_zero == std::string_view::npos || first_zero > first_line_byte))
        return text_encoding::utf8;
    std::size_t zero_first = 0;   // 00 xx: big-endian ASCII
    std::size_t zero_second = 0;  // xx 00: little-endian ASCII
    bool line_byte_seen = false;
    for (std::size_t i = 0; i + 1 < window.size(); i += 2) {
        const auto a = static_cast<unsigned char>(window[i]);
        const auto b = static_cast<unsigned char>(window[i + 1]);
        if (a == 0 && b == 0) return text_encoding::utf8;  // NUL: not text in either
        if (is_line_byte(window[i]) && b == 0) return text_encoding::utf16le;
        if (a == 0 && is_line_byte(window[i + 1])) return text_encoding::utf16be;
        line_byte_seen = line_byte_seen || is_line_byte(window[i]) || is_line_byte(window[i + 1]);
        if (a == 0) ++zero_first;
        if (b == 0) ++zero_second;
    }
    // A line byte not at a UTF-16 line end's place: not UTF-16.
    if (line_byte_seen) return text_encoding::utf8;
    if (window.size() < enough && !complete) return std::nullopt;
    if (bytes.size() % 2 != 0) return text_encoding::utf8;
    if (zero_second > 0 && zero_first == 0) return text_encoding::utf16le;
    if (zero_first > 0 && zero_second == 0) return text_encoding::utf16be;
    return text_encoding::utf8;
}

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

// False while the bytes on hand may still be the start of a byte-order
// mark. Without a mark and under the CP949 rule, ASCII is passed on
// undecided (it reads the same either way) up to the first other byte.
bool decoding_input_buf::choose_encoding() {
    const char* begin = bytes_.data() + bytes_begin_;
    const char* end = bytes_.data() + bytes_end_;
    if (!mark_checked_ && rules_.encoding) {
        use_encoding(*rules_.encoding);
        mark_checked_ = true;
    }
    if (!mark_checked_) {
        // UTF-32LE's mark begins with UTF-16LE's, so it is looked for first.
        static constexpr std::pair<std::string_view, text_encoding> marks[] = {
            {"\xEF\xBB\xBF", text_encoding::utf8},
            {std::string_view("\xFF\xFE\0\0", 4), text_encoding::utf32le},
            {std::string_view("\0\0\xFE\xFF", 4), text_encoding::utf32be},
            {"\xFF\xFE", text_encoding::utf16le},
            {"\xFE\xFF", text_encoding::utf16be},
        };
        const std::string_view on_hand(begin, static_cast<std::size_t>(end - begin));
        for (const auto& [mark, encoding] : marks) {
            if (on_hand.substr(0, mark.size()) == mark) {
                use_encoding(encoding);
                bytes_begin_ += mark.size();
                mark_checked_ = true;
                return true;
            }
            if (!source_done_ && mark.substr(0, on_hand.size()) == on_hand) return false;
        }
        const std::optional<text_encoding> unmarked = utf16_without_mark(on_hand, source_done_);
        if (!unmarked) return false;  // the first line is still to come
        mark_checked_ = true;
        if (*unmarked != text_encoding::utf8) {
            use_encoding(*unmarked);
            return true;
        }
        if (!rules_.cp949_without_mark) codecvt_ = &utf8_;
    }
    if (codecvt_ == nullptr) {
        // What follows a Ctrl-Z is not input, so it has no say.
        if (rules_.ctrl_z_ends_input) end = std::find(begin, end, '\x1A');
        const char* first = first_non_ascii(begin, end);
        if (first != end) {
            // A whole line to judge by, never a few bytes: the first line
            // with a byte past ASCII, to its end (or 64 KiB, or the end),
            // with its start that was passed on before. What is on hand
            // after it is judged too, up to its last blank, which never
            // stands inside a character of either encoding: `JS창천 0`
            // alone reads as Latin letters, the next line of the file not.
            const char* line_end = std::find_if(first, end, is_line_byte);
            const bool enough = line_end != end || end - begin >= guess_window;
            if (!enough && !source_done_) return false;
            const char* line_start = first;
            while (line_start > begin && !is_line_byte(line_start[-1])) --line_start;
            const char* window_end =
                end - line_start > guess_window ? line_start + guess_window : end;
            const char* judged_end = line_end;
            if (source_done_ && window_end == end) {
                judged_end = end;
            } else if (line_end < window_end) {
                const auto last = std::find_if(std::make_reverse_iterator(window_end),
                                               std::make_reverse_iterator(line_end), is_blank_byte);
                judged_end = last.base();
            }
            std::string line = line_start == begin ? undecided_line_ : std::string();
            line.append(line_start, judged_end);
            use_encoding(guess_unmarked_encoding(line));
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
    if (!seen_non_ascii_)
        seen_non_ascii_ = std::any_of(chars_.data(), to_next, [](wchar_t c) { return c >= 0x80; });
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
// kept (up to the guess's window), as the guess must see that line whole.
void decoding_input_buf::keep_undecided_line(const char* from, const char* to) {
    const char* start = to;
    while (start > from && !is_line_byte(start[-1])) --start;
    if (start > from) undecided_line_.clear();
    undecided_line_.append(start, to);
    const auto most = static_cast<std::size_t>(guess_window);
    if (undecided_line_.size() > most) undecided_line_.erase(0, undecided_line_.size() - most);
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
    if (reason == input_status::stop::undecodable && status_.encoding == text_encoding::utf8) {
        read_rest_of_line();
        const char* begin = bytes_.data() + bytes_begin_;
        const char* end = bytes_.data() + bytes_end_;
        const auto* p = reinterpret_cast<const unsigned char*>(begin);
        const auto* q = reinterpret_cast<const unsigned char*>(end);
        int length = 0;
        char32_t c = 0;
        // The input ended inside a character: a file cut short, not CP949.
        status_.cut_short =
            source_done_ && begin != end && decode_utf8(p, q, length, c) == utf8_step::need_more;
        // CP949 only where the bytes from the fault on read whole as it, with
        // Hangul among them; after UTF-8 text, the file holds both.
        status_.cp949_likely = !status_.cut_short && begin != end &&
                               reads_whole(cp949_, begin, end, !source_done_) &&
                               has_hangul(cp949_, begin, end);
        status_.mixed = status_.cp949_likely && seen_non_ascii_;
    }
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
