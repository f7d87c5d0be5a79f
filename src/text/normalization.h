// Unicode normalization, from utf8proc.
#pragma once

#include <string>
#include <string_view>

// `text` in Normalization Form C: decomposed Hangul (as files from a Mac
// hold it) composed into syllables, a letter and its accent into one
// character where Unicode has one. What is not text (a lone surrogate)
// is kept as it is.
std::wstring composed(std::wstring_view text);

// Where `text` may be cut so that composing each side alone gives what
// composing the whole would, with the cut as late as it can be: before the
// last character that never joins the one before it in composition. 0
// when there is none, so all of it waits for what comes next.
std::size_t composition_boundary(std::wstring_view text);
