"""What the python doubles of tests/fakes share: a throw-away certificate, files written
whole, announcing their port and serving for a while. The C++ side (PythonServer) waits for
the "port" file of the double's folder."""

import os
import subprocess
import time


def make_certificate(folder):
    """cert.pem and key.pem in the folder: a certificate for 127.0.0.1, good for two days."""
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", os.path.join(folder, "key.pem"), "-out", os.path.join(folder, "cert.pem"), "-days", "2",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_atomically(path, data):
    """Writes the text or bytes so that a reader never sees the file half written."""
    with open(path + ".tmp", "wb") as out:
        out.write(data.encode() if isinstance(data, str) else data)
    os.replace(path + ".tmp", path)


def serve(server, folder, lifetime):
    """Writes the server's port into the folder's "port" file, then serves requests until
    `lifetime` seconds have passed (0: until the process is ended)."""
    server.timeout = 0.2
    write_atomically(os.path.join(folder, "port"), str(server.server_address[1]))
    deadline = time.monotonic() + lifetime if lifetime > 0 else None
    while deadline is None or time.monotonic() < deadline:
        server.handle_request()
