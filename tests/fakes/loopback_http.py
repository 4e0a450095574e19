"""What the python doubles of tests/fakes share: announcing their port and serving for a
while. The C++ side (PythonServer) waits for the "port" file of the double's folder."""

import os
import time


def write_atomically(path, text):
    with open(path + ".tmp", "w") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def serve(server, folder, lifetime):
    """Writes the server's port into the folder's "port" file, then serves requests until
    `lifetime` seconds have passed (0: until the process is ended)."""
    server.timeout = 0.2
    write_atomically(os.path.join(folder, "port"), str(server.server_address[1]))
    deadline = time.monotonic() + lifetime if lifetime > 0 else None
    while deadline is None or time.monotonic() < deadline:
        server.handle_request()
