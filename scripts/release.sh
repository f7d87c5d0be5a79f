#!/usr/bin/env bash
# Makes what a user downloads, from Release builds of this tree:
#   mission-planner_<version>_amd64.deb          (CPack; apt install ./…)
#   mission_planner-<version>-windows-x64.zip    (the stripped .exe, 사용법.txt, …)
#   mission_planner-<version>.html               (the web page, one file to open)
#   mission_planner-<version>-web.zip            (the page's folder for a web server)
#   SHA256SUMS                                   (the checksums of the four)
# Usage: release.sh [OUTPUT_DIR]   (default: dist/)
# The build folders are build-release, build-release-win and
# build-release-web, or RELEASE_BUILD_DIR, RELEASE_WIN_BUILD_DIR and
# RELEASE_WEB_BUILD_DIR; each is made anew. The paths of the files made go
# to stdout, one a line.
#
# The same commit gives the same bytes: every time stamp is SOURCE_DATE_EPOCH,
# the time of the last commit unless it is set. The .deb is built with
# Debian's hardening flags (dpkg-buildflags) and its Maintainer is
# "$DEBFULLNAME <$DEBEMAIL>" when both are set (a packager who publishes it),
# else the project's, which has no address.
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
export LC_ALL=C.UTF-8 TZ=UTC

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || [[ -z $SOURCE_DATE_EPOCH ]]; then
        echo "오류: 릴리스 파일의 시각으로 쓸 마지막 커밋이 없습니다. git 저장소에서 실행하거나 SOURCE_DATE_EPOCH(유닉스 시각)를 정한 뒤 다시 실행하십시오." >&2
        echo "Error: there is no last commit to date the release files by; run in the git repository or set SOURCE_DATE_EPOCH (Unix time), then run again." >&2
        exit 1
    fi
fi
export SOURCE_DATE_EPOCH

# A build folder made anew, so nothing of an earlier build gets in; only a
# folder CMake made (or an empty one) is ever removed.
fresh() {
    local dir=$1
    if [[ -e $dir ]]; then
        if [[ ! -d $dir || -e $dir/.git ]] || { [[ ! -f $dir/CMakeCache.txt ]] && [[ -n $(ls -A "$dir") ]]; }; then
            echo "오류: '$dir'은(는) CMake 빌드 폴더가 아니어서 지우지 않았습니다. 다른 빌드 폴더를 주십시오." >&2
            echo "Error: '$dir' is not a CMake build folder, so it was not removed; give another build folder." >&2
            exit 1
        fi
        rm -rf "$dir"
    fi
    mkdir -p "$dir"
}

made=()

# One package from one build folder: configure, build, pack, and move the
# package (and nothing of CPack's scratch space) to the output folder.
package() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMISSION_PLANNER_TESTS=OFF "$@" >&2
    cmake --build "$dir" >&2
    cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >&2
    local file
    for file in "$dir"/packages/*.deb "$dir"/packages/*.zip; do
        [[ -e $file ]] || continue
        mv -f "$file" "$out/"
        made+=("$(basename "$file")")
    done
}

# The .deb with Debian's flags: fortify, the stack protector, relro and
# bindnow. Paths of this folder and of the build folder are left out of the
# program (dpkg-buildflags maps the first), so where it is built does not
# change its bytes.
fresh "$build"
build_abs=$(cd "$build" && pwd)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
deb_options=(
    -DCMAKE_INSTALL_PREFIX=/usr
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build_abs=."
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
if [[ -n ${DEBFULLNAME:-} && -n ${DEBEMAIL:-} ]]; then
    deb_options+=("-DMISSION_PLANNER_MAINTAINER=$DEBFULLNAME <$DEBEMAIL>")
fi
package "$build" "${deb_options[@]}"

fresh "$build_win"
package "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

# The web page: the single file as it is, and the hosting folder zipped with
# its files at the top (unzipped into a web server's folder, it is served).
fresh "$build_web"
emcmake cmake -S . -B "$build_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMISSION_PLANNER_TESTS=OFF >&2
cmake --build "$build_web" >&2
# Named with the version the page itself shows.
web_version=$(node -e 'require(process.argv[1])().then(core => console.log(core.version()))' \
              "$(cd "$build_web" && pwd)/mission_planner_core.js")
web_version=${web_version#mission_planner }
cp "$build_web/page/mission_planner.html" "$out/mission_planner-$web_version.html"
made+=("mission_planner-$web_version.html")
# Each entry dated SOURCE_DATE_EPOCH (a zip holds local times, here UTC's),
# with the same permissions whatever the umask.
python3 - "$build_web/page/site" "$out/mission_planner-$web_version-web.zip" <<'PY'
import os, pathlib, sys, time, zipfile
site, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        entry = zipfile.ZipInfo(path.relative_to(site).as_posix(), stamp)
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(entry, path.read_bytes())
PY
made+=("mission_planner-$web_version-web.zip")

(cd "$out" && sha256sum -- "${made[@]}" >SHA256SUMS)
made+=(SHA256SUMS)
for file in "${made[@]}"; do
    echo "$out/$file"
done
