#!/usr/bin/env bash
# Installs what mission_planner needs on Debian or Ubuntu, and makes the
# Korean locale it runs in. Safe to run again: it only installs what is
# missing.
#   setup.sh        what building and running the planner needs
#   setup.sh release  also what scripts/release.sh needs: the Windows cross
#                     build, and dpkg-shlibdeps and file for the .deb's Depends
#   setup.sh test     also everything the tests, benchmarks, fuzzing and the
#                     release's test need
set -euo pipefail

packages=(g++ cmake ninja-build locales libutf8proc-dev)
release_packages=(g++-mingw-w64-x86-64 dpkg-dev file gzip curl)
case ${1:-} in
    '') ;;
    release) packages+=("${release_packages[@]}") ;;
    test)
        packages+=("${release_packages[@]}" python3 libgtest-dev libgmock-dev googletest
                   libbenchmark-dev tmux time clang clang-tidy libclang-rt-14-dev wine64
                   icoutils man-db groff-base faketime)
        ;;
    *)
        echo "사용법: setup.sh [release | test]  (알 수 없는 인수: $1)" >&2
        exit 2
        ;;
esac
locale_name=ko_KR.UTF-8

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_locale=0
locale -a 2>/dev/null | grep -qix 'ko_KR\.utf-\?8' || need_locale=1

# The Windows build compiles utf8proc from its source.
fetch_sources() {
    if [[ -n ${1:-} ]]; then bash "$(dirname "$0")/fetch_utf8proc.sh"; fi
}

if [[ ${#missing[@]} -eq 0 && $need_locale -eq 0 ]]; then
    fetch_sources "${1:-}"
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    {
        echo "설정에 관리자(root) 권한이 필요합니다. 다음을 실행한 뒤 다시 시도해 주십시오:"
        echo "Set-up needs root. Run the following, then try again:"
        if [[ ${#missing[@]} -gt 0 ]]; then
            echo "    sudo apt-get update && sudo apt-get install -y ${missing[*]}"
        fi
        if [[ $need_locale -eq 1 ]]; then
            echo "    sudo localedef -i ko_KR -c -f UTF-8 $locale_name"
        fi
        echo "(또는 / or: sudo bash scripts/setup.sh ${1:-})"
    } >&2
    exit 1
fi

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "설치 중 / installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >&2
    apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
if [[ $need_locale -eq 1 ]]; then
    echo "한국어 로케일을 만드는 중 / making the Korean locale: $locale_name" >&2
    localedef -i ko_KR -c -f UTF-8 "$locale_name"
fi
fetch_sources "${1:-}"
