// What the guess between UTF-8 and CP949 costs: rosters without a mark
// through the input buffer under each platform's rules, beside the same
// roster with a UTF-8 mark (nothing guessed), and one long first line at
// several lengths, which the guess judges whole up to its window (64 KiB;
// the 256 KiB line shows the cost stop growing there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "roster_gen.h"
#include "text/cp949_codecvt.h"
#include "text/decoding_input_buf.h"
#include "text/unicode.h"

namespace {

std::string cp949_bytes(const std::wstring& text) {
    const cp949_codecvt cp949;
    std::string bytes;
    for (const char32_t c : u32_from_wide(text)) {
        std::array<char, cp949_codecvt::max_length> out{};
        const int n = cp949.encode(c, out.data());
        if (n > 0) bytes.append(out.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

enum class form { cp949, utf8, utf8_marked };

std::string bytes_of(const std::wstring& text, form f) {
    switch (f) {
        case form::cp949:
            return cp949_bytes(text);
        case form::utf8:
            return utf8_from_wide(text);
        case form::utf8_marked:
            return "\xEF\xBB\xBF" + utf8_from_wide(text);
    }
    return {};
}

// Reads all of `bytes`, delivered at once as from a file; false where the
// buffer stopped before the end.
bool read_through(const std::string& bytes, decoding_rules rules, std::size_t& chars) {
    std::size_t pos = 0;
    decoding_input_buf buf(
        [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
            const std::size_t n = std::min(size, bytes.size() - pos);
            std::copy_n(bytes.data() + pos, n, buffer);
            pos += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        rules);
    chars = 0;
    try {
        for (auto c = buf.sgetc(); c != WEOF; c = buf.snextc()) ++chars;
    } catch (const input_fault&) {
        return false;
    }
    return buf.status().reason == input_status::stop::none;
}

void run(benchmark::State& state, const std::string& bytes, decoding_rules rules) {
    std::size_t chars = 0;
    if (!read_through(bytes, rules, chars)) {
        state.SkipWithError("the input stopped before its end under these rules");
        return;
    }
    while (state.KeepRunning()) {
        read_through(bytes, rules, chars);
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// 100 Hangul-and-digit names, one a line, each group closed by 0.
void roster_of_100(benchmark::State& state, form f, decoding_rules rules) {
    run(state, bytes_of(generated_input(generated_roster(100)), f), rules);
}

BENCHMARK_CAPTURE(roster_of_100, cp949_windows, form::cp949, windows_redirected_rules);
BENCHMARK_CAPTURE(roster_of_100, cp949_posix, form::cp949, posix_rules);
BENCHMARK_CAPTURE(roster_of_100, utf8_windows, form::utf8, windows_redirected_rules);
BENCHMARK_CAPTURE(roster_of_100, utf8_posix, form::utf8, posix_rules);
BENCHMARK_CAPTURE(roster_of_100, utf8_marked_windows, form::utf8_marked, windows_redirected_rules);
BENCHMARK_CAPTURE(roster_of_100, utf8_marked_posix, form::utf8_marked, posix_rules);

// A first line of names of state.range(0) bytes or a little less, then the
// rest of the roster.
void long_first_line(benchmark::State& state, form f, decoding_rules rules) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const form names_form = f == form::cp949 ? form::cp949 : form::utf8;
    std::mt19937 rng(7);
    std::string line;
    for (;;) {
        const std::string name = bytes_of(generated_name(rng) + L' ', names_form);
        if (line.size() + name.size() + 2 > length) break;
        line += name;
    }
    line += "0\n";
    const std::string bytes =
        (f == form::utf8_marked ? "\xEF\xBB\xBF" : "") + line + "0\n0\n0\n0\n0\n";
    run(state, bytes, rules);
}

// 4 to 64 KiB, the guess's window, and past it.
void line_lengths(benchmark::internal::Benchmark* b) {
    for (const int kib : {4, 16, 64, 256}) b->Arg(kib << 10);
}

BENCHMARK_CAPTURE(long_first_line, cp949_windows, form::cp949, windows_redirected_rules)
    ->Apply(line_lengths);
BENCHMARK_CAPTURE(long_first_line, cp949_posix, form::cp949, posix_rules)->Apply(line_lengths);
BENCHMARK_CAPTURE(long_first_line, utf8_windows, form::utf8, windows_redirected_rules)
    ->Apply(line_lengths);
BENCHMARK_CAPTURE(long_first_line, utf8_posix, form::utf8, posix_rules)->Apply(line_lengths);
BENCHMARK_CAPTURE(long_first_line, utf8_marked_windows, form::utf8_marked, windows_redirected_rules)
    ->Apply(line_lengths);

}  // namespace
