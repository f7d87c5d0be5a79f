#!/usr/bin/env python3
"""Serves the page's hosting folder on this computer only, gzip-compressed
for a browser that takes it, as a web server for the page should be set up.

    python3 scripts/serve_site.py DIRECTORY [PORT]

scripts/web.sh --serve runs it on build-web/page/site. Python's standard
library only. The compressed copy of a file is made once per version of the
file (its size and modification time).
"""

import functools
import gzip
import http.server
import io
import os
import sys

# What gains from compression: text. The icons (PNG) are compressed already.
COMPRESSED_TYPES = (
    "text/",
    "application/javascript",
    "application/json",
    "application/manifest+json",
    "image/svg+xml",
)


def takes_gzip(accept_encoding):
    """Whether an Accept-Encoding header allows gzip (by name or *, with a q above 0)."""
    for part in accept_encoding.split(","):
        name, _, params = part.partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        return q > 0
    return False


class handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }
    # The last compressed file: (path, size, modification time) and its bytes.
    _cached = (None, b"")
    _vary = False

    def _gzipped(self, path, stat):
        key = (path, stat.st_size, stat.st_mtime_ns)
        if self._cached[0] != key:
            with open(path, "rb") as f:
                # No file name or time in the header: the same file gives the same bytes.
                handler._cached = (key, gzip.compress(f.read(), compresslevel=9, mtime=0))
        return self._cached[1]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].split("#", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        ctype = self.guess_type(path)
        if not os.path.isfile(path) or not ctype.startswith(COMPRESSED_TYPES):
            return super().send_head()
        # Both copies, compressed or not, depend on the request's Accept-Encoding.
        self._vary = True
        if not takes_gzip(self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        try:
            stat = os.stat(path)
            body = self._gzipped(path, stat)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        if self._vary:
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("사용법 / usage: serve_site.py DIRECTORY [PORT]\n")
        return 2
    directory = argv[1]
    port = int(argv[2]) if len(argv) == 3 else 8000
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.stderr.write(
            "오류: %s 에 index.html 이 없습니다. 먼저 bash scripts/web.sh 로 페이지를 만드십시오.\n"
            "Error: no index.html in %s; build the page first (bash scripts/web.sh).\n" % (directory, directory)
        )
        return 1
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=directory))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
