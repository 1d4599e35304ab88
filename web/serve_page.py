#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the page's folder (stage_site.py's) on 127.0.0.1 as a server
should serve the page:

- cross-origin isolated (so that its threaded build may run);
- NAME.gz in place of NAME, with Content-Encoding: gzip, where the browser
  takes gzip and the folder has it;
- .wasm as application/wasm;
- Cache-Control: no-cache, so that a browser keeps each file and asks with
  If-Modified-Since whether it is still the newest (304 when it is);
- files only: no folder listings.

  serve_page.py PORT FOLDER   (PORT 0: any free one; the first line names it)"""

import email.utils
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".x": "text/plain",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address with a slash
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        packed = path + ".gz"
        encoding = None
        if os.path.isfile(packed) and "gzip" in self.headers.get("Accept-Encoding", ""):
            encoding = "gzip"
        served = packed if encoding else path
        try:
            file = open(served, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        stat = os.fstat(file.fileno())
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    file.close()
                    self.send_response(http.HTTPStatus.NOT_MODIFIED)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError, IndexError):
                pass
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return file


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving HTTP on 127.0.0.1 port {server.server_address[1]} "
              f"(http://127.0.0.1:{server.server_address[1]}/) ...", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
