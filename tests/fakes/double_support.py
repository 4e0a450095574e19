"""What the python doubles share: a throw-away certificate and files written whole."""

import os
import subprocess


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
