// Extended grapheme clusters (Unicode UAX #29), from utf8proc: what the
// line editor moves over and erases as one unit, and what text_look
// measures and shows. A base and its marks, a decomposed Hangul syllable,
// an emoji ZWJ sequence and a flag are each one cluster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The clusters found one code point at a time from the start of one, with
// the state their rules carry (regional indicators in pairs, emoji joined
// by a ZWJ). Started anew at any cluster start, it finds what a walk from
// the text's start finds there.
class cluster_walk {
public:
    // Whether a cluster ends between `before` and `after`, the next two
    // code points of the walk.
    bool breaks(char32_t before, char32_t after);

private:
    std::int32_t state_ = 0;
};

// Where the cluster that starts at `from` ends; `from` < text.size() and
// is the start of a cluster.
std::size_t cluster_end(std::u32string_view text, std::size_t from);

// A code point that only ever joins the one before it in a cluster: a
// mark, a joiner, a vowel or final jamo. Alone at the start of a cluster
// it has no base.
bool continues_cluster(char32_t c);
