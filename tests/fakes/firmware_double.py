#!/usr/bin/python3
"""The maker's firmware server as a real HTTP server on 127.0.0.1, for tests and scripts/run.

It serves the version texts and images of a folder, answers HEAD, and logs each request.
Files in --folder:
  port      the TCP port, written once the server listens
  files/    what is served: the request path "/FW/x" is the file files/FW/x; a path that
            names no file there is answered 404 (nothing outside files/ is ever read)
  answers   scripted answers that replace a path's usual one while they stand, one a line:
            "PATH<TAB>status<TAB>CODE"  that status, with a short page as the body
            "PATH<TAB>short"            200 and a Content-Length above what is sent, then the
                                        connection closes after half of the file
            "PATH<TAB>stall"            200 and the file's Content-Length, then half of the
                                        file, then nothing more for a long while
            "PATH<TAB>trickle"          200 and the file's Content-Length, then the file in
                                        four pieces, a second apart
            "PATH<TAB>text<TAB>TEXT"    200 with TEXT as the body ("\\n", "\\r", "\\t", "\\\\" and
                                        "\\xHH", a byte in hexadecimal, are escapes)
            "PATH<TAB>page<TAB>TYPE<TAB>TEXT"
                                        200 with TEXT as the body (escaped as above), marked
                                        with the Content-Type TYPE (none when TYPE is empty)
  requests  one line per request: method and path, tab-separated
The server ends by itself after --lifetime seconds (0: never).
"""

import argparse
import http.server
import os
import posixpath
import sys
import threading
import time
import urllib.parse

from loopback_http import serve

STALL_SECONDS = 120
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in ESCAPES:
            out.append(ESCAPES[text[i + 1]])
            i += 2
        elif text[i] == "\\" and text[i + 1:i + 2] == "x" and len(text) >= i + 4:
            out.append(chr(int(text[i + 2:i + 4], 16)))
            i += 4
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class FirmwareServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder):
        super().__init__(("127.0.0.1", 0), FirmwareHandler)
        self.folder = folder
        self.files = os.path.realpath(os.path.join(folder, "files"))
        os.makedirs(self.files, exist_ok=True)
        self.lock = threading.Lock()

    def scripted(self, path):
        """The scripted answer of a path as (kind, argument), or None."""
        answers = os.path.join(self.folder, "answers")
        with self.lock:
            lines = open(answers).read().splitlines() if os.path.exists(answers) else []
        for line in lines:
            fields = line.split("\t", 2)
            if fields[0] == path and len(fields) >= 2:
                return fields[1], fields[2] if len(fields) == 3 else ""
        return None

    def file_bytes(self, path):
        """The bytes served at a path, or None when no file of files/ has that path."""
        relative = posixpath.normpath(urllib.parse.unquote(path)).lstrip("/")
        full = os.path.realpath(os.path.join(self.files, relative))
        if not full.startswith(self.files + os.sep) or not os.path.isfile(full):
            return None
        with open(full, "rb") as data:
            return data.read()

    def log(self, method, path):
        with self.lock, open(os.path.join(self.folder, "requests"), "a") as out:
            out.write("%s\t%s\n" % (method, path.replace("\t", " ")))


class FirmwareHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve(with_body=True)

    def do_HEAD(self):
        self.serve(with_body=False)

    def serve(self, with_body):
        self.server.log(self.command, self.path)
        body = self.server.file_bytes(self.path)
        script = self.server.scripted(self.path)
        if script is None:
            if body is None and self.path == "/":
                body = b""
            if body is None:
                self.answer(404, b"<html><body>Not Found</body></html>", with_body)
            else:
                self.answer(200, body, with_body)
            return
        kind, argument = script
        body = body or b""
        if kind == "status":
            self.answer(int(argument), b"<html><body>%s</body></html>" % argument.encode(), with_body)
        elif kind == "text":
            self.answer(200, unescape(argument).encode("latin-1", "replace"), with_body)
        elif kind == "page":
            content_type, _, text = argument.partition("\t")
            self.answer(200, unescape(text).encode("latin-1", "replace"), with_body, content_type)
        elif kind == "short":
            self.begin(200, len(body) + 1000)
            if with_body:
                self.wfile.write(body[:len(body) // 2])
            self.close_connection = True
        elif kind == "trickle":
            self.begin(200, len(body))
            if with_body:
                quarter = -(-len(body) // 4)
                for i in range(0, len(body), quarter):
                    if i > 0:
                        time.sleep(1)
                    self.wfile.write(body[i:i + quarter])
                    self.wfile.flush()
        elif kind == "stall":
            self.begin(200, len(body))
            if with_body:
                self.wfile.write(body[:len(body) // 2])
                self.wfile.flush()
                time.sleep(STALL_SECONDS)
            self.close_connection = True
        else:
            self.answer(500, b"unknown scripted answer", with_body)

    def begin(self, status, length, content_type="application/octet-stream"):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def answer(self, status, body, with_body, content_type="application/octet-stream"):
        self.begin(status, len(body), content_type)
        if with_body:
            self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    arguments = parser.parse_args()

    serve(FirmwareServer(arguments.folder), arguments.folder, arguments.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
