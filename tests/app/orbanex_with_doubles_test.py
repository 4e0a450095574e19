#!/usr/bin/python3
"""scripts/orbanex-with-doubles on this build, as a newcomer uses it through scripts/run: the
real orbanex under Xvfb, driven through the X server (xdotool), mails the day logs in staff
mode to the mail server double and pairs the controller double's machine with the phone app
on the cloud double; a normal close (the header's CERRAR) ends the script with status 0 and
leaves no double running.

Usage: orbanex_with_doubles_test.py BUILD (the build folder whose orbanex and
controller-double are used; the doubles' folders are made there)."""

import socket
import sys
import tempfile
from pathlib import Path

from orbanex_windows import BACK, BOX_FIELD_OK, BOX_OK, LOGS_TILE, OrbanexWithDoubles, click, wait_for, xdotool

SERIAL = "A1234"

# Points of the windows, as in orbanex_windows.
SEND_LOGS_TILE = (514, 310)        # logs screen: ENVIAR LOGS
CONFIGURE_APP = (304, 536)         # main menu: CONFIGURAR APP
QR_OK = (393, 537)                 # QR screen: ACEPTAR
BOX_FIELD = (455, 280)             # message box: the serial field


def read_lines(file):
    """The lines of a file another process writes; none while it is missing."""
    return file.read_text().split("\n") if file.exists() else []


def port_open(folder):
    port = int((folder / "port").read_text())
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def mail_the_logs(run):
    """Staff mode: ANALISIS LOGS on the preset folder, ENVIAR LOGS, the serial, ACEPTAR."""
    mail = run.build / "mail-double"
    click(run.main, LOGS_TILE)
    run.answer_dialog(BOX_FIELD_OK)
    click(run.main, SEND_LOGS_TILE)
    box = wait_for(run.dialog, "the serial prompt")
    click(box, BOX_FIELD)
    xdotool("type", "--delay", 50, SERIAL)
    click(box, BOX_FIELD_OK)
    wait_for(lambda: (mail / "message-1.eml").exists(), "the log mail at the mail server double")
    # The progress box gives way to the message that the logs went, which ACEPTAR closes.
    wait_for(lambda: run.settled() or click(run.dialog(), BOX_OK), "the message of the send to close")
    envelope = (mail / "envelope-1.txt").read_text().split()
    assert envelope == ["orbanex@morvantile.invalid", "staff-a@morvantile.invalid"], envelope
    # The double tells of the message once it has written it, so its line may come later.
    wait_for(lambda: "message" in read_lines(mail / "events"), "the message in the mail server double's events")
    events = read_lines(mail / "events")
    assert events[:3] == ["connect", "auth ok", "message"], events
    message = (mail / "message-1.eml").read_bytes()
    assert b"filename=Logs_%s_" % SERIAL.encode() in message, message[:2000]


def pair_with_the_app(run):
    """VOLVER, CONECTAR on the double's defaults, then CONFIGURAR APP: the cloud double does
    not know the machine, registers it and the QR screen follows. Back on the main menu, a
    second CONFIGURAR APP finds the machine registered."""
    requests = run.build / "cloud-double" / "requests"
    click(run.main, BACK)
    run.connect()
    click(run.main, CONFIGURE_APP)
    wait_for(lambda: requests.exists() and "POST" in requests.read_text(), "the registration in the cloud")
    assert run.settled()
    click(run.main, QR_OK)
    click(run.main, CONFIGURE_APP)
    wait_for(lambda: len(requests.read_text().splitlines()) == 3, "the second look-up in the cloud")
    assert run.settled()
    lines = [line.split("\t") for line in requests.read_text().splitlines()]
    assert [(line[0], line[3]) for line in lines] == [("GET", "ok"), ("POST", "ok"), ("GET", "ok")], lines


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder) / "Morvantile"
        (root / "Logs").mkdir(parents=True)
        for day in range(7):
            (root / "Logs" / ("LOG%d.LOG" % day)).write_bytes(b"day %d\r\n" % day * 200)
        run = OrbanexWithDoubles(build, Path(folder), ["XPA"], root)
        doubles = [build / "mail-double", build / "cloud-double", build / "firmware-double"]

        def steps():
            mail_the_logs(run)
            pair_with_the_app(run)
            assert all(port_open(double) for double in doubles)
        status = run.closed_after(steps, build / "orbanex-with-doubles-failure.png")
        assert status == 0, "the script ended with status %d" % status
        assert not any(Path("/proc/%d" % pid).exists() for pid in run.doubles), "a double outlived the script"
        assert not any(port_open(double) for double in doubles), "a double still listens"
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
