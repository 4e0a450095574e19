#!/usr/bin/python3
"""The maker's cloud API as a real HTTPS server on 127.0.0.1, for tests.

It makes a throw-away certificate with openssl, checks every request the way the service
does (path, header order, time, counter, HMAC-SHA256 signature, MD5 of the body), answers
as the test scripted, and logs each request. Files in --folder:
  cert.pem, key.pem  the certificate (the test trusts cert.pem) and its key
  port               the TCP port, written once the server listens
  replies            scripted answers, one per line, used first to last:
                     "STATUS<TAB>BODY", or "hang" to answer nothing; while none stands, the
                     answer is 200 with {}, or with --service the service's own answer
  requests           one line per request: method, path, number, verdict, body, parsed body
                     (tab-separated; the verdict is "ok" or what was wrong)
A request that fails the checks is answered 401 with the reason. With --service it keeps the
machines registered while it runs, as the service does: a POST registers (or updates) the
machine and answers its record, a GET answers the record (200 with {} for a machine it does not
know), a DELETE removes the record (404 for a machine it does not know); no machine has users.
The server ends by itself after --lifetime seconds (0: never).
"""

import argparse
import datetime
import hashlib
import hmac
import http.server
import json
import os
import re
import ssl
import sys
import threading
import time

from loopback_http import make_certificate, serve, write_atomically

COLLECTION = "/api/orbanex/machine"
HEADER_ORDER = {
    "GET": ["Accept", "datetime", "number", "HMAC"],
    "DELETE": ["Accept", "datetime", "number", "HMAC"],
    "POST": ["Accept", "Content-Type", "datetime", "number", "HMAC"],
}
BODY_MEMBERS = ["qzSerial", "version", "idModelType"]
HANG_SECONDS = 20


class CloudServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder, key, service):
        super().__init__(("127.0.0.1", 0), CloudHandler)
        self.folder = folder
        self.key = key.encode()
        self.machines = {} if service else None
        self.lock = threading.Lock()
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))

    def authority(self):
        return "127.0.0.1:%d" % self.server_address[1]

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a client that refuses the
        # certificate disturbs nobody else.
        try:
            request.settimeout(10)
            connection = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(connection, client_address, self)
        finally:
            self.shutdown_request(connection)

    def next_reply(self, method, path, parsed):
        replies = os.path.join(self.folder, "replies")
        with self.lock:
            lines = open(replies).read().splitlines() if os.path.exists(replies) else []
            if not lines:
                return ("200", "{}") if self.machines is None else self.service_reply(method, path, parsed)
            write_atomically(replies, "".join(line + "\n" for line in lines[1:]))
        status, _, body = lines[0].partition("\t")
        return status, body

    def service_reply(self, method, path, parsed):
        """The service's answer to a checked request, with the machines it keeps."""
        if method == "POST":
            serial, version, model = json.loads(parsed)
            self.machines[serial] = {"qzSerial": serial, "version": version, "idModelType": model, "users": []}
            return "200", json.dumps(self.machines[serial])
        serial = path[len(COLLECTION) + 1:]
        if serial not in self.machines:
            if method == "GET":
                return "200", "{}"
            return "404", json.dumps({"errorCode": 404, "errorMessage": "machine %s not found" % serial})
        record = self.machines.pop(serial) if method == "DELETE" else self.machines[serial]
        return "200", json.dumps(record)

    def log(self, fields):
        line = "\t".join(field.replace("\t", " ").replace("\n", " ") for field in fields) + "\n"
        with self.lock, open(os.path.join(self.folder, "requests"), "a") as out:
            out.write(line)
            out.flush()


class CloudHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def do_DELETE(self):
        self.serve("DELETE")

    def serve(self, method):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        verdict, parsed = self.check(method, body)
        self.server.log([method, self.path, self.headers.get("number", ""), verdict,
                         body.decode("utf-8", "replace"), parsed])
        if verdict != "ok":
            self.answer(401, json.dumps({"errorCode": 401, "errorMessage": verdict}))
            return
        status, reply = self.server.next_reply(method, self.path, parsed)
        if status == "hang":
            time.sleep(HANG_SECONDS)
            return
        self.answer(int(status), reply)

    def answer(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def check(self, method, body):
        """'ok' and the parsed body, or the first thing the service would refuse."""
        path = self.path
        if method == "POST":
            if path != COLLECTION:
                return "POST path %s" % path, ""
        elif not re.fullmatch(re.escape(COLLECTION) + r"/[A-Za-z0-9]+", path):
            return "record path %s" % path, ""

        names = list(self.headers.keys())
        expected = HEADER_ORDER[method]
        present = [name for name in names if name in expected]
        if present != expected:
            return "headers %s" % ",".join(names), ""
        if self.headers["Accept"] != "application/json":
            return "Accept", ""
        if method == "POST" and self.headers["Content-Type"] != "application/json":
            return "Content-Type", ""
        if self.headers.get("Host") != self.server.authority():
            return "Host %s" % self.headers.get("Host"), ""

        stamp = self.headers["datetime"]
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", stamp):
            return "datetime %s" % stamp, ""
        moment = datetime.datetime.strptime(stamp, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
        if abs((datetime.datetime.now(datetime.timezone.utc) - moment).total_seconds()) > 600:
            return "datetime far from now %s" % stamp, ""
        number = self.headers["number"]
        if not re.fullmatch(r"\d+", number) or int(number) > 65535:
            return "number %s" % number, ""

        parsed = ""
        signed = path[1:] + stamp + self.server.authority() + method + stamp[:10] + path[1:] + number
        if method == "POST":
            try:
                document = json.loads(body.decode("utf-8"), object_pairs_hook=list)
            except ValueError as error:
                return "body is no JSON: %s" % error, ""
            if [name for name, _ in document] != BODY_MEMBERS:
                return "body members %s" % [name for name, _ in document], ""
            values = [value for _, value in document]
            if not isinstance(values[0], str) or not isinstance(values[1], str) or type(values[2]) is not int:
                return "body types", ""
            parsed = json.dumps(values)
            signed += hashlib.md5(body).hexdigest()
        elif body:
            return "unexpected body", ""

        signature = self.headers["HMAC"]
        wanted = hmac.new(self.server.key, signed.encode("utf-8"), hashlib.sha256).hexdigest()
        if not re.fullmatch(r"[0-9a-f]{64}", signature) or not hmac.compare_digest(signature, wanted):
            return "signature", parsed
        return "ok", parsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--service", action="store_true")
    parser.add_argument("--lifetime", type=float, default=300)
    arguments = parser.parse_args()

    make_certificate(arguments.folder)
    serve(CloudServer(arguments.folder, arguments.key, arguments.service), arguments.folder, arguments.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
