#!/usr/bin/env bash
# Sets up and builds the web page: the planner's core compiled to
# WebAssembly with emscripten, in one self-contained HTML file and in a
# folder for hosting it (with what a phone needs to install it).
# Usage: web.sh [--serve [PORT]]
#   --serve  also serves the hosting folder on this computer only
#            (127.0.0.1, port 8000 unless PORT is given) until Ctrl-C,
#            gzip-compressed as a web server for the page should be set up
#            (scripts/serve_site.py).
# The build folder is build-web, or WEB_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "사용법 / usage: bash scripts/web.sh [--serve [PORT]]" >&2
    exit 2
}
serve=0
port=8000
while [[ $# -gt 0 ]]; do
    case $1 in
        --serve)
            serve=1
            if [[ $# -gt 1 && $2 != -* ]]; then
                port=$2
                shift
            fi
            ;;
        -h | --help) usage ;;
        *)
            echo "알 수 없는 인수입니다 / unknown argument: $1" >&2
            usage
            ;;
    esac
    shift
done
if ! [[ $port =~ ^[0-9]+$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    echo "오류: 포트는 1부터 65535까지의 숫자여야 합니다(받은 값: $port). 예: bash scripts/web.sh --serve 8080" >&2
    echo "Error: the port must be a number from 1 to 65535 (got: $port)." >&2
    exit 2
fi

bash scripts/setup.sh web
build=${WEB_BUILD_DIR:-build-web}
bash scripts/build.sh web "$build"

page=$(cd "$build/page" && pwd)/mission_planner.html
site=$(cd "$build/page" && pwd)/site
if [[ ! -f $page || ! -f $site/index.html ]]; then
    echo "오류: 빌드는 끝났지만 $page 이(가) 없습니다. 위의 빌드 메시지를 확인하십시오." >&2
    echo "Error: the build finished but made no $page; see the build's messages above." >&2
    exit 1
fi
echo "웹 페이지(파일 하나, 브라우저로 여십시오) / the page, one file to open in a browser:" >&2
echo "$page"
python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$page"

if [[ $serve -eq 1 ]]; then
    # A port already taken is told plainly, not as the server's traceback.
    if ! python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null; then
        echo "오류: 포트 $port 을(를) 이미 다른 프로그램이 쓰고 있습니다. 다른 포트를 주십시오. 예: bash scripts/web.sh --serve 8080" >&2
        echo "Error: port $port is already in use; give another, e.g. bash scripts/web.sh --serve 8080" >&2
        exit 1
    fi
    echo "이 컴퓨터에서만 열리는 주소로 제공합니다(끝내려면 Ctrl-C) / serving on this computer only (Ctrl-C stops):" >&2
    echo "http://127.0.0.1:$port/"
    exec python3 scripts/serve_site.py "$site" "$port"
fi
