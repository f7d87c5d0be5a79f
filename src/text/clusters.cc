/*
 * Finds cluster ends by asking utf8proc about neighbouring code points in turn, and classifies
 * single ones by their boundary class.
 */
#include "text/clusters.h"

#include <utf8proc.h>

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

bool cluster_walk::breaks(char32_t before, char32_t after) {
    // The call updates state_, so pass each pair once, in order: four regional indicators break
    // only after the second.
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                            static_cast<utf8proc_int32_t>(after), &state_);
}

std::size_t cluster_end(std::u32string_view text, std::size_t from) {
    cluster_walk walk;
    // The first code point is always inside, so one at the text's end gives text.size().
    std::size_t i = from + 1;
    while (i < text.size() && !walk.breaks(text[i - 1], text[i])) ++i;
    return i;
}
