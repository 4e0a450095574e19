#!/usr/bin/python3
"""A mail submission server on 127.0.0.1 for tests (python3-aiosmtpd).

It makes a throw-away certificate with openssl, requires STARTTLS and then AUTH with the
given user and password before it takes a message, and stores every message it takes.
Files in --folder:
  cert.pem, key.pem   the certificate (the test trusts cert.pem) and its key
  port                the TCP port, written once the server listens
  message-N.eml       the N-th message taken (from 1), its bytes as the client sent them
                      (dot-stuffing undone)
  envelope-N.txt      its envelope: the MAIL FROM address, then one line per recipient
  events              one line per event: "connect", "auth ok", "auth refused", "message",
                      "stalled", "refused"
--mode changes what the server does:
  normal              as above
  no-starttls         STARTTLS is not offered (and nothing is taken without it)
  silent              the connection is accepted and the server never greets
  stall               as normal until DATA; then it reads 16 KB of the message and nothing
                      more, and never answers
  refuse              as normal, but every message is refused after its final "." with
                      "554 5.7.1 message refused by policy" (and not kept)
The server ends by itself after --lifetime seconds (0: never).
"""

import argparse
import asyncio
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from loopback_http import make_certificate, write_atomically


STALL_AFTER = 16 * 1024
REFUSAL = "554 5.7.1 message refused by policy"


class Store:
    def __init__(self, folder, mode):
        self.folder = folder
        self.mode = mode
        self.count = 0

    def event(self, text):
        with open(os.path.join(self.folder, "events"), "a") as out:
            out.write(text + "\n")

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "refuse":
            self.event("refused")
            return REFUSAL
        self.count += 1
        envelope_text = "\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n"
        write_atomically(os.path.join(self.folder, "envelope-%d.txt" % self.count), envelope_text)
        write_atomically(os.path.join(self.folder, "message-%d.eml" % self.count), envelope.original_content)
        self.event("message")
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, store, user, password):
        self.store = store
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        good = isinstance(auth_data, LoginPassword) and auth_data.login == self.user and \
            auth_data.password == self.password
        self.store.event("auth ok" if good else "auth refused")
        return AuthResult(success=good, handled=False)


async def wait_out(lifetime):
    """Returns after `lifetime` seconds; never when it is 0."""
    if lifetime > 0:
        await asyncio.sleep(lifetime)
    else:
        await asyncio.Event().wait()


class StallingSMTP(SMTP):
    """Takes the start of a message, then stops reading: a server that hangs mid-message."""

    def __init__(self, *args, lifetime, **kwargs):
        super().__init__(*args, **kwargs)
        self.lifetime = lifetime

    async def smtp_DATA(self, arg):
        if await self.check_helo_needed() or await self.check_auth_needed("DATA"):
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await self._reader.readexactly(STALL_AFTER)
        self.transport.pause_reading()
        self.event_handler.event("stalled")
        await wait_out(self.lifetime)


async def serve(arguments):
    store = Store(arguments.folder, arguments.mode)
    loop = asyncio.get_running_loop()
    if arguments.mode == "silent":
        async def hold(reader, writer):
            store.event("connect")
            await wait_out(arguments.lifetime)
        server = await asyncio.start_server(hold, "127.0.0.1", 0)
    else:
        context = None
        if arguments.mode != "no-starttls":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(os.path.join(arguments.folder, "cert.pem"),
                                    os.path.join(arguments.folder, "key.pem"))
        authenticator = Authenticator(store, arguments.user, arguments.password)

        def session():
            store.event("connect")
            options = dict(hostname="smtp-double", tls_context=context, require_starttls=True,
                           auth_required=True, auth_require_tls=True, authenticator=authenticator,
                           data_size_limit=None)
            if arguments.mode == "stall":
                return StallingSMTP(store, lifetime=arguments.lifetime, **options)
            return SMTP(store, **options)
        server = await loop.create_server(session, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    write_atomically(os.path.join(arguments.folder, "port"), str(port))
    await wait_out(arguments.lifetime)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--mode", choices=["normal", "no-starttls", "silent", "stall", "refuse"], default="normal")
    parser.add_argument("--lifetime", type=float, default=300)
    arguments = parser.parse_args()
    # A client that refuses the certificate is what some tests want; no traceback for it.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    make_certificate(arguments.folder)
    asyncio.run(serve(arguments))
    return 0


if __name__ == "__main__":
    sys.exit(main())
