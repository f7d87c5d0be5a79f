#!/usr/bin/env bash
# Fetches the source of utf8proc for the Windows build, which cannot use
# the Linux library: Debian's own source (the version libutf8proc-dev is),
# checked against the checksum Debian's signed source index gives for it,
# unpacked into build-deps/. Does nothing when it is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

version=2.8.0
archive=utf8proc_${version}.orig.tar.gz
sha256=a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc
url=http://deb.debian.org/debian/pool/main/u/utf8proc/$archive
target=build-deps/utf8proc-$version

[[ -f $target/utf8proc.c ]] && exit 0
mkdir -p build-deps
tmp=$(mktemp -d build-deps/fetch.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
echo "utf8proc $version 소스를 받는 중 / fetching the utf8proc $version source" >&2
if ! curl -fsSL --retry 3 -o "$tmp/$archive" "$url"; then
    echo "오류: $url 을(를) 받지 못했습니다. 네트워크를 확인한 뒤 다시 실행해 주십시오." >&2
    exit 1
fi
if ! echo "$sha256  $tmp/$archive" | sha256sum --check --quiet --status -; then
    echo "오류: 받은 $archive 의 체크섬이 맞지 않습니다. 파일을 쓰지 않았습니다." >&2
    exit 1
fi
tar -xzf "$tmp/$archive" -C "$tmp"
mv "$tmp/utf8proc-$version" "$target"
