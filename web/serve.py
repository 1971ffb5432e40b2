#!/usr/bin/env python3
"""Serves a built page folder over HTTP: scripts/web runs it on build/web/.

Only the standard library. The offline worker and the page are sent uncached so a new build is
picked up at the next load; .wasm goes out as application/wasm so browsers compile it while it
downloads.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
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


def main():
    parser = argparse.ArgumentParser(description="Serve the browser game.")
    parser.add_argument("--root", required=True, help="the built page folder")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.root)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"web: cannot listen on {args.host}:{args.port} ({e.strerror})")
    shown = f"[{args.host}]" if ":" in args.host else args.host
    print(f"web: serving {args.root} at http://{shown}:{args.port}/ (the demo page: /demo/); Ctrl-C stops", flush=True)
    if args.host not in ("127.0.0.1", "localhost", "::1"):
        print("web: over plain HTTP on a network address the game plays, but browsers allow offline play "
              "and installing only on localhost or HTTPS", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
