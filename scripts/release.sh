#!/usr/bin/env bash
# Makes what a user downloads, from Release builds of this tree:
#   mission_planner_<version>_amd64.deb          (CPack; apt install ./…)
#   mission_planner-<version>-windows-x64.zip    (the stripped .exe, 사용법.txt, …)
#   mission_planner-<version>.html               (the web page, one file to open)
#   mission_planner-<version>-web.zip            (the page's folder for a web server)
# Usage: release.sh [OUTPUT_DIR]   (default: dist/)
# The build folders are build-release, build-release-win and
# build-release-web, or RELEASE_BUILD_DIR, RELEASE_WIN_BUILD_DIR and
# RELEASE_WEB_BUILD_DIR. The paths of the files made go to stdout, one a line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release

out=${1:-dist}
build=${RELEASE_BUILD_DIR:-build-release}
build_win=${RELEASE_WIN_BUILD_DIR:-build-release-win}
build_web=${RELEASE_WEB_BUILD_DIR:-build-release-web}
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

# The web page: the single file as it is, and the hosting folder zipped with
# its files at the top (unzipped into a web server's folder, it is served).
emcmake cmake -S . -B "$build_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMISSION_PLANNER_TESTS=OFF >&2
cmake --build "$build_web" >&2
# Named with the version the page itself shows.
web_version=$(node -e 'require(process.argv[1])().then(core => console.log(core.version()))' \
              "$(cd "$build_web" && pwd)/mission_planner_core.js")
web_version=${web_version#mission_planner }
cp "$build_web/page/mission_planner.html" "$out/mission_planner-$web_version.html"
echo "$out/mission_planner-$web_version.html"
python3 - "$build_web/page/site" "$out/mission_planner-$web_version-web.zip" <<'PY'
import pathlib, sys, zipfile
site, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        archive.write(path, path.relative_to(site).as_posix())
PY
echo "$out/mission_planner-$web_version-web.zip"
