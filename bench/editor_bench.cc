#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "terminal/line_editor.h"

namespace {

// One token of 60,000 characters without a blank, pasted at the first
// prompt: the editor decodes, edits and draws it as the terminal gives it,
// `chunk` bytes a read, and draws after each read as the terminal does.
void paste_one_token(benchmark::State& state, const std::string& character) {
    constexpr std::size_t characters = 60000;
    const auto chunk = static_cast<std::size_t>(state.range(0));
    std::string paste = "\x1b[200~";
    for (std::size_t i = 0; i < characters; ++i) paste += character;
    paste += "\x1b[201~\r";
    std::size_t written = 0;
    for (auto _ : state) {
        line_editor editor;
        editor.start(U"궁수: ");
        line_editor::result outcome = line_editor::result::editing;
        std::string typed;
        for (std::size_t at = 0; at < paste.size() && outcome == line_editor::result::editing;
             at += chunk) {
            typed.append(paste, at, chunk);
            typed.erase(0, editor.feed(typed, outcome));
            written += editor.draw(80).size();
        }
        written += editor.finish(80).size();
        benchmark::DoNotOptimize(editor.text().data());
    }
    benchmark::DoNotOptimize(written);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters));
}

void paste_60000_ascii_letters(benchmark::State& state) { paste_one_token(state, "a"); }
void paste_60000_hangul_syllables(benchmark::State& state) { paste_one_token(state, "가"); }

// 4096 bytes a read, as the terminal reads; 3 bytes a read, a key at a time.
BENCHMARK(paste_60000_ascii_letters)->Arg(4096)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(paste_60000_hangul_syllables)->Arg(4096)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
