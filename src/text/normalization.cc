#include "text/normalization.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "text/unicode.h"

namespace {

// Below U+0300 there are no marks and nothing that NFC changes.
constexpr char32_t first_composing = 0x0300;

bool is_hangul_vowel_or_final(char32_t c) {
    return (c >= 0x1161 && c <= 0x1175) || (c >= 0x11A8 && c <= 0x11C2);
}

// Whether `c` may join the character before it in composition: a mark, a
// vowel or final jamo, or the second of a composed pair.
bool may_compose_with_previous(char32_t c) {
    if (c < first_composing) return false;
    if (is_hangul_vowel_or_final(c)) return true;
    const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
    return p->combining_class != 0 || (p->comb_index != UINT16_MAX && p->comb_index >= 0x8000);
}

std::wstring composed_run(std::wstring_view run) {
    const std::string bytes = utf8_from_wide(run);
    utf8proc_uint8_t* out = nullptr;
    // With its length, so a NUL in a name does not end it.
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()),
                     static_cast<utf8proc_ssize_t>(bytes.size()), &out,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    if (length < 0) {
        if (length == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
        return std::wstring(run);
    }
    return wide_from_utf8({reinterpret_cast<const char*>(out), static_cast<std::size_t>(length)});
}

}  // namespace

std::wstring composed(std::wstring_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](wchar_t c) { return unit_value(c) < first_composing; }))
        return std::wstring(text);
    // Runs of text between what is not text, which stays as it is.
    std::wstring result;
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wide_length_at(text, i);
        const char32_t c = unit_value(text[i]);
        if (length == 1 && !is_scalar_value(c)) {
            result += composed_run(text.substr(run_start, i - run_start));
            result += text[i];
            run_start = i + 1;
        }
        i += length;
    }
    result += composed_run(text.substr(run_start));
    return result;
}

std::size_t composition_boundary(std::wstring_view text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        const char32_t c = unit_value(text[i]);
        if (is_low_surrogate(c) && i > 0 && is_high_surrogate(unit_value(text[i - 1]))) {
            if (!may_compose_with_previous(join_surrogates(unit_value(text[i - 1]), c)))
                return i - 1;
            --i;
            continue;
        }
        if (!may_compose_with_previous(c)) return i;
    }
    return 0;
}
