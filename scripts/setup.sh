#!/usr/bin/env bash
# Installs what mission_planner needs on Debian or Ubuntu, and makes the
# Korean locale it runs in. Safe to run again: it only installs what is
# missing.
#   setup.sh          what building and running the planner needs
#   setup.sh web      also what scripts/web.sh needs: emscripten, xz, utf8proc's
#                     source and the page's npm packages
#   setup.sh release  also what scripts/release.sh needs: the Windows cross
#                     build, the web page, debhelper and dpkg-dev for the
#                     Debian packages, autopkgtest and bash-completion
#   setup.sh test     also everything the tests, benchmarks, fuzzing, the
#                     web page's tests in headless Chromium and the release's
#                     test (lintian, mandoc, man-db) need, and the word lists
#                     the encoding guess's tables are regenerated from
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build locales libutf8proc-dev)
# xz packs the page's wasm (the page unpacks it itself).
web_packages=(emscripten node-acorn xz-utils)
# Node and npm may come from elsewhere (another archive, a version manager):
# only a machine without them gets Debian's.
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)
# The word lists and the Unicode data scripts/make_name_model.py and
# tests/text/make_guess_words.py read; the held-out dictionaries are the
# model's test, never its source. hunspell-cs (GPL-2 only) is no source of
# the model either: the test's sample draws on it for its overlap class.
word_lists=(hunspell-ko wfrench wngerman wspanish wportuguese witalian wpolish wdanish wswedish
            wnorwegian hunspell-sk hunspell-hu hunspell-tr hunspell-ro hunspell-el hunspell-ru
            unicode-data hunspell-cs
            hunspell-lt hunspell-lv myspell-et hunspell-is hunspell-vi hunspell-ar hunspell-he
            hunspell-th)
# debhelper builds the .deb from debian/; autopkgtest runs debian/tests on it;
# bash-completion loads the completion the package installs.
release_packages=(g++-mingw-w64-x86-64 dpkg-dev debhelper autopkgtest bash-completion file gzip
                  python3 "${web_packages[@]}")
case ${1:-} in
    '') ;;
    web) packages+=("${web_packages[@]}") ;;
    release) packages+=("${release_packages[@]}") ;;
    test)
        packages+=("${release_packages[@]}" python3 libgtest-dev libgmock-dev googletest
                   libbenchmark-dev tmux time clang clang-tidy libclang-rt-14-dev wine64
                   icoutils man-db groff-base mandoc lintian faketime chromium fonts-nanum zsh
                   xterm xvfb xdotool
                   "${word_lists[@]}")
        ;;
    *)
        echo "사용법: setup.sh [web | release | test]  (알 수 없는 인수: $1)" >&2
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

# The Windows build and the web page compile utf8proc from its source; the
# page's build and tests use the npm packages of web/package-lock.json,
# installed again when the lock file is newer than what npm last installed
# (npm ci: exactly the locked versions).
fetch_sources() {
    [[ -n ${1:-} ]] || return 0
    bash scripts/fetch_utf8proc.sh
    local stamp=web/node_modules/.package-lock.json
    if [[ ! -f $stamp || web/package-lock.json -nt $stamp ]]; then
        echo "웹 페이지의 npm 패키지를 설치하는 중 / installing the web page's npm packages (npm ci)" >&2
        if ! (cd web && npm ci --no-audit --no-fund --update-notifier=false >&2); then
            echo "오류: web/ 에서 npm ci 가 실패했습니다. 위의 npm 메시지를 보고 네트워크나 npm 설정(레지스트리, 프록시)을 확인한 뒤 다시 실행하십시오." >&2
            echo "Error: npm ci failed in web/; see npm's messages above, check the network or npm's set-up (registry, proxy), then run again." >&2
            exit 1
        fi
    fi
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
    # Another apt or dpkg at work (an unattended upgrade, a second set-up) is
    # waited for, up to five minutes, instead of failing at once on its lock.
    apt-get -o DPkg::Lock::Timeout=300 update -q >&2
    apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}" >&2
fi
if [[ $need_locale -eq 1 ]]; then
    echo "한국어 로케일을 만드는 중 / making the Korean locale: $locale_name" >&2
    localedef -i ko_KR -c -f UTF-8 "$locale_name"
fi
fetch_sources "${1:-}"
