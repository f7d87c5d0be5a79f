#!/usr/bin/env bash
# Puts the source of utf8proc in build-deps/ for the builds that cannot use
# the Linux library (Windows, the web page): Debian's own source of the
# version libutf8proc-dev is, taken with apt-get from the machine's own
# configured archives (so a mirror or proxy set up for apt serves it),
# checked by apt against the signed source index and here against the
# upstream tarball's known checksum, and unpacked without Debian's patches.
# Does nothing when it is already there.
#
# apt is given a private copy of the source entries (deb turned into
# deb-src) and private state and cache folders, so the machine's own package
# lists are left as they are and no root is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The one place utf8proc's version is written (CMakeLists.txt reads it here).
version=2.8.0
sha256=a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc
archive=utf8proc_${version}.orig.tar.gz
target=build-deps/utf8proc-$version

[[ -f $target/utf8proc.c ]] && exit 0

fail() {
    echo "오류: utf8proc $version 소스를 받지 못했습니다: $1" >&2
    echo "Error: could not get the utf8proc $version source: $2" >&2
    exit 1
}

command -v apt-get >/dev/null ||
    fail "apt-get이 없습니다. Debian이나 Ubuntu에서 실행하거나, $archive 을(를) 직접 풀어 $target/ 에 두십시오." \
         "there is no apt-get; run on Debian or Ubuntu, or unpack $archive into $target/ yourself."

mkdir -p build-deps
tmp=$(mktemp -d "$PWD/build-deps/fetch.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/parts" "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/download"
: >"$tmp/none.list"

# The configured entries, each file as its deb-src twin: deb822 files get
# Types: deb-src, one-line files their deb lines as deb-src lines.
to_source_deb822() {
    awk '
        tolower($0) ~ /^types:/ {
            for (i = 2; i <= NF; i++) if ($i == "deb" || $i == "deb-src") { print "Types: deb-src"; next }
        }
        { print }' "$1"
}
to_source_one_line() {
    sed -n -e '/^[[:space:]]*deb-src[[:space:]]/p' -e 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$1"
}
shopt -s nullglob
found=0
if [[ -f /etc/apt/sources.list ]]; then
    to_source_one_line /etc/apt/sources.list >"$tmp/parts/00-sources.list"
    found=1
fi
for file in /etc/apt/sources.list.d/*.list; do
    to_source_one_line "$file" >"$tmp/parts/$(basename "$file")"
    found=1
done
for file in /etc/apt/sources.list.d/*.sources; do
    to_source_deb822 "$file" >"$tmp/parts/$(basename "$file")"
    found=1
done
[[ $found -eq 1 ]] ||
    fail "apt에 설정된 패키지 저장소가 없습니다(/etc/apt/sources.list, /etc/apt/sources.list.d/). 저장소를 설정한 뒤 다시 실행하십시오." \
         "apt has no configured archive (/etc/apt/sources.list, /etc/apt/sources.list.d/); configure one, then run again."

apt_options=(-o Dir::Etc::SourceList="$tmp/none.list" -o Dir::Etc::SourceParts="$tmp/parts"
             -o Dir::State::Lists="$tmp/lists" -o Dir::Cache="$tmp/cache")
# Root's downloads would go through the _apt user, who cannot write here.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o APT::Sandbox::User=root)

echo "utf8proc $version 소스를 apt로 받는 중 / fetching the utf8proc $version source with apt" >&2
# An archive that fails (a third-party one without sources, say) is reported
# by apt and does not stop the others; what matters is whether utf8proc is found.
apt-get "${apt_options[@]}" -q update >&2 ||
    echo "(일부 저장소를 읽지 못했습니다 / some archives could not be read; trying the others)" >&2

# The Debian revisions of this upstream version the archives have; the
# newest is taken (a stable update keeps the same upstream tarball).
revision=$(apt-cache "${apt_options[@]}" showsrc utf8proc 2>/dev/null |
           sed -n "s/^Version: \(${version//./\\.}-[^[:space:]]*\)\$/\1/p" | sort -V | tail -n 1)
[[ -n $revision ]] ||
    fail "설정된 저장소의 소스 목록에 utf8proc $version 이(가) 없습니다. 네트워크와 apt 설정(저장소, 프록시)을 확인하고, 이 배포판의 utf8proc이 $version 인지 확인한 뒤 다시 실행하십시오." \
         "the configured archives' source lists have no utf8proc $version; check the network and apt's set-up (archives, proxy) and that this release's utf8proc is $version, then run again."

if ! (cd "$tmp/download" && apt-get "${apt_options[@]}" -q source --download-only "utf8proc=$revision" >&2); then
    fail "apt-get source utf8proc=$revision 이(가) 실패했습니다. 위의 apt 메시지를 보고 네트워크나 프록시를 확인한 뒤 다시 실행하십시오." \
         "apt-get source utf8proc=$revision failed; see apt's messages above, check the network or proxy, then run again."
fi
[[ -f $tmp/download/$archive ]] ||
    fail "받은 소스에 $archive 이(가) 없습니다. 이 배포판의 utf8proc 소스가 예상과 다릅니다." \
         "the source downloaded has no $archive; this release's utf8proc source is not the expected one."
if ! echo "$sha256  $tmp/download/$archive" | sha256sum --check --quiet --status -; then
    fail "받은 $archive 의 체크섬이 맞지 않습니다. 파일을 쓰지 않았습니다. 저장소나 프록시가 다른 파일을 주고 있지 않은지 확인하십시오." \
         "the checksum of $archive does not match; nothing was written. Check that the archive or proxy serves the right file."
fi
tar -xzf "$tmp/download/$archive" -C "$tmp"
[[ -f $tmp/utf8proc-$version/utf8proc.c ]] ||
    fail "$archive 안에 utf8proc-$version/utf8proc.c 가 없습니다." \
         "$archive holds no utf8proc-$version/utf8proc.c."
mv "$tmp/utf8proc-$version" "$target"
echo "utf8proc $version 소스: $target" >&2
