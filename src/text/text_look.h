// What text looks like where it is shown, the one place that decides it:
// a terminal or a file. The output buffer writes by it, the line editor
// draws by it, the views measure, pad and shorten by it and the messages
// spell characters by it, so a width measured is the width written.
//
// At a terminal nothing in a name may drive the screen or land on what
// stands before it: control characters (but tab and line break) are shown
// as ^[ (C0, DEL as ^?) or <U+0085> (C1); line and paragraph separators,
// bidirectional controls, and every code point of a cluster with no base
// (a mark or vowel jamo alone, or on a blank, which only ever separates or
// pads names here) are shown as <U+XXXX>. In a file the text is written as
// it is and measured as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/clusters.h"

enum class look_target { terminal, file };

// <U+XXXX>, four to six hex digits, appended to `out`.
template <class String>
void append_code_point(String& out, char32_t c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += static_cast<typename String::value_type>('<');
    out += static_cast<typename String::value_type>('U');
    out += static_cast<typename String::value_type>('+');
    int digits = c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4;
    while (digits-- > 0)
        out += static_cast<typename String::value_type>(hex[(c >> (4 * digits)) & 0xF]);
    out += static_cast<typename String::value_type>('>');
}

// A terminal's look of a stream, one code point after another: whether each
// is written in its visible form. The same for a stream as for its clusters
// one by one, as a cluster's look depends only on what is in it.
class terminal_look {
public:
    bool shows_form(char32_t c);

private:
    enum class cluster_kind { plain, baseless, on_blank };
    char32_t previous_ = 0;
    bool started_ = false;
    cluster_walk walk_;
    cluster_kind kind_ = cluster_kind::plain;
};

// The visible form of `c` at a terminal (^[ for a C0 control, else
// <U+XXXX>), appended to `out`.
template <class String>
void append_visible_form(String& out, char32_t c) {
    using unit = typename String::value_type;
    if (c < 0x20 || c == 0x7F) {
        out += static_cast<unit>('^');
        out += static_cast<unit>(c == 0x7F ? '?' : c + 0x40);
    } else {
        append_code_point(out, c);
    }
}
// The columns of that form.
int visible_form_columns(char32_t c);

// How a terminal shows one cluster.
struct cluster_look {
    // What to write for it: the cluster itself, or with the visible forms.
    std::u32string shown;
    int columns = 1;
    // Whether terminals agree on `columns`. They do not for emoji ZWJ
    // sequences, flags and emoji with a variation selector, so a line
    // holding one is drawn in a way that cannot leave screen and line out
    // of step.
    bool certain = true;
};

cluster_look look_of(std::u32string_view cluster);

// The same cluster as the terminal writes it: the cells it fills one after
// another, between which it may wrap to the next row (ᄒ하 is two cells of
// two columns, <U+2028> eight of one). An emoji ZWJ sequence or a flag is
// one cell. Their columns add up to look_of's.
std::vector<cluster_look> cells_of(std::u32string_view cluster);

// The columns of one cluster where it is shown, with no string made.
int cluster_columns(std::u32string_view cluster, look_target where);

// The one loop over clusters: `each(cluster)` for every cluster of `text`.
template <class Each>
void for_each_cluster(std::u32string_view text, Each&& each) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = cluster_end(text, i);
        each(text.substr(i, end - i));
        i = end;
    }
}

// The columns `text` takes where it is shown (Hangul two each).
int display_width(std::u32string_view text, look_target where = look_target::terminal);
int display_width(std::wstring_view text, look_target where = look_target::terminal);

// `text` as a terminal is shown it (what the output buffer writes there).
std::wstring shown_at_terminal(std::wstring_view text);

inline constexpr std::wstring_view ellipsis = L"…";

// `text` followed by spaces up to `width` columns (unchanged when wider);
// `columns` is its display_width.
std::wstring padded(std::wstring_view text, int columns, int width);
std::wstring padded(std::wstring_view text, int width, look_target where);

// `text` as it fits in `width` columns: itself when it fits, else its
// first whole grapheme clusters and an ellipsis, together at most `width`
// columns (`width` >= 1). `columns` is its display_width.
std::wstring shortened(std::wstring_view text, int columns, int width, look_target where);
std::wstring shortened(std::wstring_view text, int width, look_target where);

// What shortened keeps of a `text` wider than `width`, with no copy made:
// the length of those first clusters (in wide units) and the columns they
// take with the ellipsis. Clusters that take no columns (marks on one
// base, or controls in a file) may make it most of the text.
struct kept_prefix {
    std::size_t length = 0;
    int columns = 0;
};
kept_prefix shortened_prefix(std::wstring_view text, int width, look_target where);
