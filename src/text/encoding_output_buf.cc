#include "text/encoding_output_buf.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr std::size_t char_buffer_size = 4096;
constexpr char substitute = '?';

bool is_high_surrogate(wchar_t c) { return sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(wchar_t c) { return sizeof(wchar_t) == 2 && c >= 0xDC00 && c <= 0xDFFF; }

bool is_control(wchar_t c) {
    return (c < 0x20 && c != L'\t' && c != L'\n') || (c >= 0x7F && c <= 0x9F);
}

// ^@ .. ^_ and ^? as terminals and cat -v show them; C1 by code point.
std::string visible_form(wchar_t c) {
    if (c < 0x20) return {'^', static_cast<char>(c + 0x40)};
    if (c == 0x7F) return "^?";
    static constexpr char hex[] = "0123456789ABCDEF";
    return {'<', 'U', '+', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF], '>'};
}

}  // namespace

encoding_output_buf::encoding_output_buf(byte_writer writer, const codecvt_type& encoder, bool crlf,
                                         bool visible_controls)
    : writer_(std::move(writer)),
      encoder_(encoder),
      crlf_(crlf),
      visible_controls_(visible_controls),
      chars_(char_buffer_size),
      bytes_(char_buffer_size * 4) {
    setp(chars_.data(), chars_.data() + chars_.size());
}

encoding_output_buf::~encoding_output_buf() { encoding_output_buf::sync(); }

encoding_output_buf::int_type encoding_output_buf::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int encoding_output_buf::sync() {
    wchar_t* end = pptr();
    // A high surrogate waits for its low half, so no pair is ever split.
    if (end > pbase() && is_high_surrogate(end[-1])) --end;
    const bool ok = encode(pbase(), end);
    const auto kept = pptr() - end;
    std::copy(end, pptr(), chars_.data());
    setp(chars_.data(), chars_.data() + chars_.size());
    pbump(static_cast<int>(kept));
    return ok ? 0 : -1;
}

bool encoding_output_buf::encode(const wchar_t* from, const wchar_t* to) {
    char* out = bytes_.data();
    char* const out_end = bytes_.data() + bytes_.size();
    std::mbstate_t state{};
    while (from < to) {
        // Room for what one character, a substitute or a visible control needs.
        if (out_end - out < 8) {
            if (!write_bytes(bytes_.data(), static_cast<std::size_t>(out - bytes_.data())))
                return false;
            out = bytes_.data();
        }
        // Up to the next character that is not simply encoded.
        const wchar_t* line_end =
            crlf_ || visible_controls_
                ? std::find_if(from, to, [this](wchar_t c) { return is_special(c); })
                : to;
        const wchar_t* from_next = from;
        char* out_next = out;
        const auto r = encoder_.out(state, from, line_end, from_next, out, out_end, out_next);
        // Stuck with room to spare: a high surrogate with no low half.
        const bool stuck = r == std::codecvt_base::partial && from_next == from && out_next == out;
        from = from_next;
        out = out_next;
        if (r == std::codecvt_base::error || r == std::codecvt_base::noconv || stuck) {
            // One character the encoder cannot hold: a pair counts as one.
            *out++ = substitute;
            substituted_ = true;
            from += is_high_surrogate(*from) && from + 1 < to && is_low_surrogate(from[1]) ? 2 : 1;
        } else if (from == line_end && line_end != to) {
            if (*from == L'\n') {
                *out++ = '\r';
                *out++ = '\n';
            } else {
                const std::string shown = visible_form(*from);
                out = std::copy(shown.begin(), shown.end(), out);
            }
            ++from;
        }
    }
    return write_bytes(bytes_.data(), static_cast<std::size_t>(out - bytes_.data()));
}

bool encoding_output_buf::is_special(wchar_t c) const {
    return (crlf_ && c == L'\n') || (visible_controls_ && is_control(c));
}

bool encoding_output_buf::write_bytes(const char* data, std::size_t size) {
    return size == 0 || writer_(data, size);
}

bool can_encode(const encoding_output_buf::codecvt_type& encoder, std::wstring_view text) {
    char bytes[64];
    std::mbstate_t state{};
    const wchar_t* from = text.data();
    const wchar_t* const end = text.data() + text.size();
    while (from < end) {
        const wchar_t* from_next = from;
        char* to_next = bytes;
        const auto r = encoder.out(state, from, end, from_next, bytes, std::end(bytes), to_next);
        if (r == std::codecvt_base::error || r == std::codecvt_base::noconv || from_next == from)
            return false;
        from = from_next;
    }
    return true;
}
