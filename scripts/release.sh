#!/usr/bin/env bash
# Makes what a user downloads, from Release builds of this tree:
#   mission_planner_<version>_amd64.deb          (CPack; apt install ./…)
#   mission_planner-<version>-windows-x64.zip    (the stripped .exe, 사용법.txt, …)
# Usage: release.sh [OUTPUT_DIR]   (default: dist/)
# The build folders are build-release and build-release-win, or
# RELEASE_BUILD_DIR and RELEASE_WIN_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release

out=${1:-dist}
build=${RELEASE_BUILD_DIR:-build-release}
build_win=${RELEASE_WIN_BUILD_DIR:-build-release-win}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The zip's names are Korean: the archiver needs a UTF-8 locale to store them.
export LC_ALL=C.UTF-8

# One package from one build folder: configure, build, pack, and move the
# package (and nothing of CPack's scratch space) to the output folder.
package() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMISSION_PLANNER_TESTS=OFF "$@" >&2
    cmake --build "$dir" >&2
    rm -rf "$dir/packages"
    cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >&2
    local made=("$dir"/packages/*.deb "$dir"/packages/*.zip)
    local file
    for file in "${made[@]}"; do
        [[ -e $file ]] || continue
        mv -f "$file" "$out/"
        echo "$out/$(basename "$file")"
    done
}

package "$build" -DCMAKE_INSTALL_PREFIX=/usr
package "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
