/*
 * Buffers wide text and turns it into bytes for the writer. Characters gather in chars_ until
 * overflow or sync calls drain, which settles how far the text may go, composes it if asked and
 * hands it to encode; encode fills bytes_ and passes it on through write_bytes. What drain holds
 * back moves to the front of chars_ and leads the next round. With visible controls, look_ carries
 * its state from one drain to the next, so characters must pass through find_special once and in
 * order.
 */
#include "text/encoding_output_buf.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/normalization.h"
#include "text/unicode.h"

namespace {

constexpr std::size_t char_buffer_size = 4096;
// Room for the longest form put in one step: "<U+10FFFF>", four bytes a unit.
constexpr std::ptrdiff_t form_room = 64;
constexpr std::wstring_view substitute = L"?";
constexpr std::wstring_view crlf_form = L"\r\n";

}  // namespace

encoding_output_buf::encoding_output_buf(byte_writer writer, const codecvt_type& encoder,
                                         encoding_options options)
    : writer_(std::move(writer)),
      encoder_(encoder),
      options_(options),
      chars_(char_buffer_size),
      bytes_(char_buffer_size * 4) {
    setp(chars_.data(), chars_.data() + chars_.size());
}

// What is still buffered goes out here, so whatever the writer refers to must still be alive.
encoding_output_buf::~encoding_output_buf() { encoding_output_buf::sync(); }

encoding_output_buf::int_type encoding_output_buf::overflow(int_type c) {
    // Success leaves at least one slot free: drain keeps back a trailing high surrogate or what
    // follows a cut above 0, at most 4095 of the 4096 characters. The store below relies on that.
    if (!drain(false)) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int encoding_output_buf::sync() { return drain(true) ? 0 : -1; }

bool encoding_output_buf::drain(bool all) {
    wchar_t* end = pptr();
    // A high surrogate waits for its low half, so no pair is ever split.
    if (wide_is_utf16 && end > pbase() && is_high_surrogate(unit_value(end[-1]))) --end;
    if (options_.compose && !all) {
        // Marks that come next could still join what ends the buffer.
        const std::size_t cut =
            composition_boundary({pbase(), static_cast<std::size_t>(end - pbase())});
        // A cut of 0 would keep the whole buffer and leave overflow no room, so everything up to
        // end is then encoded after all.
        if (cut > 0) end = pbase() + cut;
    }
    bool ok = true;
    if (options_.compose) {
        const std::wstring text = composed({pbase(), static_cast<std::size_t>(end - pbase())});
        ok = encode(text.data(), text.data() + text.size());
    } else {
        ok = encode(pbase(), end);
    }
    const auto kept = pptr() - end;
    std::copy(end, pptr(), chars_.data());
    // setp moves pptr back to the start, so kept is counted before it and added again after. This
    // happens even when encoding failed: drained text is not tried again.
    setp(chars_.data(), chars_.data() + chars_.size());
    pbump(static_cast<int>(kept));
    return ok;
}

bool encoding_output_buf::encode(const wchar_t* from, const wchar_t* to) {
    char* out = bytes_.data();
    // Text goes up to span_end, so a form always has room after it.
    char* const span_end = bytes_.data() + bytes_.size() - form_room;
    std::mbstate_t state{};
    // Holds over several turns of the loop, since a full bytes_ or a substitute can interrupt the
    // span before it is reached.
    const wchar_t* next_special = to;
    bool rescan = true;
    while (from < to) {
        // Of 16384 bytes, span_end marks 16320, and the flush comes once out is past 16256. The
        // encoder thus starts each turn with at least 64 bytes, and a form put at span_end still
        // fits.
        if (span_end - out < form_room) {
            if (!write_bytes(bytes_.data(), static_cast<std::size_t>(out - bytes_.data())))
                return false;
            out = bytes_.data();
        }
        // Up to the next character that is not simply encoded; the look
        // sees each character once.
        if (rescan) {
            next_special = find_special(from, to);
            rescan = false;
        }
        const wchar_t* from_next = from;
        char* out_next = out;
        const auto r = encoder_.out(state, from, next_special, from_next, out, span_end, out_next);
        // Stuck with room to spare: a high surrogate with no low half.
        const bool stuck = r == std::codecvt_base::partial && from_next == from && out_next == out;
        // Taken over on an error too: what precedes the offending character is already converted,
        // and from now points at that character.
        from = from_next;
        out = out_next;
        if (r == std::codecvt_base::error || r == std::codecvt_base::noconv || stuck) {
            // One character the encoder cannot hold: a pair counts as one.
            if (!put_form(substitute, out)) return false;
            from += wide_length_at({from, static_cast<std::size_t>(to - from)}, 0);
        } else if (from == next_special && next_special != to) {
            const std::size_t length =
                wide_length_at({from, static_cast<std::size_t>(to - from)}, 0);
            if (*from == L'\n') {
                if (!put_form(crlf_form, out)) return false;
            } else {
                const char32_t c = length == 2
                                       ? join_surrogates(unit_value(from[0]), unit_value(from[1]))
                                       : unit_value(*from);
                std::wstring shown;
                append_visible_form(shown, c);
                if (!put_form(shown, out)) return false;
            }
            from += length;
            rescan = true;
        }
    }
    return write_bytes(bytes_.data(), static_cast<std::size_t>(out - bytes_.data()));
}

// Puts `form`, ASCII that every encoding holds, in the encoder's bytes.
bool encoding_output_buf::put_form(std::wstring_view form, char*& out) {
    std::mbstate_t state{};
    const wchar_t* from_next = form.data();
    char* out_next = out;
    const auto r = encoder_.out(state, form.data(), form.data() + form.size(), from_next, out,
                                out + form_room, out_next);
    // The longest form, ten characters at four bytes, takes 40 of the 64 bytes the caller keeps
    // free.
    out = out_next;
    return r == std::codecvt_base::ok;
}

const wchar_t* encoding_output_buf::find_special(const wchar_t* from, const wchar_t* to) {
    if (!options_.visible_controls) return options_.crlf ? std::find(from, to, L'\n') : to;
    while (from < to) {
        const std::size_t length = wide_length_at({from, static_cast<std::size_t>(to - from)}, 0);
        const char32_t c = length == 2 ? join_surrogates(unit_value(from[0]), unit_value(from[1]))
                                       : unit_value(*from);
        // look_ is asked first, so it also sees a line end that crlf alone would pick out.
        if (look_.shows_form(c) || (options_.crlf && c == U'\n')) return from;
        from += length;
    }
    return to;
}

bool encoding_output_buf::write_bytes(const char* data, std::size_t size) {
    return size == 0 || writer_(data, size);
}

bool can_encode(const encoding_output_buf::codecvt_type& encoder, std::wstring_view text) {
    char bytes[64];
    std::mbstate_t state{};
    const wchar_t* from = text.data();
    const wchar_t* const end = text.data() + text.size();
    // The bytes are thrown away, so the small array is reused: 40 characters of two bytes each
    // take two turns, 32 and then 8. Empty text counts as encodable; a high surrogate at the end
    // makes no progress and gives false.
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

look_target target_of(const std::wostream& out) {
    // A stream without a buffer gives null here and so counts as a file.
    const auto* buffer = dynamic_cast<const encoding_output_buf*>(out.rdbuf());
    return buffer != nullptr ? buffer->target() : look_target::file;
}
