// How plausible a token is as a name: the model the guess between CP949
// and UTF-8 weighs each reading of unmarked bytes with.
//
// A token's cost is -log2 of its likelihood, in hundredths of a bit: the
// lower, the more plausible. It is the better of two ways of writing a name:
// - Korean: Hangul syllables, each as often as it is among the words of
//   hunspell-ko, with short runs of Latin letters, digits and symbols
//   between them (JS창천, Kim키티, 창천JS12);
// - European: Latin, Greek and Cyrillic letters, each after the one before
//   as often as in the words of Debian's word lists, with their case, and
//   digits and symbols between words.
// A character neither way writes (hanja, a rare sign) costs 24 bits.
// The tables come from scripts/make_name_model.py; the few costs set by
// hand (how the kinds of character follow each other in a Korean name) are
// in name_model.cc with their reasons. Integers only, so every build (the
// Windows program, the page) weighs alike.
#pragma once

#include <cstdint>
#include <string_view>

using name_cost = std::int64_t;

// `token` holds no blank.
name_cost token_cost(std::u32string_view token);
