#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the web page
# (the core compiled with emscripten) and its tests in headless Chromium,
# then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (built with clang, which adds the bounded fuzz run; FUZZ_SECONDS sets its
# length), then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

# Warnings are errors in every build made here (scripts/build.sh has each
# kind's options).
bash scripts/build.sh test
ctest --test-dir build --output-on-failure

# The web page, built as scripts/web.sh builds it; its tests compare it with
# the program just built.
bash scripts/build.sh web
# The checks in .clang-tidy on the page's own functions, with emscripten's headers.
cmake -DCLANG_TIDY="$(command -v clang-tidy)" -DBUILD_DIR=build-web -DSOURCE_DIR="$PWD" -DWEB=ON \
    -DEM_CACHE="$(em-config CACHE)" -P tests/run_clang_tidy.cmake
(cd web && MISSION_PLANNER_BIN="$PWD/../build/mission_planner" \
    MISSION_PLANNER_PAGE_DIR="$PWD/../build-web/page" node --test test/*.test.mjs)

bash scripts/build.sh sanitize
ctest --test-dir build-sanitize --output-on-failure

# The Windows .exe, cross-built with MinGW-w64; its tests run under Wine.
bash scripts/build.sh windows
WINEDEBUG=-all ctest --test-dir build-win --output-on-failure
