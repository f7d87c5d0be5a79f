#include "text/name_model.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

// A language's letters by pairs (see the tables).
struct language {
    const std::uint16_t* unpaired;
    const std::uint32_t* pair_keys;
    const std::uint16_t* pair_costs;
    std::size_t pair_count;
    std::uint16_t cost;  // of a name being in this language
};

#include "text/name_model_tables.inc"

// Set by hand: no word list has names that mix scripts. In hundredths of
// a bit.
// A character no way of writing has.
constexpr name_cost other_cost = 2400;
// A C1 control (U+0080 to U+009F): no keyboard types one and no name has
// one; it is what the second byte of a CP949 syllable makes of a UTF-8
// reading (혩 is C2 91). Twice a character no way writes.
constexpr name_cost control_cost = 4800;
// A digit, or a symbol people put in names (ASCII's, the middle dot, stars,
// hearts, notes): in a European name between its words.
constexpr name_cost digit_between_words = 500;
constexpr name_cost symbol_cost = 800;
// A letter of another language or script in a word (the Ω of Ωmega):
// at most 16 bits, as likely as a rare letter of the word's own, and the
// letters after it pair as from the word's start.
constexpr name_cost foreign_letter_cost = 1600;
// A Korean player's names are Korean-style far more often than European:
// one in sixteen is taken for European (4 bits).
constexpr name_cost european_style_cost = 400;
// A name in a script the model has no words of (Arabic, Hebrew, Thai,
// Japanese, Chinese...): one in 256 (8 bits). Its letters then cost by
// Unicode's data alone (script_letter_costs: log2 of the script's letters,
// at most 16 bits), a combining mark after a letter 4 bits, and a letter of
// another script than the one before as a character no way writes on top:
// a name is written in one script.
constexpr name_cost script_style_cost = 800;
constexpr name_cost mark_cost = 400;
// A Latin name of accented letters (or Latin-1's signs) alone: 10 bits each
// (see european_cost).
constexpr name_cost accented_only_cost = 1000;
// A Hangul jamo on its own (ㅋㅋ).
constexpr name_cost jamo_cost = 800;
// In a Korean name, Latin letters come in short runs (initials, a short
// tag): each letter past the fourth costs 3 bits more.
constexpr std::size_t free_run = 4;
constexpr name_cost past_free_run = 300;
// They stand on one side of the Hangul (JS창천, 창천JS), seldom both: Latin
// letters after syllables that came after Latin letters cost 8 bits more.
constexpr name_cost latin_both_sides = 800;

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
bool is_jamo(char32_t c) { return c >= 0x3131 && c <= 0x318E; }
bool is_name_symbol(char32_t c) {
    if (c > 0x20 && c < 0x7F) return !is_ascii_letter(c) && !is_ascii_digit(c);
    return c == 0xB7 || c == 0x2605 || c == 0x2606 || c == 0x2661 || c == 0x2665 || c == 0x266A;
}

// The middle dot joins words (김·이, Jean·Paul, the Catalan l·l): at a
// token's start or end, or alone, it joins nothing and is no name's symbol
// but a character no way writes. It is what the second byte of a CP949
// syllable makes of a UTF-8 reading (쨌 is C2 B7: ·, and 휃쨌 is đ·).
constexpr char32_t middle_dot = 0xB7;
bool is_name_symbol_at(std::u32string_view token, std::size_t i) {
    if (token[i] == middle_dot && (i == 0 || i + 1 == token.size())) return false;
    return is_name_symbol(token[i]);
}

bool is_c1_control(char32_t c) { return c >= 0x80 && c <= 0x9F; }
name_cost cost_of_other(char32_t c) { return is_c1_control(c) ? control_cost : other_cost; }

// `c`'s class by Unicode's scripts (script_runs): 0 no letter, 1 a mark
// (it goes with the letter before), else its script.
constexpr int mark_class = 1;
int script_class(char32_t c) {
    // The common cases first: a name's characters are mostly these.
    if (c < 0x80) return 0;
    if (c >= 0xAC00 && c <= 0xD7A3) return hangul_script;
    const std::uint32_t key = static_cast<std::uint32_t>(c) << 8 | 0xFF;
    const std::uint32_t* const found =
        std::upper_bound(std::begin(script_runs), std::end(script_runs), key);
    return static_cast<int>(found[-1] & 0xFF);
}
bool is_european_script(int k) {
    return k == latin_script || k == greek_script || k == cyrillic_script;
}

// The letter `c` is in the model: its small letter's index (0 where it is
// no letter the model has) and whether it is a capital.
struct letter {
    int index = 0;
    bool capital = false;
};

letter letter_of(char32_t c) {
    std::uint16_t entry = 0;
    if (c >= 0x41 && c < 0x250) {
        entry = letters_0041[c - 0x41];
    } else if (c >= 0x370 && c < 0x530) {
        entry = letters_0370[c - 0x370];
    }
    return {entry & 0x7FFF, (entry & 0x8000) != 0};
}

// The cost of `next` (0: the word's end) after `before` (0: its start).
name_cost pair_cost(const language& in, int before, int next) {
    const auto key = static_cast<std::uint32_t>(before * 1024 + next);
    const std::uint32_t* const end = in.pair_keys + in.pair_count;
    const std::uint32_t* const found = std::lower_bound(in.pair_keys, end, key);
    if (found != end && *found == key) return in.pair_costs[found - in.pair_keys];
    return in.unpaired[next];
}

// After a letter the model never saw, the next letter (or the word's end)
// costs as the language's letter on its own: no pair has this index.
constexpr int unknown_before = letter_count;

enum case_state { at_start, after_capital, in_capitals, in_small };

// A token as a name in one language: letters by pairs, each word's start
// and end a pair too, and their case.
name_cost cost_in(const language& in, std::u32string_view token) {
    name_cost cost = in.cost;
    int before = 0;
    case_state state = at_start;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char32_t c = token[i];
        const letter l = letter_of(c);
        if (l.index != 0) {
            const name_cost paired = pair_cost(in, before, l.index);
            // A letter another language has, or one no list has
            // (Lithuanian ų): as a foreign letter, at most 16 bits.
            const name_cost most = foreign_letter_cost;
            cost += std::min(paired, most);
            cost += case_costs[state][l.capital ? 1 : 0];
            state = state == at_start ? (l.capital ? after_capital : in_small)
                                      : (l.capital ? in_capitals : in_small);
            // After a foreign letter the word goes on as from its start.
            before = paired < most ? l.index : 0;
            continue;
        }
        if (c >= 0x80 && !is_syllable(c)) {
            const int k = script_class(c);
            if (k == mark_class && state != at_start) {
                // A combining mark on the letter before (José in NFD).
                cost += mark_cost;
                continue;
            }
            if (is_european_script(k)) {
                // A letter of the script past the tables' ranges
                // (Vietnamese ễ): as one of its script's, and the word
                // goes on as from its start.
                cost += script_letter_costs[k] + case_costs[state][0];
                state = state == at_start ? in_small : state;
                before = unknown_before;
                continue;
            }
        }
        if (state != at_start) cost += pair_cost(in, before, 0);
        before = 0;
        state = at_start;
        if (is_ascii_digit(c)) {
            cost += digit_between_words;
        } else if (is_name_symbol_at(token, i)) {
            cost += symbol_cost;
        } else {
            cost += cost_of_other(c);
        }
    }
    if (state != at_start) cost += pair_cost(in, before, 0);
    return cost;
}

// A token as a European name: in the language it is most likely in (a
// name mixes no languages, as Pfadó would).
name_cost european_cost(std::u32string_view token) {
    name_cost best = cost_in(languages[0], token);
    for (const language& in : languages) best = std::min(best, cost_in(in, token));
    // Latin words are mostly plain letters: a name of accented ones and
    // Latin-1's signs alone (í, íí, Øǣ, ·Ŕ: what CP949 syllables' bytes are
    // in UTF-8) is seldom one.
    if (std::none_of(token.begin(), token.end(), is_ascii_letter)) {
        const auto accented = std::count_if(token.begin(), token.end(),
                                            [](char32_t c) { return c >= 0xA0 && c < 0x250; });
        best += static_cast<name_cost>(accented) * accented_only_cost;
    }
    return best;
}

// The kinds of character in a Korean name, and what it costs to go from one
// kind to the next (the first row from the token's start). Syllables follow
// syllables; Latin letters and digits stand before or after them.
enum kind { start, syllable, latin, digit, other, kind_count };
constexpr std::array<std::array<name_cost, kind_count>, kind_count> kind_after = {{
    //  start  syllable  latin  digit  other
    {0, 20, 200, 600, 500},   // start
    {0, 30, 300, 300, 500},   // syllable
    {0, 100, 0, 300, 500},    // latin (a run costs as a European word)
    {0, 400, 400, 50, 500},   // digit
    {0, 500, 500, 500, 500},  // other
}};

kind kind_of(char32_t c) {
    if (is_syllable(c) || is_jamo(c)) return syllable;
    if (is_ascii_letter(c)) return latin;
    if (is_ascii_digit(c)) return digit;
    return other;
}

name_cost latin_run_cost(std::u32string_view run) {
    const name_cost extra =
        run.size() > free_run ? static_cast<name_cost>(run.size() - free_run) * past_free_run : 0;
    return european_cost(run) + extra;
}

// 3.32 bits: one of ten digits.
constexpr name_cost one_digit = 332;

name_cost korean_cost(std::u32string_view token) {
    name_cost cost = 0;
    kind before = start;
    std::size_t run_start = 0;
    bool latin_seen = false;
    bool syllable_after_latin = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char32_t c = token[i];
        const kind k = kind_of(c);
        if (before == latin && k != latin)
            cost += latin_run_cost(token.substr(run_start, i - run_start));
        cost += kind_after[before][k];
        if (k == syllable && latin_seen) syllable_after_latin = true;
        if (k == latin && before != latin) {
            if (syllable_after_latin) cost += latin_both_sides;
            latin_seen = true;
        }
        if (k == latin && before != latin) run_start = i;
        if (is_syllable(c)) {
            cost += syllable_costs[c - 0xAC00];
        } else if (is_jamo(c)) {
            cost += jamo_cost;
        } else if (k == digit) {
            cost += one_digit;
        } else if (k == other) {
            cost += is_name_symbol_at(token, i) ? symbol_cost : cost_of_other(c);
        }
        before = k;
    }
    if (before == latin) cost += latin_run_cost(token.substr(run_start));
    return cost;
}

// A token as a name in a script the model has no words of, by Unicode's
// data alone (see script_style_cost). Latin, Greek, Cyrillic and Hangul
// are the other ways' to weigh.
name_cost script_cost(std::u32string_view token) {
    name_cost cost = script_style_cost;
    int script = 0;  // the last letter's, 0 before the first
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char32_t c = token[i];
        const int k = c < 0x80 ? 0 : script_class(c);
        if (k > mark_class && !is_european_script(k) && k != hangul_script) {
            cost += script_letter_costs[k];
            if (script != 0 && k != script) cost += other_cost;
            script = k;
        } else if (k == mark_class && script != 0) {
            cost += mark_cost;
        } else if (is_ascii_digit(c)) {
            cost += digit_between_words;
        } else if (is_name_symbol_at(token, i)) {
            cost += symbol_cost;
        } else {
            cost += cost_of_other(c);
        }
    }
    return cost;
}

}  // namespace

name_cost token_cost(std::u32string_view token) {
    return std::min(
        {european_cost(token) + european_style_cost, korean_cost(token), script_cost(token)});
}
