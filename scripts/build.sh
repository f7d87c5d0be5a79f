#!/usr/bin/env bash
# Configures and builds one kind of build, with that kind's options written
# here once, so every script that makes a kind makes it the same way (a
# folder two scripts share, like build-web, gets one set of options: CMake
# would otherwise keep whichever set came first).
# Usage: build.sh KIND [DIR] [-- CMAKE_OPTION...]
#   run       build-run       the program, no tests (scripts/run.sh)
#   test      build           the program and its tests, warnings are errors
#   web       build-web       the page with emscripten, warnings are errors
#                             (scripts/web.sh and the tests share it)
#   sanitize  build-sanitize  clang with AddressSanitizer, UBSan and the fuzz
#                             run (FUZZ_SECONDS, default 60)
#   windows   build-win       the .exe with MinGW-w64, warnings are errors
#   release-windows, release-web
#             build-release-win, build-release-web
#                             what scripts/release.sh packs: Release, no tests
# The build's jobs are CMAKE_BUILD_PARALLEL_LEVEL's when it is set (CMake
# reads it), else ninja's default. CMake's output goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "사용법 / usage: bash scripts/build.sh run|test|web|sanitize|windows|release-windows|release-web [DIR] [-- CMAKE_OPTION...]" >&2
    exit 2
}
[[ $# -ge 1 ]] || usage
kind=$1
shift
dir=
if [[ $# -gt 0 && $1 != -- ]]; then
    dir=$1
    shift
fi
if [[ $# -gt 0 ]]; then
    [[ $1 == -- ]] || usage
    shift
fi

configure=(cmake)
windows=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
release=(-DCMAKE_BUILD_TYPE=Release -DMISSION_PLANNER_TESTS=OFF)
case $kind in
    run) default=build-run options=(-DMISSION_PLANNER_TESTS=OFF) ;;
    test) default=build options=(-DMISSION_PLANNER_WERROR=ON) ;;
    web) default=build-web configure=(emcmake cmake) options=(-DMISSION_PLANNER_WERROR=ON) ;;
    sanitize)
        default=build-sanitize
        options=(-DCMAKE_CXX_COMPILER=clang++ -DMISSION_PLANNER_WERROR=ON
                 -DMISSION_PLANNER_SANITIZE=ON -DMISSION_PLANNER_FUZZ=ON
                 "-DFUZZ_SECONDS=${FUZZ_SECONDS:-60}")
        ;;
    windows) default=build-win options=("$windows" -DMISSION_PLANNER_WERROR=ON) ;;
    release-windows) default=build-release-win options=("${release[@]}" "$windows") ;;
    release-web) default=build-release-web configure=(emcmake cmake) options=("${release[@]}") ;;
    *)
        echo "알 수 없는 빌드 종류입니다 / unknown kind of build: $kind" >&2
        usage
        ;;
esac
dir=${dir:-$default}

"${configure[@]}" -S . -B "$dir" -G Ninja "${options[@]}" "$@" >&2
cmake --build "$dir" >&2
