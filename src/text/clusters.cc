#include "text/clusters.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>

#include "text/unicode.h"

namespace {

constexpr char32_t zero_width_joiner = 0x200D;
constexpr char32_t emoji_presentation = 0xFE0F;

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Columns of one code point: utf8proc's, but a character it does not know
// (unassigned, or newer than its tables) takes one column, as terminals
// draw a box for it.
int code_point_columns(char32_t c) {
    const auto cp = static_cast<utf8proc_int32_t>(c);
    if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CN) return 1;
    return utf8proc_charwidth(cp);
}

// A code point that only ever joins the one before it: a mark, a joiner,
// a vowel or final jamo. Alone at the start of a cluster it has no base.
bool joins_before(char32_t c) {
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

bool spacing_mark(char32_t c) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass ==
           UTF8PROC_BOUNDCLASS_SPACINGMARK;
}

// A place at or before `i` where a cluster surely starts, whatever comes
// before it: the start, or after an ASCII character (not CR) where what
// follows does not join what is before. Searching from there instead of the
// start keeps edits in a long pasted line cheap.
std::size_t sure_start_before(std::u32string_view text, std::size_t i) {
    for (std::size_t j = std::min(i, text.size()); j > 0; --j) {
        const char32_t before = text[j - 1];
        if (before < 0x80 && before != U'\r' && (j == text.size() || !joins_before(text[j])))
            return j;
    }
    return 0;
}

}  // namespace

std::size_t cluster_end(std::u32string_view text, std::size_t from) {
    utf8proc_int32_t state = 0;
    std::size_t i = from + 1;
    while (i < text.size() &&
           !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(text[i - 1]),
                                             static_cast<utf8proc_int32_t>(text[i]), &state))
        ++i;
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

cluster_look look_of(std::u32string_view cluster) {
    cluster_look look;
    look.shown.assign(cluster);
    // A separator terminals show as nothing, or a cluster with no base to
    // draw on (a mark or a vowel jamo alone, which a terminal would put on
    // whatever stands before it, the prompt even): shown by code point.
    if ((cluster.size() == 1 && (cluster[0] == 0x2028 || cluster[0] == 0x2029)) ||
        joins_before(cluster[0])) {
        look.shown.clear();
        for (const char32_t c : cluster) {
            char form[16];
            std::snprintf(form, sizeof form, "<U+%04X>", static_cast<unsigned>(c));
            look.shown.append(form, form + std::char_traits<char>::length(form));
        }
        look.columns = static_cast<int>(look.shown.size());
        return look;
    }
    // Terminals give each code point its own columns, and what joins the
    // one before it none (utf8proc gives vowel and final jamo a column,
    // which terminals do not): 한 as three jamo is two columns, ᄒ하 four.
    int columns = 0;
    bool joined = false;  // an emoji ZWJ sequence
    for (const char32_t c : cluster) {
        if (c == zero_width_joiner) joined = true;
        if (c == zero_width_joiner || c == emoji_presentation || is_regional_indicator(c) ||
            spacing_mark(c))
            look.certain = false;
        if (!joins_before(c)) columns += code_point_columns(c);
    }
    // A ZWJ sequence is drawn as its first emoji (as tmux does), a flag in
    // two columns; terminals differ on both.
    if (joined) columns = code_point_columns(cluster[0]);
    if (is_regional_indicator(cluster[0])) columns = 2;
    look.columns = std::max(columns, 1);
    return look;
}

std::vector<cluster_look> cells_of(std::u32string_view cluster) {
    const cluster_look whole = look_of(cluster);
    std::vector<cluster_look> cells;
    const bool visible_form = whole.shown != cluster;
    const bool one_cell =
        !visible_form &&
        (!whole.certain && (cluster.find(zero_width_joiner) != std::u32string_view::npos ||
                            is_regional_indicator(cluster[0])));
    if (one_cell) return {whole};
    if (visible_form) {
        for (const char32_t c : whole.shown) cells.push_back({std::u32string(1, c), 1, true});
        return cells;
    }
    for (const char32_t c : cluster) {
        if (cells.empty() || !joins_before(c)) {
            cells.push_back({std::u32string(1, c), code_point_columns(c), whole.certain});
        } else {
            cells.back().shown += c;
        }
    }
    return cells;
}

int display_width(std::u32string_view text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        columns += look_of(text.substr(i, end - i)).columns;
        i = end;
    }
    return columns;
}

int display_width(std::wstring_view text) { return display_width(u32_from_wide(text)); }
