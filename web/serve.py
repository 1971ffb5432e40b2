#!/usr/bin/env python3
"""Serves a built page folder over HTTP/1.1: scripts/web runs it on build/web/.

Only the standard library. Text, the program and the packed assets go out gzipped to a browser
that accepts it (each file compressed once and kept while it is unchanged); images are already
compressed and go out as they are. The offline worker and the page are sent uncached so a new build
is picked up at the next load; .wasm goes out as application/wasm so browsers compile it while it
downloads. One connection carries every request of a visit.
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import io
import os
import sys
import threading

# What is worth compressing; PNG icons are compressed already.
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".css", ".txt", ".svg"}


class GzipCache:
    """Compressed bodies by path, redone when the file's size or time changes."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = {}

    def get(self, path, stamp):
        with self._lock:
            entry = self._entries.get(path)
            if entry and entry[0] == stamp:
                return entry[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self._lock:
            self._entries[path] = (stamp, body)
        return body


    def warm(self, root):
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                if os.path.splitext(name)[1] in COMPRESSIBLE:
                    try:
                        st = os.stat(path)
                        self.get(path, (st.st_mtime_ns, st.st_size))
                    except OSError:
                        pass  # gone meanwhile; compressed when asked for, if ever


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    gzip_cache = GzipCache()
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def _accepts_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            if name.strip().lower() in ("gzip", "*"):
                return params.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000")
        return False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if os.path.splitext(path)[1] not in COMPRESSIBLE or not os.path.isfile(path):
            return super().send_head()
        try:
            st = os.stat(path)
        except OSError:
            return super().send_head()
        last_modified = self.date_time_string(int(st.st_mtime))
        etag = '"%x-%x"' % (int(st.st_mtime_ns), st.st_size)
        # A revalidation of an unchanged file costs a header, not the file.
        if self.headers.get("If-None-Match") == etag or (
                "If-None-Match" not in self.headers and self._not_modified_since(st.st_mtime)):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", last_modified)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        zipped = self._accepts_gzip()
        if zipped:
            body = self.gzip_cache.get(path, (st.st_mtime_ns, st.st_size))
        else:
            with open(path, "rb") as f:
                body = f.read()
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", last_modified)
        self.send_header("ETag", etag)
        self.end_headers()
        return io.BytesIO(body)

    def _not_modified_since(self, mtime):
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return when is not None and int(mtime) <= when.timestamp()


def main():
    parser = argparse.ArgumentParser(description="Serve the browser game.")
    parser.add_argument("--root", required=True, help="the built page folder")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.root)
    if args.quiet:
        PageHandler.log_message = lambda *a: None
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"web: cannot listen on {args.host}:{args.port} ({e.strerror})")
    server.daemon_threads = True
    # Compressing the program takes a moment: done before anyone can ask for it.
    PageHandler.gzip_cache.warm(args.root)
    port = server.server_address[1]
    shown = f"[{args.host}]" if ":" in args.host else args.host
    print(f"web: serving {args.root} at http://{shown}:{port}/ (the demo page: /demo/); Ctrl-C stops", flush=True)
    if args.host not in ("127.0.0.1", "localhost", "::1"):
        print("web: over plain HTTP on a network address the game plays, but browsers allow offline play "
              "and installing only on localhost or HTTPS", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
