#!/usr/bin/env bash
# How much of src/ a fuzz target's corpus reaches, by clang's source-based
# coverage: builds HARNESS (a fuzz target's source, this one or an older
# one) with the core for coverage, runs every input of the CORPUS folders
# once, and prints llvm-cov's report for src/ (regions, functions, lines).
#
# Usage: fuzz/measure_coverage.sh HARNESS.cc CORPUS... (needs clang, llvm-cov,
# llvm-profdata and the Linux utf8proc). A corpus a 60-second run grew:
#   bash fuzz/run_fuzz.sh build-sanitize/fuzz/fuzz_planner fuzz/corpus /tmp/found 60
#   bash fuzz/measure_coverage.sh fuzz/fuzz_planner.cc fuzz/corpus /tmp/found
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
harness=$(realpath "$1")
shift
corpora=()
for corpus in "$@"; do corpora+=("$(realpath "$corpus")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
flags=(-std=c++17 -O1 -g -fprofile-instr-generate -fcoverage-mapping -I"$source_dir/src")
# The core's sources as the CMake project lists them.
sed -n '/set(MISSION_PLANNER_PORTABLE_SOURCES/,/)/p' "$source_dir/CMakeLists.txt" |
    grep -o 'src/[^ )]*\.cc' | sed "s|^|$source_dir/|" >sources
xargs -P "${JOBS:-3}" -I{} sh -c 'clang++ "$@" -fsanitize=fuzzer-no-link -c {} -o "$(basename {} .cc).o"' \
    sh "${flags[@]}" <sources
clang++ "${flags[@]}" -fsanitize=fuzzer "$harness" ./*.o -lutf8proc -o target
LLVM_PROFILE_FILE=run.profraw ./target -runs=0 -max_len=65536 "${corpora[@]}" >run.log 2>&1
llvm-profdata merge -o run.profdata run.profraw
llvm-cov report ./target -instr-profile=run.profdata "$source_dir/src"
