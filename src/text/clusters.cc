#include "text/clusters.h"

#include <utf8proc.h>

#include <algorithm>

bool continues_cluster(char32_t c) {
    switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass) {
        case UTF8PROC_BOUNDCLASS_EXTEND:
        case UTF8PROC_BOUNDCLASS_SPACINGMARK:
        case UTF8PROC_BOUNDCLASS_ZWJ:
        case UTF8PROC_BOUNDCLASS_V:
        case UTF8PROC_BOUNDCLASS_T:
            return true;
        default:
            return false;
    }
}

namespace {

// A place at or before `i` where a cluster surely starts, whatever comes
// before it: the start, or after an ASCII character (not CR) where what
// follows does not join what is before. Searching from there instead of the
// start keeps a search short where the text has ASCII.
std::size_t sure_start_before(std::u32string_view text, std::size_t i) {
    for (std::size_t j = std::min(i, text.size()); j > 0; --j) {
        const char32_t before = text[j - 1];
        if (before < 0x80 && before != U'\r' && (j == text.size() || !continues_cluster(text[j])))
            return j;
    }
    return 0;
}

}  // namespace

bool cluster_walk::breaks(char32_t before, char32_t after) {
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                            static_cast<utf8proc_int32_t>(after), &state_);
}

std::size_t cluster_end(std::u32string_view text, std::size_t from) {
    cluster_walk walk;
    std::size_t i = from + 1;
    while (i < text.size() && !walk.breaks(text[i - 1], text[i])) ++i;
    return i;
}

std::size_t cluster_start(std::u32string_view text, std::size_t to) {
    std::size_t start = sure_start_before(text, to - 1);
    for (std::size_t i = start; i < to;) {
        start = i;
        i = cluster_end(text, i);
    }
    return start;
}

std::size_t cluster_holding(std::u32string_view text, std::size_t i) {
    std::size_t start = sure_start_before(text, i);
    while (start < text.size()) {
        const std::size_t end = cluster_end(text, start);
        if (end > i) break;
        start = end;
    }
    return start;
}
