"""The local web server (web/serve.py) on a small site folder: what it serves and what it refuses,
slow and idle connections, and the folders it will not serve at all.

Sections: a site with its traps; what goes out; connections that never finish; start-up.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE_PY = os.path.join(HERE, "..", "..", "web", "serve.py")


# ---- a site with its traps ----------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def make_site(base):
    """A site folder beside a folder it must never reveal, with links into both."""
    site, outside = os.path.join(base, "site"), os.path.join(base, "outside")
    write(os.path.join(outside, "secret.h"), "secret")
    write(os.path.join(site, "index.html"), "<p>game</p>")
    write(os.path.join(site, "app.js"), "var x = 1;")
    write(os.path.join(site, "demo", "index.html"), "<p>demo</p>")
    write(os.path.join(site, "assets", "a.png"), "png")  # a folder without index.html
    os.symlink(outside, os.path.join(site, "include_links"))
    os.symlink(os.path.join(outside, "secret.h"), os.path.join(site, "secret.h"))
    os.symlink(os.path.join(site, "app.js"), os.path.join(site, "alias.js"))  # stays inside
    # The compressed copies the build writes beside a file (bodies told apart by their text).
    write(os.path.join(site, "app.js.br"), "app in brotli")
    write(os.path.join(site, "app.js.gz"), "app in gzip")
    write(os.path.join(site, "old.js"), "old")
    write(os.path.join(site, "old.js.gz"), "old in gzip")      # one made before brotli was
    write(os.path.join(site, "leak.js"), "leak")
    os.symlink(os.path.join(outside, "secret.h"), os.path.join(site, "leak.js.br"))
    os.makedirs(os.path.join(site, "odd.js.br"))               # a folder is no compressed copy
    write(os.path.join(site, "odd.js"), "odd")
    write(os.path.join(site, "icon.png"), "png")
    write(os.path.join(site, "icon.png.gz"), "png in gzip")    # images go out as they are
    return site


class Served:
    """web/serve.py on a free port of 127.0.0.1, as scripts/web starts it, until stop()."""

    def __init__(self, root, *flags, host="127.0.0.1"):
        self.host = host
        self.process = subprocess.Popen(
            [sys.executable, SERVE_PY, "--root", root, "--host", host, "--port", "0", "--quiet", *flags],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"at http://(?:127\.0\.0\.1|\[::1\]):(\d+)/", line)
        if not match:
            self.process.kill()
            raise AssertionError(f"serve.py did not start: {line}{self.process.stderr.read()}")
        self.port = int(match.group(1))

    def stop(self):
        """Ends the server; what it wrote on standard error."""
        if self.process.returncode is None:
            self.process.terminate()
        _, errors = self.process.communicate(timeout=10)
        return errors

    def threads(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            return int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))

    def connect(self):
        return socket.create_connection((self.host, self.port), timeout=5)

    def ask(self, raw):
        """Sends `raw` bytes; the status code and the body of the answer (the server closes or
        the answer is complete by its Content-Length)."""
        with self.connect() as s:
            s.sendall(raw)
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
            head, _, body = data.partition(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            headers = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
            length = int(headers.get("Content-Length", "0"))
            while len(body) < length:
                chunk = s.recv(65536)
                if not chunk:
                    break
                body += chunk
            return int(lines[0].split()[1]), headers, body

    def get(self, path, *headers):
        extra = b"".join(h + b"\r\n" for h in headers)
        return self.ask(b"GET " + path + b" HTTP/1.1\r\nHost: x\r\n" + extra + b"\r\n")


class SiteCase(unittest.TestCase):
    flags = ()

    def setUp(self):
        self.base = tempfile.mkdtemp(prefix="twofold-serve-")
        self.site = make_site(self.base)
        self.served = Served(self.site, *self.flags)

    def tearDown(self):
        self.served.stop()
        shutil.rmtree(self.base, ignore_errors=True)


# ---- what goes out ------------------------------------------------------------------------------

class WhatGoesOut(SiteCase):
    def test_only_regular_files_inside_the_folder_are_served(self):
        cases = [
            (b"/", 200, b"<p>game</p>"),
            (b"/index.html", 200, b"<p>game</p>"),
            (b"/app.js", 200, b"var x = 1;"),
            (b"/alias.js", 200, b"var x = 1;"),        # a link that stays inside
            (b"/demo/", 200, b"<p>demo</p>"),
            (b"/demo/?seed=3", 200, b"<p>demo</p>"),
            (b"/secret.h", 404, None),                 # a link to a file outside
            (b"/include_links/", 404, None),           # a link to a folder outside
            (b"/include_links/secret.h", 404, None),
            (b"/include_links", 404, None),
            (b"/assets/", 404, None),                  # a folder without index.html: no listing
            (b"/assets", 404, None),
            (b"/../outside/secret.h", 404, None),
            (b"/%2e%2e/outside/secret.h", 404, None),
            (b"/demo/%2E%2E/%2E%2E/outside/secret.h", 404, None),
            (b"/missing.js", 404, None),
            (b"/%ff", 404, None),                      # not UTF-8
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got, _, got_body = self.served.get(path)
                self.assertEqual(got, status)
                if body is not None:
                    self.assertEqual(got_body, body)
                else:
                    self.assertNotIn(b"secret", got_body)
                    self.assertNotIn(b"a.png", got_body)

    def test_the_best_accepted_compressed_copy_goes_out_with_its_encoding(self):
        cases = [
            # path, Accept-Encoding, coding sent, body
            (b"/app.js", None, None, b"var x = 1;"),
            (b"/app.js", b"gzip, deflate, br", "br", b"app in brotli"),
            (b"/app.js", b"gzip", "gzip", b"app in gzip"),
            (b"/app.js", b"br;q=0, gzip", "gzip", b"app in gzip"),
            (b"/app.js", b"BR;q=0.5", "br", b"app in brotli"),
            (b"/app.js", b"*", "br", b"app in brotli"),
            (b"/app.js", b"*, br;q=0", "gzip", b"app in gzip"),
            (b"/app.js", b"gzip;q=0, br;q=0", None, b"var x = 1;"),
            (b"/app.js", b"identity", None, b"var x = 1;"),
            (b"/old.js", b"gzip, br", "gzip", b"old in gzip"),
            (b"/leak.js", b"br", None, b"leak"),       # its copy leads out of the folder
            (b"/leak.js", b"br, gzip", None, b"leak"),
            (b"/odd.js", b"br", None, b"odd"),
            (b"/icon.png", b"gzip", None, b"png"),
        ]
        for path, accept, coding, body in cases:
            with self.subTest(path=path, accept=accept):
                status, headers, got = self.served.get(path, *([b"Accept-Encoding: " + accept] if accept else []))
                self.assertEqual(status, 200)
                self.assertEqual(got, body)
                self.assertEqual(headers.get("Content-Encoding"), coding)
                self.assertEqual(headers.get("Content-Type"), "image/png" if path.endswith(b".png") else "text/javascript")
                # A cache keeps each coding apart, under a tag of its own.
                self.assertEqual(headers.get("Vary"), None if path.endswith(b".png") else "Accept-Encoding")

    def test_a_revalidation_is_answered_for_the_coding_asked_for(self):
        _, brotli, _ = self.served.get(b"/app.js", b"Accept-Encoding: br")
        _, plain, _ = self.served.get(b"/app.js")
        self.assertNotEqual(brotli["ETag"], plain["ETag"])
        cases = [
            (b"br", brotli["ETag"], 304),
            (b"gzip", brotli["ETag"], 200),  # another representation: sent whole
            (b"identity", plain["ETag"], 304),
        ]
        for accept, tag, status in cases:
            with self.subTest(accept=accept):
                got = self.served.get(b"/app.js", b"Accept-Encoding: " + accept, b"If-None-Match: " + tag.encode())
                self.assertEqual(got[0], status)

    def test_a_folder_without_its_slash_is_redirected_keeping_the_query(self):
        status, headers, _ = self.served.get(b"/demo?seed=3")
        self.assertEqual(status, 301)
        self.assertEqual(headers["Location"], "/demo/?seed=3")

    def test_a_nul_in_the_path_is_a_bad_request_and_the_server_goes_on(self):
        for raw in (b"GET /%00 HTTP/1.1\r\nHost: x\r\n\r\n",
                    b"GET /index.html%00.js HTTP/1.1\r\nHost: x\r\n\r\n",
                    b"GET /a\x00b HTTP/1.1\r\nHost: x\r\n\r\n",
                    b"HEAD /demo/%00 HTTP/1.1\r\nHost: x\r\n\r\n"):
            with self.subTest(raw=raw):
                self.assertEqual(self.served.ask(raw)[0], 400)
        self.assertEqual(self.served.get(b"/app.js")[0], 200)
        self.assertNotIn("Traceback", self.served.stop())


# ---- connections that never finish --------------------------------------------------------------

class ConnectionsThatNeverFinish(SiteCase):
    flags = ("--timeout", "1")

    def wait_closed(self, s, within):
        """True when the server closes `s` (after any answer) within `within` seconds."""
        s.settimeout(within)
        try:
            while s.recv(4096):
                pass
            return True
        except (socket.timeout, TimeoutError):
            return False
        except ConnectionError:
            return True

    def test_a_thousand_half_sent_requests_hold_few_threads_and_are_closed(self):
        before = self.served.threads()
        sockets = []
        try:
            for _ in range(1000):
                s = self.served.connect()
                s.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n")  # the blank line never comes
                sockets.append(s)
            time.sleep(0.3)
            self.assertLessEqual(self.served.threads() - before, 200)  # the cap, 128, and not the 1,000
            deadline = time.monotonic() + 5
            open_left = [s for s in sockets if not self.wait_closed(s, max(0.01, deadline - time.monotonic()))]
            self.assertEqual(len(open_left), 0, f"{len(open_left)} of 1000 connections still open")
        finally:
            for s in sockets:
                s.close()
        # Nothing is held any more: a visitor is served.
        self.assertEqual(self.served.get(b"/app.js")[0], 200)

    def test_a_request_trickling_in_is_cut_at_the_deadline(self):
        with self.served.connect() as s:
            start = time.monotonic()
            closed = False
            for byte in b"GET /index.html HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 40:
                try:
                    s.sendall(bytes([byte]))
                except OSError:
                    closed = True
                    break
                s.settimeout(0.2)
                try:
                    if s.recv(1) == b"":
                        closed = True
                        break
                except (socket.timeout, TimeoutError):
                    pass
            self.assertTrue(closed, "a request sent a byte every 0.2 s stayed open")
            self.assertLess(time.monotonic() - start, 2.5)

    def test_an_idle_connection_between_requests_is_closed(self):
        with self.served.connect() as s:
            s.sendall(b"GET /app.js HTTP/1.1\r\nHost: x\r\n\r\n")
            time.sleep(0.2)
            self.assertIn(b"200 OK", s.recv(65536))
            start = time.monotonic()
            self.assertTrue(self.wait_closed(s, 3))
            self.assertLess(time.monotonic() - start, 2)

    def test_a_request_that_arrives_in_time_keeps_the_connection(self):
        with self.served.connect() as s:
            for _ in range(3):
                s.sendall(b"GET /app.js HTTP/1.1\r\nHost: x\r\n\r\n")
                time.sleep(0.6)  # more than half the timeout between requests, less than all of it
                self.assertIn(b"var x = 1;", s.recv(65536))


# ---- start-up -----------------------------------------------------------------------------------

def has_ipv6_loopback():
    try:
        with socket.socket(socket.AF_INET6) as s:
            s.bind(("::1", 0))
        return True
    except OSError:
        return False


class StartUp(unittest.TestCase):
    @unittest.skipUnless(has_ipv6_loopback(), "no IPv6 loopback here")
    def test_an_ipv6_address_is_served(self):
        with tempfile.TemporaryDirectory() as base:
            served = Served(make_site(base), host="::1")
            try:
                self.assertEqual(served.get(b"/demo/")[:3:2], (200, b"<p>demo</p>"))
            finally:
                served.stop()

    def test_a_build_folder_or_a_missing_one_is_refused_in_one_line(self):
        with tempfile.TemporaryDirectory() as base:
            write(os.path.join(base, "CMakeCache.txt"), "")
            write(os.path.join(base, "index.html"), "")
            for root, words in ((base, "is a build folder"), (os.path.join(base, "none"), "is not a folder")):
                with self.subTest(root=root):
                    run = subprocess.run([sys.executable, SERVE_PY, "--root", root, "--port", "0"],
                                         capture_output=True, text=True, timeout=20)
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                    self.assertIn(words, run.stderr)


if __name__ == "__main__":
    unittest.main()
