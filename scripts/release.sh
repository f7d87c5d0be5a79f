#!/usr/bin/env bash
# Makes what a user downloads, and the Debian source package it is built from:
#   mission-planner_<version>_amd64.deb          (apt install ./…)
#   mission-planner_<version>.dsc, .tar.xz       (the source package, 3.0 (native))
#   mission-planner_<version>_amd64.buildinfo    (what built it: compilers, libraries)
#   mission-planner_<version>_amd64.changes      (the upload's list of the above)
#   mission_planner-<version>-windows-x64.zip    (the stripped .exe, 사용법.txt, …)
#   mission_planner-<version>.html               (the web page, one file to open)
#   mission_planner-<version>-web.zip            (the page's folder for a web server)
#   SHA256SUMS                                   (the checksums of all of them)
# Usage: release.sh [-j N] [--allow-modified] [OUTPUT_DIR]
#   OUTPUT_DIR        default: dist/ in the repository; a relative one is taken
#                     from where the command is run. What it held of an
#                     earlier release is removed; anything else stops the
#                     release.
#   -j N              at most N jobs at once (else CMAKE_BUILD_PARALLEL_LEVEL
#                     when set, else one per core)
#   --allow-modified  release a tree with changes that are not committed; its
#                     version then names them: <version>+modified.<tree hash>
# The .deb is built by dpkg-buildpackage (debhelper, debian/) in a copy of
# the commit, with Debian's build flags: DEB_BUILD_OPTIONS (noopt, nocheck)
# is honoured. The Windows and web builds are build-release-win and
# build-release-web, or RELEASE_WIN_BUILD_DIR and RELEASE_WEB_BUILD_DIR; the
# Debian one is build-release or RELEASE_BUILD_DIR; each is made anew. The
# paths of the files made go to stdout, one a line.
#
# The same commit gives the same bytes whatever the umask, the folders, TZ or
# LANG: every time stamp is SOURCE_DATE_EPOCH, the time of the last commit
# unless it is set; only the .buildinfo and the .changes record the build's
# own date and environment. The Maintainer is "$DEBFULLNAME <$DEBEMAIL>" when
# both are set (a packager who publishes it), else the project's, which has
# no address.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD

fail() {
    echo "오류: $1" >&2
    echo "Error: $2" >&2
    exit 1
}
usage() {
    echo "사용법 / usage: bash scripts/release.sh [-j N] [--allow-modified] [OUTPUT_DIR]" >&2
    exit 2
}

out=
allow_modified=0
while [[ $# -gt 0 ]]; do
    case $1 in
        -j)
            [[ $# -gt 1 ]] || usage
            export CMAKE_BUILD_PARALLEL_LEVEL=$2
            shift
            ;;
        -j*) export CMAKE_BUILD_PARALLEL_LEVEL=${1#-j} ;;
        --allow-modified) allow_modified=1 ;;
        -h | --help) usage ;;
        -*)
            echo "알 수 없는 옵션입니다 / unknown option: $1" >&2
            usage
            ;;
        *)
            [[ -z $out ]] || usage
            out=$1
            ;;
    esac
    shift
done
if [[ -n ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] && ! [[ $CMAKE_BUILD_PARALLEL_LEVEL =~ ^[1-9][0-9]*$ ]]; then
    fail "작업 수는 1 이상의 정수여야 합니다(받은 값: $CMAKE_BUILD_PARALLEL_LEVEL). 예: -j 4" \
         "the number of jobs must be a whole number of at least 1 (got: $CMAKE_BUILD_PARALLEL_LEVEL), e.g. -j 4."
fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

# What the release writes is readable by everyone, whatever the caller's
# umask: the packages' files and folders, and the files in OUTPUT_DIR.
umask 022

# A folder given relative to where the command was run.
from_caller() {
    case $1 in
        /*) echo "$1" ;;
        *) echo "$caller/$1" ;;
    esac
}
out=$(from_caller "${out:-$root/dist}")
build=$(from_caller "${RELEASE_BUILD_DIR:-$root/build-release}")
build_win=$(from_caller "${RELEASE_WIN_BUILD_DIR:-$root/build-release-win}")
build_web=$(from_caller "${RELEASE_WEB_BUILD_DIR:-$root/build-release-web}")

# The Maintainer field and the changelog's signature: "Name <address>". A
# name with a character a mail address gives a meaning to (a comma ends one
# person, < starts the address, ; " ( ) and the others would need quoting
# that dpkg and lintian read differently) is refused, not mangled.
maintainer="mission_planner contributors <none@mission-planner.invalid>"
if [[ -n ${DEBFULLNAME:-} || -n ${DEBEMAIL:-} ]]; then
    if [[ -z ${DEBFULLNAME:-} || -z ${DEBEMAIL:-} ]]; then
        fail "DEBFULLNAME과 DEBEMAIL은 함께 정해야 합니다(패키지를 내는 사람의 이름과 주소). 둘 다 정하거나 둘 다 비우십시오." \
             "set both DEBFULLNAME and DEBEMAIL (the name and address of who publishes the package), or neither."
    fi
    specials='[][<>(),;:"\\@[:cntrl:]]'
    if [[ $DEBFULLNAME =~ $specials || $DEBFULLNAME =~ ^[[:space:]] || $DEBFULLNAME =~ [[:space:]]$ ]]; then
        fail "DEBFULLNAME '$DEBFULLNAME'에는 < > ( ) [ ] , ; : \" \\ @, 제어 문자, 앞뒤의 빈칸을 쓸 수 없습니다(Debian의 Maintainer 필드에서 이름이 깨집니다). 그 문자를 빼거나 바꿔서 다시 실행하십시오." \
             "DEBFULLNAME '$DEBFULLNAME' may not hold < > ( ) [ ] , ; : \" \\ @, a control character or blanks at either end (they break Debian's Maintainer field); leave them out or replace them, then run again."
    fi
    if ! [[ $DEBEMAIL =~ ^[^[:space:]\<\>,@]+@[^[:space:]\<\>,@]+\.[^[:space:]\<\>,@]+$ ]]; then
        fail "DEBEMAIL '$DEBEMAIL'은(는) 전자 우편 주소가 아닙니다(예: kim@example.org). 고쳐서 다시 실행하십시오." \
             "DEBEMAIL '$DEBEMAIL' is not a mail address (e.g. kim@example.org); correct it and run again."
    fi
    maintainer="$DEBFULLNAME <$DEBEMAIL>"
fi

bash scripts/setup.sh release

# The zip's names are Korean: the archiver needs a UTF-8 locale to store them.
export LC_ALL=C.UTF-8 TZ=UTC

if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
    fail "릴리스는 git 저장소의 커밋에서 만듭니다. 저장소를 clone해서 그 안에서 실행하십시오." \
         "a release is made from a commit of the git repository; clone it and run there."
fi
version=$(sed -n 's/^project(mission_planner VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
deb_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
if [[ $deb_version != "$version" ]]; then
    fail "debian/changelog의 버전($deb_version)이 CMakeLists.txt의 버전($version)과 다릅니다. debian/changelog에 $version 항목을 더한 뒤 다시 실행하십시오." \
         "debian/changelog's version ($deb_version) is not CMakeLists.txt's ($version); add an entry for $version to debian/changelog, then run again."
fi

# A tree with changes not committed would give other bytes under the same
# name: refused, or with --allow-modified released from a commit of the
# tree as it is, its version naming that tree.
commit=HEAD
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    if [[ $allow_modified -eq 0 ]]; then
        echo "오류: 커밋하지 않은 변경이 있어 릴리스를 만들지 않았습니다(같은 이름과 버전에 다른 내용이 됩니다):" >&2
        git status --short --untracked-files=no >&2
        echo "변경을 커밋하거나 되돌린 뒤 다시 실행하십시오. 그대로 만들려면 --allow-modified를 주십시오(버전에 +modified가 붙습니다)." >&2
        echo "Error: the tree has changes that are not committed, so no release was made; commit or undo them, or give --allow-modified (the version then says +modified)." >&2
        exit 1
    fi
    commit=$(git stash create)
    version="$version+modified.$(git rev-parse --short=8 "$commit^{tree}")"
fi

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
fi
export SOURCE_DATE_EPOCH

# A build folder made anew, so nothing of an earlier build gets in; only a
# folder CMake or this script made (or an empty one) is ever removed.
fresh() {
    local dir=$1
    if [[ -e $dir ]]; then
        if [[ ! -d $dir || -e $dir/.git ]] ||
            { [[ ! -f $dir/CMakeCache.txt && ! -f $dir/.mission_planner-release ]] &&
                [[ -n $(ls -A "$dir") ]]; }; then
            fail "'$dir'은(는) 빌드 폴더가 아니어서 지우지 않았습니다. 다른 빌드 폴더를 주십시오." \
                 "'$dir' is not a build folder, so it was not removed; give another build folder."
        fi
        rm -rf "$dir"
    fi
    mkdir -p "$dir"
}

# The output folder holds this release's files and nothing else: what an
# earlier release left is removed; a file of any other kind stops it.
mkdir -p "$out"
out=$(cd "$out" && pwd)
for file in "$out"/* "$out"/.[!.]*; do
    [[ -e $file ]] || continue
    case ${file##*/} in
        SHA256SUMS | mission-planner_* | mission_planner-*) rm -f -- "$file" ;;
        *)
            fail "'$out'에 릴리스 파일이 아닌 '${file##*/}'이(가) 있어 릴리스를 만들지 않았습니다. 빈 폴더나 릴리스만 든 폴더를 주십시오." \
                 "'$out' holds '${file##*/}', which is not a release file, so no release was made; give an empty folder or one with only a release in it."
            ;;
    esac
done

made=()
keep() {
    mv -f -- "$1" "$out/"
    made+=("${1##*/}")
}

# The Debian source package and the .deb, from a copy of the commit: its
# files as git has them (modes 644 and 755), dated by the commit, nothing
# untracked. The parallel jobs are the caller's.
fresh "$build"
touch "$build/.mission_planner-release"
source_dir=$build/mission-planner-$version
mkdir "$source_dir"
git -c tar.umask=022 archive --format=tar "$commit" |
    tar -x -C "$source_dir" --no-same-owner --no-same-permissions
if [[ $maintainer != "mission_planner contributors <none@mission-planner.invalid>" ||
      $version != "$deb_version" ]]; then
    MAINTAINER=$maintainer VERSION=$version python3 - "$source_dir/debian" <<'PY'
import os, pathlib, re, sys
debian = pathlib.Path(sys.argv[1])
who, version = os.environ["MAINTAINER"], os.environ["VERSION"]
control = debian / "control"
control.write_text(re.sub(r"^Maintainer: .*$", lambda _: "Maintainer: " + who,
                          control.read_text(encoding="utf-8"), count=1, flags=re.M),
                   encoding="utf-8")
changelog = debian / "changelog"
text = changelog.read_text(encoding="utf-8")
text = re.sub(r"^(\S+) \([^)]*\)", lambda m: f"{m.group(1)} ({version})", text, count=1)
text = re.sub(r"^ -- .*?>  ", lambda _: f" -- {who}  ", text, count=1, flags=re.M)
changelog.write_text(text, encoding="utf-8")
PY
fi
build_options="parallel=$jobs"
[[ -z ${DEB_BUILD_OPTIONS:-} ]] || build_options="$DEB_BUILD_OPTIONS $build_options"
(cd "$source_dir" && DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage -us -uc --build=full) >&2
for file in "$build"/mission-planner_*; do
    keep "$file"
done

fresh "$build_win"
bash scripts/build.sh release-windows "$build_win" -- "-DMISSION_PLANNER_VERSION=$version"
cpack --config "$build_win/CPackConfig.cmake" -B "$build_win/packages" >&2
keep "$build_win/packages/mission_planner-$version-windows-x64.zip"

# The web page: the single file as it is, and the hosting folder zipped with
# its files at the top (unzipped into a web server's folder, it is served).
fresh "$build_web"
bash scripts/build.sh release-web "$build_web" -- "-DMISSION_PLANNER_VERSION=$version"
# Named with the version the page itself shows.
web_version=$(node -e 'require(process.argv[1])().then(core => console.log(core.version()))' \
              "$build_web/mission_planner_core.js")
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
