// Extended grapheme clusters (Unicode UAX #29) and the columns a terminal
// gives them, from utf8proc: what the line editor moves over, erases and
// draws as one unit, and what the views measure their columns with. A base and its marks, a
// decomposed Hangul syllable, an emoji ZWJ sequence and a flag are each one cluster.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the cluster that starts at `from` ends; `from` < text.size() and
// is the start of a cluster.
std::size_t cluster_end(std::u32string_view text, std::size_t from);

// Where the cluster that ends at `to` starts; 0 < `to` <= text.size() and
// `to` is the end of a cluster.
std::size_t cluster_start(std::u32string_view text, std::size_t to);

// The start of the cluster that holds text[i] (i < text.size()).
std::size_t cluster_holding(std::u32string_view text, std::size_t i);

// How a terminal shows one cluster.
struct cluster_look {
    // What to write for it: the cluster itself, or <U+XXXX> for each code
    // point of a separator terminals show as nothing (U+2028, U+2029) and
    // of a cluster with no base (a mark or a vowel jamo alone).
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

// The columns `text` takes on a terminal: its clusters' looks added up
// (Hangul two columns each).
int display_width(std::u32string_view text);
int display_width(std::wstring_view text);
