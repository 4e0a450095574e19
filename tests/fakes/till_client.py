#!/usr/bin/env python3
"""A till of Tessivane's order server, for tests and for use by hand.

Each request is sent as Windows-1252 text, and the reply waited for before the next one is
sent, as the server's protocol asks: "C|ID1|amount|ID2|IDcaja|Terminal|Vendedor|Formapago"
queues an order (the amount in the machine's minor units), "S|ID1" asks its state.

    till_client.py [--host 127.0.0.1] --port N [REQUEST ...]

prints each request's reply; without requests it reads one request a line from standard input.
"""

import argparse
import socket
import sys


class Till:
    """One till connected to the order server."""

    def __init__(self, port, host="127.0.0.1", timeout=30.0, source=None):
        """`source`: the address the till speaks from (another loopback address plays another
        computer)."""
        self.socket = socket.create_connection((host, port), timeout=timeout,
                                               source_address=(source, 0) if source else None)

    def send(self, request):
        """Sends a request (text or bytes) without waiting for a reply."""
        data = request if isinstance(request, bytes) else request.encode("cp1252")
        self.socket.sendall(data)

    def reply(self):
        """The next reply as text; "" when the server closed the connection."""
        return self.socket.recv(4096).decode("cp1252")

    def request(self, request):
        """Sends a request and returns its reply."""
        self.send(request)
        return self.reply()

    def add(self, id1, amount, *fields):
        """Queues an order: "OK|Added", "NOK|Already exists", ..."""
        return self.request("|".join(["C", id1, str(amount), *map(str, fields)]))

    def state(self, id1):
        """The order's state: "OK|PENDING", "OK|OK", "NOK|Not found", ..."""
        return self.request("S|" + id1)

    def close(self):
        self.socket.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def main():
    parser = argparse.ArgumentParser(description="Sends requests to Tessivane's order server.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=16501)
    parser.add_argument("requests", nargs="*", help='such as "C|T0001|1250" or "S|T0001"')
    arguments = parser.parse_args()
    requests = arguments.requests or (line.rstrip("\r\n") for line in sys.stdin)
    with Till(arguments.port, arguments.host) as till:
        for request in requests:
            print(till.request(request), flush=True)


if __name__ == "__main__":
    main()
