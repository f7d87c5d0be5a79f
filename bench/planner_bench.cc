/*
 * Times three things: planning a single day for an already built roster, reading a roster from
 * typed text, and that same reading followed by planning and printing the whole period. The last
 * two share one routine and differ only by a flag. Rosters are generated from a fixed seed, so
 * repeated runs of one size work on the same names, and prompts and report go to a stream buffer
 * that drops them.
 */
#include <benchmark/benchmark.h>

#include <locale>
#include <sstream>
#include <streambuf>

#include "core/day_report.h"
#include "core/plan_day.h"
#include "core/read_roster.h"
#include "roster_gen.h"
#include "text/name_ctype.h"

namespace {

// Discards what is written, so only the formatting is measured.
struct null_wbuf : std::wstreambuf {
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Claims all `n` characters as taken; a smaller count would put the stream into a failed
    // state, and later output would be skipped instead of formatted.
    std::streamsize xsputn(const wchar_t*, std::streamsize n) override { return n; }
};

void plan_day_by_roster_size(benchmark::State& state) {
    const roster names = generated_roster(static_cast<std::size_t>(state.range(0)));
    const auto count = static_cast<std::int32_t>(state.range(0));
    int day = first_day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan_day(names, count, day));
        // Walks through the period and wraps round, so the time is spread over its days rather
        // than tied to one.
        day = day == last_day ? first_day : day + 1;
    }
}
BENCHMARK(plan_day_by_roster_size)->Arg(9)->Arg(1000)->Arg(1000000);

// Typed input of state.range(0) names; with_report also plans and prints.
void run_typed_roster(benchmark::State& state, bool with_report) {
    const std::wstring text =
        generated_input(generated_roster(static_cast<std::size_t>(state.range(0))));
    null_wbuf sink;
    std::wostream out(&sink);
    // Blanks as the console has them.
    const std::locale blanks(std::locale::classic(), new name_ctype);
    for (auto _ : state) {
        // Reading uses up the stream, so each pass builds a new one, and its copy of the text is
        // part of the measured time.
        std::wistringstream in(text);
        in.imbue(blanks);
        roster names;
        const std::int32_t count = read_roster(names, in, out);
        if (with_report) benchmark::DoNotOptimize(print_period(out, plan_period(names, count)));
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(text.size() * sizeof(wchar_t)));
}

void read_roster_throughput(benchmark::State& state) { run_typed_roster(state, false); }
BENCHMARK(read_roster_throughput)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void whole_run(benchmark::State& state) { run_typed_roster(state, true); }
BENCHMARK(whole_run)->Arg(9)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
