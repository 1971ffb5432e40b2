#!/usr/bin/env python3
"""Serves a built site folder over HTTP/1.1: scripts/web runs it on build/web/site/.

Only the standard library. Only regular files inside the folder go out: a symlink leading out of
it, a folder without an index.html and anything not there answer 404, and no folder is ever
listed. Text, the program and the packed assets go out compressed as the build left them beside
each file (X.br, X.gz): brotli to a browser that accepts it, else gzip, else the file itself;
images are already compressed and go out as they are. The offline worker and the page are sent
uncached so a new build is picked up at the next load; .wasm goes out as application/wasm so
browsers compile it while it downloads. One connection carries every request of a visit; a
connection whose next request has not arrived whole within the timeout is closed, and at most
MAX_CONNECTIONS are served at once (more are answered 503).
"""
import argparse
import email.utils
import http.server
import io
import os
import socket
import stat
import sys
import threading
import time
import urllib.parse

# What is worth compressing; PNG icons are compressed already.
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".css", ".txt", ".svg"}
# The compressed copies the build writes beside a file, best first: (suffix, Content-Encoding).
PRECOMPRESSED = ((".br", "br"), (".gz", "gzip"))
# A phone opens a handful of connections; a browser on each of a few devices stays far below this.
MAX_CONNECTIONS = 128
# Seconds a request may take to arrive, from the end of the one before it on its connection.
DEFAULT_TIMEOUT = 10.0


class DeadlineReader(io.RawIOBase):
    """The reading side of a connection. While a deadline is set (a request's head, its line and
    headers, is on its way), every read waits only for what is left of it, so a head trickled in a
    byte a second is cut at the deadline as one that stopped is; without one, each read waits at
    most `seconds`."""

    def __init__(self, connection, seconds):
        super().__init__()
        self._connection, self._seconds = connection, seconds
        self.deadline = None

    def readable(self):
        return True

    def readinto(self, buffer):
        wait = self._seconds
        if self.deadline is not None:
            wait = self.deadline - time.monotonic()
            if wait <= 0:
                raise TimeoutError("the request did not arrive in time")
        self._connection.settimeout(wait)
        return self._connection.recv_into(buffer)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = None     # the served folder with every symlink resolved (make_server sets it)
    timeout = DEFAULT_TIMEOUT
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
        # Asked for by name, a compressed copy is a file of its own kind.
        ".br": "application/x-brotli",
        ".gz": "application/gzip",
    }

    def setup(self):
        super().setup()
        self.rfile.close()  # the plain reader setup made; this one keeps the deadline
        self._reader = DeadlineReader(self.connection, self.timeout)
        self.rfile = io.BufferedReader(self._reader)

    def handle_one_request(self):
        # The next request, idle time before it included, must arrive whole within the timeout.
        self._reader.deadline = time.monotonic() + self.timeout
        super().handle_one_request()

    def parse_request(self):
        ok = super().parse_request()
        # The answer has the timeout for each piece written, not what was left of the deadline.
        self._reader.deadline = None
        self.connection.settimeout(self.timeout)
        return ok

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(http.HTTPStatus.NOT_FOUND)
        return None

    def _accepted_encodings(self):
        """The content codings the request's Accept-Encoding allows (a q of 0 refuses one; `*`
        stands for those not named)."""
        named, star = {}, False
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            name = name.strip().lower()
            if not name:
                continue
            allowed = params.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000")
            if name == "*":
                star = allowed
            else:
                named[name] = allowed
        return {coding for _, coding in PRECOMPRESSED if named.get(coding, star)}

    def _compressed_copy(self, path):
        """(path, coding) of the best compressed copy beside `path` that the request accepts and
        that is a regular file inside the root, or (None, None)."""
        accepted = self._accepted_encodings()
        for suffix, coding in PRECOMPRESSED:
            if coding not in accepted:
                continue
            real = self._inside(path + suffix)
            try:
                if real and stat.S_ISREG(os.stat(real).st_mode):
                    return real, coding
            except OSError:
                pass
        return None, None

    def _resolve(self):
        """The request's file as (status, path): 200 with a regular file inside the root, 301 with
        the folder's address to redirect to, or the error to answer."""
        address = self.path.split("?", 1)[0].split("#", 1)[0]
        try:
            path = urllib.parse.unquote(address, errors="strict")
        except UnicodeDecodeError:
            return http.HTTPStatus.NOT_FOUND, None
        if "\0" in path or not path.startswith("/"):
            return http.HTTPStatus.BAD_REQUEST, None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") for p in parts):
            return http.HTTPStatus.NOT_FOUND, None
        real = self._inside(os.path.join(self.root, *parts))
        if real and os.path.isdir(real):
            # A folder is its index.html, or nothing: never a listing.
            index = self._inside(os.path.join(real, "index.html"))
            if not index or not os.path.isfile(index):
                return http.HTTPStatus.NOT_FOUND, None
            if not path.endswith("/"):
                return http.HTTPStatus.MOVED_PERMANENTLY, address + "/" + self.path[len(address):]
            real = index
        if not real:
            return http.HTTPStatus.NOT_FOUND, None
        try:
            if not stat.S_ISREG(os.stat(real).st_mode):
                return http.HTTPStatus.NOT_FOUND, None
        except OSError:
            return http.HTTPStatus.NOT_FOUND, None
        return http.HTTPStatus.OK, real

    def _inside(self, path):
        """`path` with its symlinks resolved, or None when that leads out of the root."""
        real = os.path.realpath(path)
        prefix = self.root if self.root.endswith(os.sep) else self.root + os.sep
        return real if real == self.root or real.startswith(prefix) else None

    def send_head(self):
        status, path = self._resolve()
        if status == http.HTTPStatus.MOVED_PERMANENTLY:
            self.send_response(status)
            self.send_header("Location", path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if status != http.HTTPStatus.OK:
            self.send_error(status)
            return None
        original = path
        compressible = os.path.splitext(path)[1] in COMPRESSIBLE
        coding = None
        if compressible:
            copy, coding = self._compressed_copy(path)
            if copy:
                path = copy
        try:
            st = os.stat(path)
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND)
            return None
        last_modified = self.date_time_string(int(st.st_mtime))
        # Each coding is a representation of its own, with a tag of its own.
        etag = '"%x-%x%s"' % (int(st.st_mtime_ns), st.st_size, "-" + coding if coding else "")
        # A revalidation of an unchanged file costs a header, not the file.
        if self.headers.get("If-None-Match") == etag or (
                "If-None-Match" not in self.headers and self._not_modified_since(st.st_mtime)):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", last_modified)
            if compressible:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND)
            return None
        self.send_response(http.HTTPStatus.OK)
        # The type is the original file's, whichever copy goes out.
        self.send_header("Content-Type", self.guess_type(original))
        if coding:
            self.send_header("Content-Encoding", coding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", last_modified)
        self.send_header("ETag", etag)
        self.end_headers()
        return f

    def _not_modified_since(self, mtime):
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return when is not None and int(mtime) <= when.timestamp()


class PageServer(http.server.ThreadingHTTPServer):
    """One thread per connection, at most `max_connections` of them."""
    daemon_threads = True
    request_queue_size = 128  # connections the system keeps waiting while one is accepted

    def __init__(self, address, handler, max_connections=MAX_CONNECTIONS):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6  # --host ::1, or a phone's way in over IPv6
        super().__init__(address, handler)
        self._slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        if not self._slots.acquire(blocking=False):
            try:
                request.sendall(b"HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                b"Retry-After: 1\r\nContent-Length: 0\r\n\r\n")
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self._slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._slots.release()

    def handle_error(self, request, client_address):
        # A visitor that goes away mid-answer is no news; anything else is one line, not a traceback.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError)):
            return
        print(f"web: request from {client_address[0]} failed: {error!r}", file=sys.stderr, flush=True)


def make_server(root, host, port, timeout=DEFAULT_TIMEOUT, max_connections=MAX_CONNECTIONS, quiet=False):
    """A server for `root` (not yet serving); OSError when it cannot listen."""
    attributes = {"root": os.path.realpath(root), "timeout": timeout}
    if quiet:
        attributes["log_message"] = lambda *a: None
    handler = type("RootedPageHandler", (PageHandler,), attributes)
    return PageServer((host, port), handler, max_connections)


def main():
    parser = argparse.ArgumentParser(description="Serve the browser game.")
    parser.add_argument("--root", required=True, help="the built site folder (build/web/site)")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT,
                        help=f"seconds a request may take to arrive (default {DEFAULT_TIMEOUT:g})")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit(f"web: {args.root} is not a folder")
    if os.path.exists(os.path.join(args.root, "CMakeCache.txt")):
        # The build's own files would be served with the page; only its site folder is the page.
        sys.exit(f"web: {args.root} is a build folder; serve the site folder inside it")
    if not args.timeout > 0:
        sys.exit("web: --timeout must be above 0")
    try:
        server = make_server(args.root, args.host, args.port, args.timeout, quiet=args.quiet)
    except OSError as e:
        sys.exit(f"web: cannot listen on {args.host}:{args.port} ({e.strerror})")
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
