// The guess between UTF-8 and CP949 for input without a mark, measured on
// rosters made from real words (tests/text/guess_words.txt, drawn from
// Debian's word lists by make_guess_words.py) and on names by hand, each
// in the encoding its user's tools write, under both platforms' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp949_codecvt.h"
#include "text/decoding_input_buf.h"
#include "text/unicode.h"
#include "text/utf8_codecvt.h"

namespace {

// splitmix64: the same numbers from the same seed on every build and
// library, which the standard distributions do not promise.
class splitmix64 {
public:
    explicit splitmix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        // Unsigned arithmetic wraps at 2^64 by definition, so nothing here overflows. The odd step
        // takes the state through all 2^64 values before one comes back; the lines below only mix
        // a copy of it.
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must not be 0, as the remainder would be undefined, so callers pass a
    // size plus one or a list known to hold words.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[below(from.size())];
    }

private:
    std::uint64_t state_;
};

struct word_lists {
    std::map<std::string, std::vector<std::wstring>> sections;
    std::vector<std::wstring> korean, latin, greek, cyrillic, ascii;
    std::vector<std::wstring> short_ascii;  // of the ascii ones, those of 2 to 4 letters
};

// "# name" starts a section; "## ..." is a comment.
word_lists load_words(const char* path) {
    word_lists w;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::wstring>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("##", 0) == 0) continue;
        if (line.rfind("# ", 0) == 0) {
            section = &w.sections[line.substr(2)];
            continue;
        }
        if (section != nullptr) section->push_back(wide_from_utf8(line));
    }
    w.korean = w.sections["korean"];
    w.latin = w.sections["latin"];
    w.greek = w.sections["greek"];
    w.cyrillic = w.sections["cyrillic"];
    w.ascii = w.sections["ascii"];
    for (const std::wstring& word : w.ascii)
        if (word.size() >= 2 && word.size() <= 4) w.short_ascii.push_back(word);
    return w;
}

const word_lists& words() {
    // Read from the file on the first call and kept until the program ends, so references into the
    // lists stay valid throughout the tests.
    static const word_lists lists = load_words(GUESS_WORDS_FILE);
    return lists;
}

bool words_loaded() {
    const word_lists& w = words();
    return !w.korean.empty() && !w.latin.empty() && !w.greek.empty() && !w.cyrillic.empty() &&
           !w.short_ascii.empty();
}

// The bytes of `text` in code page 949, or nothing where it cannot hold a
// character.
std::string cp949_bytes(const std::wstring& text) {
    const cp949_codecvt cp949;
    std::string bytes;
    // Goes by code point, so where wchar_t has 16 bits a surrogate pair is one character to the
    // encoder and not two halves.
    for (const char32_t c : u32_from_wide(text)) {
        std::array<char, cp949_codecvt::max_length> out{};
        const int n = cp949.encode(c, out.data());
        // A single character the code page lacks empties the whole result, so a roster is never
        // written with a gap. The tests' texts hold at least the closing zeros, so for them an
        // empty result means failure.
        if (n < 0) return {};
        bytes.append(out.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string bytes_of(const std::wstring& text, text_encoding encoding) {
    return encoding == text_encoding::cp949 ? cp949_bytes(text) : utf8_from_wide(text);
}

std::wstring capitalised(std::wstring word) {
    if (!word.empty() && word[0] >= L'a' && word[0] <= L'z') word[0] = word[0] - L'a' + L'A';
    return word;
}

// A game name that mixes ASCII letters and Hangul, as players make them:
// JS창천, Kim키티, 창천JS12, 처Park, Lee튼13.
std::wstring mixed_name(splitmix64& rng) {
    const word_lists& w = words();
    std::wstring ascii;
    if (rng.below(2) == 0) {
        ascii = capitalised(rng.pick(w.short_ascii));
    } else {
        // 1 to 4 of a Latin word's ASCII letters, as they are or upper case.
        std::wstring letters;
        // A word may have no ASCII letter at all, so draw until one does. The loop ends only if
        // w.latin holds at least one such word.
        while (letters.empty()) {
            for (const wchar_t c : rng.pick(w.latin))
                if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) letters += c;
        }
        // For José the letters are Jos. A length of 2 allows a start of 0 or 1, so Jo or os; a
        // length of 4 is cut to 3 and leaves only start 0. The + 1 keeps below() from getting 0.
        const std::size_t length = std::min(letters.size(), 1 + rng.below(4));
        ascii = letters.substr(rng.below(letters.size() - length + 1), length);
        if (rng.below(2) == 0)
            for (wchar_t& c : ascii)
                if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
    }
    const std::wstring& korean = rng.pick(w.korean);
    const std::size_t length = std::min(korean.size(), 1 + rng.below(3));
    const std::wstring hangul = korean.substr(rng.below(korean.size() - length + 1), length);
    std::wstring name = rng.below(2) == 0 ? ascii + hangul : hangul + ascii;
    if (rng.below(3) == 0) name += std::to_wstring(rng.below(100));
    return name;
}

// The value decides both where names are drawn from (name_in) and how the roster's bytes are
// written (encoding_of), so a new one must be handled in both. mixed is Hangul joined with ASCII
// letters.
enum class script { korean, mixed, latin, greek, cyrillic };

std::wstring name_in(script s, splitmix64& rng) {
    const word_lists& w = words();
    switch (s) {
        case script::korean:
            return rng.pick(w.korean);
        case script::mixed:
            return mixed_name(rng);
        case script::latin:
            return rng.pick(w.latin);
        case script::greek:
            return rng.pick(w.greek);
        case script::cyrillic:
            return rng.pick(w.cyrillic);
    }
    return {};
}

text_encoding encoding_of(script s) {
    return s == script::korean || s == script::mixed ? text_encoding::cp949 : text_encoding::utf8;
}

// With lone set, `names` is the script of one name only, yet it still decides the encoding of the
// whole roster.
struct roster_class {
    const char* what;
    script names;
    bool lone;  // one such name among ASCII ones
};

const roster_class roster_classes[] = {
    {"Korean, CP949", script::korean, false},
    {"ASCII+Hangul, CP949", script::mixed, false},
    {"Latin, UTF-8", script::latin, false},
    {"Greek, UTF-8", script::greek, false},
    {"Cyrillic, UTF-8", script::cyrillic, false},
    {"one Korean among ASCII", script::korean, true},
    {"one ASCII+Hangul among ASCII", script::mixed, true},
    {"one Latin among ASCII", script::latin, true},
    {"one Greek among ASCII", script::greek, true},
    {"one Cyrillic among ASCII", script::cyrillic, true},
};

struct layout {
    const char* what;
    bool six_lines;  // a line a job group, or all six on one line
    const wchar_t* line_end;
};

const layout layouts[] = {
    {"one line, LF", false, L"\n"},
    {"one line, CRLF", false, L"\r\n"},
    {"six lines, LF", true, L"\n"},
    {"six lines, CRLF", true, L"\r\n"},
};

// make_roster fills the tokens and the text behind the bytes in the same loop; the two must stay
// in step, or a correct reading would count as wrong.
struct roster {
    std::vector<std::wstring> tokens;  // as meant, each group's closing 0 too
    std::string bytes;
};

// 1 to 8 names over the six job groups, as small rosters are common and
// are the hard ones: the fewer names, the likelier that bytes of one
// encoding also read whole in the other. A lone name stands among 1 to 7
// ASCII names.
roster make_roster(const roster_class& c, const layout& l, splitmix64& rng) {
    std::array<std::vector<std::wstring>, 6> groups;
    const word_lists& w = words();
    // A lone class gets 1 to 7 ASCII names here and its own name afterwards, so no roster has more
    // than eight.
    const std::size_t count = 1 + rng.below(c.lone ? 7 : 8);
    for (std::size_t n = 0; n < count; ++n) {
        std::wstring name;
        if (c.lone) {
            name = rng.below(2) == 0 ? capitalised(rng.pick(w.ascii)) : rng.pick(w.ascii);
        } else {
            name = name_in(c.names, rng);
        }
        groups[rng.below(groups.size())].push_back(name);
    }
    if (c.lone) {
        // below() gets the size plus one, so the name can land before, between or after the
        // others, and an empty group can take it too.
        auto& group = groups[rng.below(groups.size())];
        group.insert(group.begin() + static_cast<std::ptrdiff_t>(rng.below(group.size() + 1)),
                     name_in(c.names, rng));
    }
    roster r;
    std::wstring text;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const std::wstring& name : groups[g]) {
            r.tokens.push_back(name);
            text += name + L' ';
        }
        // With Kim in the first group and the others empty, the one-line text is "Kim 0 0 0 0 0 0"
        // and the tokens are those seven.
        r.tokens.emplace_back(L"0");
        text += L'0';
        if (l.six_lines || g + 1 == groups.size()) {
            text += l.line_end;
        } else {
            text += L' ';
        }
    }
    r.bytes = bytes_of(text, encoding_of(c.names));
    return r;
}

// How the bytes reach the buffer: all in one read (a file, or a pipe that
// delivers them at once), a byte a read, or a line a read.
enum class delivery { at_once, byte_by_byte, line_by_line };
// Must equal the number of deliveries, and delivery_names must keep the enumeration's order: the
// corpus test casts 0 to 2 to delivery and uses the same number as the column.
constexpr std::size_t delivery_count = 3;
const char* const delivery_names[delivery_count] = {"once", "byte", "line"};

struct decoded {
    std::wstring text;
    bool fault = false;
    text_encoding encoding = text_encoding::utf8;
    // The encoding counts too, so two readings with the same text but different guesses are
    // unlike.
    bool operator==(const decoded& o) const {
        return text == o.text && fault == o.fault && encoding == o.encoding;
    }
};

decoded decode(const std::string& bytes, decoding_rules rules, delivery how) {
    // Declared before buf, since the reader changes it through a reference for as long as buf
    // exists.
    std::size_t pos = 0;
    decoding_input_buf buf(
        [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
            // Falls to 0 once all bytes are given out, and both branches below keep it 0, so a
            // further call at the end does no harm.
            std::size_t n = std::min(size, bytes.size() - pos);
            if (how == delivery::byte_by_byte) {
                n = std::min<std::size_t>(n, 1);
            } else if (how == delivery::line_by_line) {
                const std::size_t lf = bytes.find('\n', pos);
                // The LF goes with its line: "A 0\n0\n" comes as 4 bytes, then 2. With no LF left
                // the rest comes together, and a line longer than the buffer comes in pieces.
                if (lf != std::string::npos) n = std::min(n, lf + 1 - pos);
            }
            std::copy_n(bytes.data() + pos, n, buffer);
            pos += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        rules);
    decoded d;
    try {
        // c keeps the buffer's integer type until WEOF is ruled out, as a cast before that test
        // could confuse the end with a character. Characters are added one at a time, so those
        // read before a fault remain for the message.
        for (auto c = buf.sgetc(); c != WEOF; c = buf.snextc()) d.text += static_cast<wchar_t>(c);
    } catch (const input_fault&) {
        d.fault = true;
    }
    // Either sign makes a fault: the exception caught above or a stop recorded in the status. The
    // status is asked only after the reading, so it tells how the whole input ended.
    d.fault = d.fault || buf.status().reason != input_status::stop::none;
    d.encoding = buf.status().encoding;
    return d;
}

std::vector<std::wstring> tokens_of(const std::wstring& text) {
    std::vector<std::wstring> tokens;
    std::wstring token;
    // The added space closes the last token, which would be lost if the text ended without a
    // separator. Separators in a row make no empty tokens, so CRLF counts the same as LF.
    for (const wchar_t c : text + L' ') {
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

// Compares words only: the encoding and the line ends play no part.
bool read_right(const decoded& d, const roster& r) {
    return !d.fault && tokens_of(d.text) == r.tokens;
}

// UTF-8 for a message, its line ends shown as \n and \r.
std::string shown(const std::wstring& text) {
    std::string out;
    for (const char c : utf8_from_wide(text)) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string joined(const std::vector<std::wstring>& tokens) {
    std::wstring text;
    for (const std::wstring& t : tokens) text += (text.empty() ? L"" : L" ") + t;
    return utf8_from_wide(text);
}

struct rule {
    const char* what;
    decoding_rules rules;
};
const rule rule_list[] = {{"Win", windows_redirected_rules}, {"POSIX", posix_rules}};
constexpr std::size_t rule_count = 2;

// Rosters a class, layout and rule; read at once, a byte a read and (six
// lines only) a line a read.
constexpr std::size_t rosters_per_layout = 1000;
// Held against all four layouts of a class together: of 4,000 rosters 3,996 must be read right, so
// four may be misread and a fifth fails the test.
constexpr double wanted_rate = 0.999;

struct tally {
    std::size_t right = 0;
    std::size_t total = 0;
    std::size_t unlike_at_once = 0;  // read otherwise than at once
    void add(const tally& o) {
        right += o.right;
        total += o.total;
        unlike_at_once += o.unlike_at_once;
    }
};

// A column of the table: the share read right, in percent.
std::string rate(const tally& t) {
    char text[32];
    // Nothing was read this way, as with a line a read on a one-line layout; the dash avoids a
    // division by zero. Both forms are 11 characters wide, to stand under the headings.
    if (t.total == 0) {
        std::snprintf(text, sizeof text, " %10s", "-");
    } else {
        std::snprintf(text, sizeof text, " %9.2f%%",
                      100.0 * static_cast<double>(t.right) / static_cast<double>(t.total));
    }
    return text;
}

TEST(encoding_guess_corpus, rosters_of_real_words_read_right_under_both_rules) {
    // Must stop the test here, since drawing from an empty list would take a remainder by 0.
    ASSERT_TRUE(words_loaded()) << "no words in " << GUESS_WORDS_FILE;
    std::ostringstream table;
    std::ostringstream misread;
    std::ostringstream unlike;
    table << "Rosters read right (to the end, no fault, every token as meant), "
          << rosters_per_layout << " rosters a layout,\n"
          << "under the Windows (Win) and POSIX rules, the bytes given at once (a file, or a "
             "pipe that has them all), a byte a read, or a line a read (six lines only):\n";
    char line[256];
    std::snprintf(line, sizeof line, "%-29s %-16s", "class", "layout");
    table << line;
    for (const rule& r : rule_list) {
        for (const char* d : delivery_names) {
            std::snprintf(line, sizeof line, " %10s", (std::string(r.what) + ' ' + d).c_str());
            table << line;
        }
    }
    table << '\n';
    std::size_t index = 0;
    for (const roster_class& c : roster_classes) {
        // Depends on the place in roster_classes: a class put in the middle would change the seeds
        // of all after it, so new ones belong at the end.
        ++index;
        // One stream a class, so each class's rosters stay as they are
        // when others are added.
        splitmix64 rng(0x6775657373ULL * index);
        std::array<std::array<tally, delivery_count>, rule_count> all{};
        for (const layout& l : layouts) {
            std::array<std::array<tally, delivery_count>, rule_count> row{};
            std::array<int, rule_count> examples{};
            for (std::size_t n = 0; n < rosters_per_layout; ++n) {
                const roster r = make_roster(c, l, rng);
                ASSERT_FALSE(r.bytes.empty()) << joined(r.tokens);
                for (std::size_t k = 0; k < rule_count; ++k) {
                    // Serves both as the at-once result and as the yardstick for the other
                    // deliveries, which leaves unlike_at_once at 0 in the at-once column.
                    const decoded once = decode(r.bytes, rule_list[k].rules, delivery::at_once);
                    for (std::size_t d = 0; d < delivery_count; ++d) {
                        const auto how = static_cast<delivery>(d);
                        // The only LF of a one-line roster is its last byte, so a line a read
                        // would be the same as at once.
                        if (how == delivery::line_by_line && !l.six_lines) continue;
                        const decoded got = how == delivery::at_once
                                                ? once
                                                : decode(r.bytes, rule_list[k].rules, how);
                        tally& t = row[k][d];
                        ++t.total;
                        if (read_right(got, r)) ++t.right;
                        if (!(got == once)) ++t.unlike_at_once;
                    }
                    // Two examples for each layout and rule are enough to show what went wrong;
                    // further misreadings are still counted in the tally.
                    if (!read_right(once, r) && examples[k] < 2) {
                        ++examples[k];
                        misread << "  " << c.what << ", " << l.what << ", " << rule_list[k].what
                                << ": " << joined(r.tokens) << "  ->  " << shown(once.text)
                                << (once.fault ? "  (fault)" : "") << '\n';
                    }
                }
            }
            std::snprintf(line, sizeof line, "%-29s %-16s", c.what, l.what);
            table << line;
            for (std::size_t k = 0; k < rule_count; ++k) {
                for (std::size_t d = 0; d < delivery_count; ++d) {
                    table << rate(row[k][d]);
                    all[k][d].add(row[k][d]);
                }
            }
            table << '\n';
            // A one-line roster is judged whole however it arrives.
            for (std::size_t k = 0; k < rule_count && !l.six_lines; ++k) {
                EXPECT_EQ(row[k][static_cast<std::size_t>(delivery::byte_by_byte)].unlike_at_once,
                          0u)
                    << c.what << ", " << l.what << ", " << rule_list[k].what
                    << " rules: read otherwise a byte a read than at once";
            }
        }
        std::snprintf(line, sizeof line, "%-29s %-16s", c.what, "all four");
        table << line;
        for (std::size_t k = 0; k < rule_count; ++k)
            for (std::size_t d = 0; d < delivery_count; ++d) table << rate(all[k][d]);
        table << '\n';
        std::snprintf(line, sizeof line, "%-29s", c.what);
        unlike << line;
        for (std::size_t k = 0; k < rule_count; ++k) {
            // At once and a byte a read cover 4,000 rosters each, a line a read only the 2,000 of
            // the two six-line layouts.
            const tally& once = all[k][static_cast<std::size_t>(delivery::at_once)];
            const tally& bytes = all[k][static_cast<std::size_t>(delivery::byte_by_byte)];
            const tally& lines = all[k][static_cast<std::size_t>(delivery::line_by_line)];
            std::snprintf(line, sizeof line, "  %-5s byte %4zu of %4zu, line %4zu of %4zu",
                          rule_list[k].what, bytes.unlike_at_once, bytes.total,
                          lines.unlike_at_once, lines.total);
            unlike << line;
            // Only the at-once reading is held to wanted_rate; the rates of the other two
            // deliveries are just reported.
            EXPECT_GE(static_cast<double>(once.right),
                      wanted_rate * static_cast<double>(once.total))
                << c.what << " under the " << rule_list[k].what << " rules: " << once.right
                << " of " << once.total << " read right";
        }
        unlike << '\n';
    }
    // Printed whether the checks passed or not, as EXPECT lets the test run on. A failed ASSERT
    // leaves earlier and prints no table.
    std::printf("%s", table.str().c_str());
    std::printf("Rosters read otherwise a byte a read, or a line a read, than at once:\n%s",
                unlike.str().c_str());
    if (!misread.str().empty())
        std::printf("Some read wrong (at once):\n%s", misread.str().c_str());
}

// Names by hand: the ones the guess got wrong, short ones whose CP949 bytes
// are also UTF-8, and Latin, Greek and Cyrillic names in UTF-8.
const wchar_t* const korean_names[] = {
    L"창천", L"치킨", L"키티",   L"킹",      L"활",    L"황",     L"호",      L"티",
    L"천",   L"짱구", L"JS창천", L"Kim키티", L"Pro킹", L"처Park", L"Lee튼13", L"Mr홉"};
// Tried in UTF-8 only. A name may hold a space, as Óscar Ñ does, because the test compares the
// whole text and not tokens.
const wchar_t* const european_names[] = {L"José", L"Müller", L"Zoë",    L"Óscar Ñ", L"αβγ",
                                         L"Ærø",  L"Łódź",   L"Straße", L"Ωmega",   L"Юлия"};

struct context {
    const char* what;
    const wchar_t* before;  // the roster up to the name
    const wchar_t* after;   // and from it on
};

// Each context has six closing zeros, one for each job group, as make_roster writes them.
const context contexts[] = {
    {"alone on one line", L"", L" 0 0 0 0 0 0\n"},
    {"alone, six lines", L"", L" 0\n0\n0\n0\n0\n0\n"},
    {"among ASCII names", L"Mage ", L" Tank 0\nLee 0\n0\n0\nCleric 0\n0\n"},
    // The Korean names are in the roster's encoding, as its user's tools
    // write them.
    {"among Korean and ASCII names", L"활쟁이 Mage ",
     L" 신궁 0\n그림자 Tank 0\n0\n마법사 0\n0\n0\n"},
};

// Stricter than the corpus test: the exact text and the encoding must match in every single case,
// with no share of misses allowed.
TEST(encoding_guess_corpus, names_by_hand_read_right_alone_and_among_others) {
    struct hand_case {
        const wchar_t* name;
        text_encoding encoding;
    };
    std::vector<hand_case> cases;
    // Each Korean name is tried both ways, so a guess that leans too far towards one encoding
    // fails on the copy in the other.
    for (const wchar_t* name : korean_names) {
        cases.push_back({name, text_encoding::cp949});
        cases.push_back({name, text_encoding::utf8});
    }
    for (const wchar_t* name : european_names) cases.push_back({name, text_encoding::utf8});
    for (const hand_case& c : cases) {
        for (const context& where : contexts) {
            // The neighbours are encoded together with the name, so in the last context they are
            // UTF-8 too when the name is.
            const std::wstring text = where.before + std::wstring(c.name) + where.after;
            const std::string bytes = bytes_of(text, c.encoding);
            ASSERT_FALSE(bytes.empty());
            for (const rule& k : rule_list) {
                const decoded d = decode(bytes, k.rules, delivery::at_once);
                EXPECT_TRUE(!d.fault && d.text == text && d.encoding == c.encoding)
                    << utf8_from_wide(c.name) << " in "
                    << (c.encoding == text_encoding::cp949 ? "CP949" : "UTF-8") << ", "
                    << where.what << ", " << k.what << " rules: read as " << shown(d.text)
                    << (d.fault ? " (fault)" : "");
            }
        }
    }
}

// Held-out classes: words of languages and scripts the model was not built
// from (the "held-out" sections), UTF-8 Korean, and CP949 names made of the
// 345 syllables whose two bytes are also a UTF-8 character: alone, in pairs
// and as real words. A name a roster, in each of the four layouts in turn.
// Each roster is right (every token as meant, no fault), wrong (read to the
// end with other names: the worst) or refused (a fault). A false note is a
// UTF-8 roster the POSIX rule reads as CP949, which it would tell the user
// to convert. "overlap" (the same bytes a likely Hangul name and a word of
// a Latin-script list) is told apart, outside the wanted rate.
struct outcome_tally {
    std::size_t right = 0, wrong = 0, refused = 0, false_notes = 0;
};

roster lone_name_roster(const std::wstring& name, text_encoding encoding, const layout& l) {
    roster r;
    r.tokens = {name, L"0", L"0", L"0", L"0", L"0", L"0"};
    std::wstring text = name + L" 0";
    for (int g = 1; g < 6; ++g) text += (l.six_lines ? l.line_end : L" ") + std::wstring(L"0");
    text += l.line_end;
    r.bytes = bytes_of(text, encoding);
    return r;
}

std::vector<std::wstring> utf8_shaped_syllables() {
    std::vector<std::wstring> out;
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
        const std::string bytes = cp949_bytes(std::wstring(1, static_cast<wchar_t>(c)));
        std::size_t valid = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        int length = 0;
        char32_t decoded = 0;
        if (decode_utf8(p, p + bytes.size(), length, decoded) == utf8_step::done)
            valid = static_cast<std::size_t>(length);
        if (valid == bytes.size()) out.emplace_back(1, static_cast<wchar_t>(c));
    }
    return out;
}

TEST(encoding_guess_corpus, held_out_languages_and_utf8_shaped_hangul_read_right) {
    ASSERT_TRUE(words_loaded()) << "no words in " << GUESS_WORDS_FILE;
    const word_lists& w = words();
    const auto section = [&](const std::string& name) {
        const auto found = w.sections.find(name);
        return found == w.sections.end() ? std::vector<std::wstring>{} : found->second;
    };
    const std::vector<std::wstring> overlap_names = section("overlap");
    const std::set<std::wstring> overlap(overlap_names.begin(), overlap_names.end());
    const std::vector<std::wstring> syllables = utf8_shaped_syllables();
    ASSERT_EQ(syllables.size(), 345u);
    splitmix64 rng(0x686f6c64ULL);
    std::vector<std::wstring> pairs;
    while (pairs.size() < 1000) {
        const std::wstring name = rng.pick(syllables) + rng.pick(syllables);
        if (overlap.count(name) == 0) pairs.push_back(name);
    }
    const auto without_overlap = [&](const std::vector<std::wstring>& names) {
        std::vector<std::wstring> kept;
        for (const std::wstring& n : names)
            if (overlap.count(n) == 0) kept.push_back(n);
        return kept;
    };
    std::vector<std::wstring> korean_utf8(w.korean.begin(), w.korean.begin() + 1000);
    // The share each class must read right under either rule: the wanted
    // 99.9%, except where the model does not reach it yet, which holds the
    // least it reads now (two-letter Vietnamese words such as bõ, whose
    // CP949 reading b천 is a name of the ASCII+Hangul kind), and the
    // overlap, which the model's weights decide and which is only reported.
    struct held_out_class {
        std::string what;
        std::vector<std::wstring> names;
        text_encoding encoding;
        double least;  // the share read right it must reach, 0 where none
    };
    std::vector<held_out_class> classes;
    const std::pair<const char*, double> utf8_classes[] = {
        {"lithuanian", 0.9945},  {"latvian", wanted_rate}, {"estonian", 0.9905},
        {"icelandic", 0.9975},   {"vietnamese", 0.9675},   {"arabic", wanted_rate},
        {"hebrew", wanted_rate}, {"thai", wanted_rate},    {"japanese", wanted_rate},
        {"chinese", wanted_rate}};
    for (const auto& [name, least] : utf8_classes)
        classes.push_back(
            {name, section(std::string("held-out ") + name), text_encoding::utf8, least});
    classes.push_back({"Korean, UTF-8", korean_utf8, text_encoding::utf8, wanted_rate});
    classes.push_back({"345 syllables alone, CP949", without_overlap(syllables),
                       text_encoding::cp949, wanted_rate});
    classes.push_back({"pairs of them, CP949", pairs, text_encoding::cp949, wanted_rate});
    classes.push_back({"real words of them, CP949", without_overlap(section("korean utf-8-shaped")),
                       text_encoding::cp949, wanted_rate});
    classes.push_back({"overlap, CP949", overlap_names, text_encoding::cp949, 0});

    std::ostringstream table;
    std::ostringstream misread;
    char line[256];
    std::snprintf(line, sizeof line, "%-27s %6s %24s %24s %6s\n", "class", "names",
                  "Win right/wrong/refused", "POSIX right/wrong/refused", "notes");
    table << "Held-out rosters (one name each, the four layouts in turn), read at once; notes: "
             "false notes under POSIX\n"
          << line;
    std::size_t false_notes = 0;
    for (const held_out_class& c : classes) {
        ASSERT_FALSE(c.names.empty()) << c.what;
        std::array<outcome_tally, rule_count> t{};
        std::array<int, rule_count> examples{};
        for (std::size_t n = 0; n < c.names.size(); ++n) {
            const roster r = lone_name_roster(c.names[n], c.encoding, layouts[n % 4]);
            ASSERT_FALSE(r.bytes.empty()) << utf8_from_wide(c.names[n]);
            for (std::size_t k = 0; k < rule_count; ++k) {
                const decoded d = decode(r.bytes, rule_list[k].rules, delivery::at_once);
                if (read_right(d, r)) {
                    ++t[k].right;
                } else {
                    ++(d.fault ? t[k].refused : t[k].wrong);
                    if (examples[k]++ < 2)
                        misread << "  " << c.what << ", " << rule_list[k].what << ": "
                                << joined(r.tokens) << "  ->  " << shown(d.text)
                                << (d.fault ? "  (refused)" : "") << '\n';
                }
                if (rule_list[k].rules.cp949 == cp949_rule::far_likelier &&
                    c.encoding == text_encoding::utf8 && d.encoding == text_encoding::cp949)
                    ++t[k].false_notes;
            }
        }
        const auto cell = [&](const outcome_tally& o) {
            return std::to_string(o.right) + "/" + std::to_string(o.wrong) + "/" +
                   std::to_string(o.refused);
        };
        std::snprintf(line, sizeof line, "%-27s %6zu %24s %24s %6zu\n", c.what.c_str(),
                      c.names.size(), cell(t[0]).c_str(), cell(t[1]).c_str(), t[1].false_notes);
        table << line;
        false_notes += t[1].false_notes;
        for (std::size_t k = 0; k < rule_count; ++k) {
            EXPECT_GE(static_cast<double>(t[k].right),
                      c.least * static_cast<double>(c.names.size()))
                << c.what << " under the " << rule_list[k].what << " rules: " << t[k].right
                << " of " << c.names.size() << " read right";
        }
        if (c.what == "Korean, UTF-8") {
            for (std::size_t k = 0; k < rule_count; ++k)
                EXPECT_EQ(t[k].wrong, 0u) << "UTF-8 Korean read wrong, " << rule_list[k].what;
        }
    }
    // False notes come only from the classes below the goal (Latin
    // letters read as Hangul: 2 Lithuanian, 5 Estonian, 22 Vietnamese);
    // none from any other script. No more than that.
    EXPECT_LE(false_notes, 29u) << "UTF-8 rosters the POSIX rule would tell to convert";
    std::printf("%s", table.str().c_str());
    std::printf("False notes in all: %zu\n", false_notes);
    if (!misread.str().empty()) std::printf("Some read wrong:\n%s", misread.str().c_str());
}

}  // namespace
