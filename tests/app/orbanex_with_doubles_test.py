#!/usr/bin/python3
"""scripts/orbanex-with-doubles on this build, as a newcomer uses it through scripts/run: the
real orbanex under Xvfb, driven through the X server (xdotool), mails the day logs in staff
mode to the mail server double and pairs the controller double's machine with the phone app
on the cloud double; a normal close (the header's CERRAR) ends the script with status 0 and
leaves no double running.

Usage: orbanex_with_doubles_test.py BUILD (the build folder whose orbanex and
controller-double are used; the doubles' folders are made there)."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from orbanex_windows import BACK, BOX_FIELD_OK, BOX_OK, CLOSE, LOGS_TILE, click, visible_windows, wait_for, xdotool

REPOSITORY = Path(__file__).resolve().parents[2]
SCRIPT = REPOSITORY / "scripts" / "orbanex-with-doubles"
SERIAL = "A1234"

# Points of the windows, as in orbanex_windows.
CONNECT_TILE = (535, 347)          # start screen: CONECTAR
SEND_LOGS_TILE = (514, 310)        # logs screen: ENVIAR LOGS
CONNECT = (506, 515)               # connect screen: CONECTAR
CONFIGURE_APP = (304, 536)         # main menu: CONFIGURAR APP
QR_OK = (393, 537)                 # QR screen: ACEPTAR
BOX_FIELD = (455, 280)             # message box: the serial field


class Run:
    """The script with orbanex on a fresh home and Morvantile folder, its output kept."""

    def __init__(self, build, folder, arguments):
        self.build = build
        home = folder / "home"
        self.root = folder / "Morvantile"
        (self.root / "Logs").mkdir(parents=True)
        home.mkdir()
        # A connection made before: no legal notice at start.
        (self.root / "OBXCredentials.ini").write_text("")
        for day in range(7):
            (self.root / "Logs" / ("LOG%d.LOG" % day)).write_bytes(b"day %d\r\n" % day * 200)
        environment = {name: value for name, value in os.environ.items() if not name.startswith("ORBANEX_")}
        environment.update(HOME=str(home), ORBANEX_HOME=str(home / "orbanex"), MORVANTILE_ROOT=str(self.root),
                           ASAN_OPTIONS="detect_leaks=0")
        self.process = subprocess.Popen(["bash", str(SCRIPT), str(build), *arguments], stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, env=environment)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        self.orbanex = wait_for(self._orbanex, "orbanex to start")
        self.main = wait_for(lambda: self.windows()[:1], "orbanex's window")[0]
        self.doubles = self._children() - {self.orbanex}

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def _children(self):
        children = Path("/proc/%d/task/%d/children" % (self.process.pid, self.process.pid))
        try:
            return {int(pid) for pid in children.read_text().split()}
        except OSError:
            return set()

    def _orbanex(self):
        if self.process.poll() is not None:
            raise AssertionError("the script ended: %s" % "\n".join(self.lines))
        for pid in self._children():
            try:
                if os.path.basename(os.readlink("/proc/%d/exe" % pid)) == "orbanex":
                    return pid
            except OSError:
                pass
        return None

    def windows(self):
        return visible_windows(self.orbanex)

    def dialog(self):
        others = [window for window in self.windows() if window != self.main]
        return others[-1] if others else None

    def click(self, window, point):
        click(window, point)

    def answer_dialog(self, point):
        box = wait_for(self.dialog, "a message box")
        self.click(box, point)
        wait_for(lambda: self.dialog() != box, "the message box to close")

    def settled(self, seconds=2):
        """True once no message box has been shown for a while."""
        since = time.monotonic()
        while time.monotonic() - since < seconds:
            if self.dialog():
                return False
            time.sleep(0.2)
        return True

    def close(self):
        self.click(self.main, CLOSE)
        return self.process.wait(timeout=120)


def port_open(folder):
    port = int((folder / "port").read_text())
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def mail_the_logs(run):
    """Staff mode: ANALISIS LOGS on the preset folder, ENVIAR LOGS, the serial, ACEPTAR."""
    mail = run.build / "mail-double"
    run.click(run.main, LOGS_TILE)
    run.answer_dialog(BOX_FIELD_OK)
    run.click(run.main, SEND_LOGS_TILE)
    box = wait_for(run.dialog, "the serial prompt")
    run.click(box, BOX_FIELD)
    xdotool("type", "--delay", 50, SERIAL)
    run.click(box, BOX_FIELD_OK)
    wait_for(lambda: (mail / "message-1.eml").exists(), "the log mail at the mail server double")
    # The progress box gives way to the message that the logs went, which ACEPTAR closes.
    wait_for(lambda: run.settled() or run.click(run.dialog(), BOX_OK), "the message of the send to close")
    envelope = (mail / "envelope-1.txt").read_text().split()
    assert envelope == ["orbanex@morvantile.invalid", "staff-a@morvantile.invalid"], envelope
    events = (mail / "events").read_text().split("\n")
    assert events[:3] == ["connect", "auth ok", "message"], events
    message = (mail / "message-1.eml").read_bytes()
    assert b"filename=Logs_%s_" % SERIAL.encode() in message, message[:2000]


def pair_with_the_app(run):
    """VOLVER, CONECTAR on the double's defaults, then CONFIGURAR APP: the cloud double does
    not know the machine, registers it and the QR screen follows. Back on the main menu, a
    second CONFIGURAR APP finds the machine registered."""
    requests = run.build / "cloud-double" / "requests"
    run.click(run.main, BACK)
    run.click(run.main, CONNECT_TILE)
    run.click(run.main, CONNECT)
    frames = run.build / "controller-double.log"
    wait_for(lambda: "FRAME" in frames.read_text(), "the connection")
    # The main menu is up once the connection's frames have ended and no message is shown.
    last = None
    while last != frames.read_text() or not run.settled():
        last = frames.read_text()
        time.sleep(1)
    run.click(run.main, CONFIGURE_APP)
    wait_for(lambda: requests.exists() and "POST" in requests.read_text(), "the registration in the cloud")
    assert run.settled()
    run.click(run.main, QR_OK)
    run.click(run.main, CONFIGURE_APP)
    wait_for(lambda: len(requests.read_text().splitlines()) == 3, "the second look-up in the cloud")
    assert run.settled()
    lines = [line.split("\t") for line in requests.read_text().splitlines()]
    assert [(line[0], line[3]) for line in lines] == [("GET", "ok"), ("POST", "ok"), ("GET", "ok")], lines


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as folder:
        run = Run(build, Path(folder), ["XPA"])
        try:
            mail_the_logs(run)
            pair_with_the_app(run)
            doubles = [build / "mail-double", build / "cloud-double", build / "firmware-double"]
            assert all(port_open(double) for double in doubles)
            status = run.close()
        except BaseException:
            if shutil.which("import"):
                subprocess.run(["import", "-window", "root", str(build / "orbanex-with-doubles-failure.png")])
            os.kill(run.orbanex, signal.SIGKILL)
            run.process.wait(timeout=60)
            print("\n".join(run.lines))
            raise
        print("\n".join(run.lines))
        assert status == 0, "the script ended with status %d" % status
        assert not any(Path("/proc/%d" % pid).exists() for pid in run.doubles), "a double outlived the script"
        assert not any(port_open(double) for double in doubles), "a double still listens"
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
