#include "text/text_look.h"

#include <utf8proc.h>

#include <algorithm>

#include "text/unicode.h"

namespace {

constexpr char32_t zero_width_joiner = 0x200D;
constexpr char32_t emoji_presentation = 0xFE0F;

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

utf8proc_propval_t bound_class(char32_t c) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass;
}

// Columns of one code point: utf8proc's, but a character it does not know
// (unassigned, or newer than its tables) takes one column, as terminals
// draw a box for it.
int code_point_columns(char32_t c) {
    const auto cp = static_cast<utf8proc_int32_t>(c);
    if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CN) return 1;
    return utf8proc_charwidth(cp);
}

// What a terminal would obey rather than draw: control characters (but tab
// and line break, which the views and prompts write themselves), the
// separators terminals show as nothing, and what reorders the text around
// it. Each is a cluster of its own.
bool obeyed(char32_t c) {
    if (c < 0x80) return (c < 0x20 && c != U'\t' && c != U'\n') || c == 0x7F;
    return c <= 0x9F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool is_vowel_or_final_jamo(char32_t c) {
    const auto b = bound_class(c);
    return b == UTF8PROC_BOUNDCLASS_V || b == UTF8PROC_BOUNDCLASS_T;
}

// A cluster drawn as it is: terminals give each code point its own columns,
// and what joins the one before it none (utf8proc gives vowel and final
// jamo a column, which terminals do not): 한 as three jamo is two columns,
// ᄒ하 four.
cluster_look drawn_look(std::u32string_view cluster) {
    cluster_look look;
    int columns = 0;
    bool joined = false;  // an emoji ZWJ sequence
    for (const char32_t c : cluster) {
        if (c == zero_width_joiner) joined = true;
        if (c == zero_width_joiner || c == emoji_presentation || is_regional_indicator(c) ||
            bound_class(c) == UTF8PROC_BOUNDCLASS_SPACINGMARK)
            look.certain = false;
        if (!continues_cluster(c)) columns += code_point_columns(c);
    }
    // A ZWJ sequence is drawn as its first emoji (as tmux does), a flag in
    // two columns; terminals differ on both.
    if (joined) columns = code_point_columns(cluster[0]);
    if (is_regional_indicator(cluster[0])) columns = 2;
    look.columns = std::max(columns, 1);
    return look;
}

// The code points of a wide string, pairs joined.
template <class Each>
void for_each_code_point(std::wstring_view text, Each&& each) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wide_length_at(text, i);
        each(length == 2 ? join_surrogates(unit_value(text[i]), unit_value(text[i + 1]))
                         : unit_value(text[i]));
        i += length;
    }
}

}  // namespace

bool terminal_look::shows_form(char32_t c) {
    const bool starts = !started_ || walk_.breaks(previous_, c);
    started_ = true;
    previous_ = c;
    if (starts) {
        kind_ = continues_cluster(c) ? cluster_kind::baseless
                : c == U' '          ? cluster_kind::on_blank
                                     : cluster_kind::plain;
        return kind_ == cluster_kind::baseless || obeyed(c);
    }
    // Marks on a blank are marks on nothing: the blank is shown as it is,
    // what joins it by code point.
    if (kind_ == cluster_kind::on_blank) kind_ = cluster_kind::baseless;
    return kind_ == cluster_kind::baseless || obeyed(c);
}

int visible_form_columns(char32_t c) {
    if (c < 0x20 || c == 0x7F) return 2;
    return c > 0xFFFFF ? 10 : c > 0xFFFF ? 9 : 8;
}

cluster_look look_of(std::u32string_view cluster) {
    terminal_look stream;
    std::u32string shown;
    int columns = 0;
    bool formed = false;
    for (const char32_t c : cluster) {
        if (stream.shows_form(c)) {
            formed = true;
            append_visible_form(shown, c);
            columns += visible_form_columns(c);
        } else {
            shown += c;
            columns += code_point_columns(c);
        }
    }
    if (!formed) {
        cluster_look look = drawn_look(cluster);
        look.shown = std::move(shown);
        return look;
    }
    return {std::move(shown), columns, true};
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
        // Only ASCII is shown as it is beside a visible form.
        for (const char32_t c : whole.shown) cells.push_back({std::u32string(1, c), 1, true});
        return cells;
    }
    for (const char32_t c : cluster) {
        if (cells.empty() || !continues_cluster(c)) {
            cells.push_back({std::u32string(1, c), code_point_columns(c), whole.certain});
        } else {
            cells.back().shown += c;
        }
    }
    return cells;
}

int cluster_columns(std::u32string_view cluster, look_target where) {
    if (where == look_target::terminal) {
        terminal_look stream;
        int columns = 0;
        bool formed = false;
        for (const char32_t c : cluster) {
            const bool form = stream.shows_form(c);
            formed = formed || form;
            columns += form ? visible_form_columns(c) : code_point_columns(c);
        }
        if (formed) return columns;
    } else if (continues_cluster(cluster[0]) || obeyed(cluster[0])) {
        // Written as it is onto whatever stands before it, or obeyed: only
        // a spacing mark takes columns of its own.
        int columns = 0;
        for (const char32_t c : cluster)
            if (!is_vowel_or_final_jamo(c) && !obeyed(c)) columns += code_point_columns(c);
        return columns;
    }
    return drawn_look(cluster).columns;
}

namespace {

// Calls each(cluster) for the clusters of `text` in order until it returns
// false, decoding a piece at a time, so a long name is never copied whole.
// A cluster that may go on past what is decoded waits for the next piece;
// it is looked at again only once what waits has doubled, so a cluster of
// millions of marks costs linear time too.
template <class Each>
void walk_clusters(std::wstring_view text, Each&& each) {
    constexpr std::size_t piece = 4096;
    std::u32string waiting;
    std::size_t retry_at = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = std::min(text.size(), i + piece);
        // Never between the two halves of a pair.
        if (end < text.size() && is_high_surrogate(unit_value(text[end - 1]))) ++end;
        waiting += u32_from_wide(text.substr(i, end - i));
        i = end;
        const bool last = i == text.size();
        if (!last && waiting.size() < retry_at) continue;
        std::size_t at = 0;
        while (at < waiting.size()) {
            const std::size_t next = cluster_end(waiting, at);
            if (next == waiting.size() && !last) break;
            if (!each(std::u32string_view(waiting).substr(at, next - at))) return;
            at = next;
        }
        waiting.erase(0, at);
        retry_at = 2 * waiting.size();
    }
}

}  // namespace

int display_width(std::u32string_view text, look_target where) {
    int columns = 0;
    for_each_cluster(
        text, [&](std::u32string_view cluster) { columns += cluster_columns(cluster, where); });
    return columns;
}

int display_width(std::wstring_view text, look_target where) {
    int columns = 0;
    walk_clusters(text, [&](std::u32string_view cluster) {
        columns += cluster_columns(cluster, where);
        return true;
    });
    return columns;
}

std::wstring shown_at_terminal(std::wstring_view text) {
    std::wstring shown;
    shown.reserve(text.size());
    terminal_look stream;
    for_each_code_point(text, [&](char32_t c) {
        if (stream.shows_form(c)) {
            append_visible_form(shown, c);
        } else if (wide_is_utf16 && needs_pair(c)) {
            shown += static_cast<wchar_t>(high_surrogate_of(c));
            shown += static_cast<wchar_t>(low_surrogate_of(c));
        } else {
            shown += static_cast<wchar_t>(c);
        }
    });
    return shown;
}

std::wstring padded(std::wstring_view text, int columns, int width) {
    std::wstring result(text);
    if (columns < width) result.append(static_cast<std::size_t>(width - columns), L' ');
    return result;
}

std::wstring padded(std::wstring_view text, int width, look_target where) {
    return padded(text, display_width(text, where), width);
}

std::wstring shortened(std::wstring_view text, int columns, int width, look_target where) {
    if (columns <= width) return std::wstring(text);
    const int room = width - display_width(ellipsis, where);
    std::u32string kept;
    int used = 0;
    walk_clusters(text, [&](std::u32string_view cluster) {
        const int shown = cluster_columns(cluster, where);
        if (used + shown > room) return false;
        used += shown;
        kept += cluster;
        return true;
    });
    return wide_from_u32(kept) + std::wstring(ellipsis);
}

std::wstring shortened(std::wstring_view text, int width, look_target where) {
    return shortened(text, display_width(text, where), width, where);
}
