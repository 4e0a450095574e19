"""The real tessivane program on a folder of its own, for the tests that run it under Xvfb:
its order server on a port of the test's choosing, its main window found and clicked through
the X server with xdotool."""

import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from road import Road  # noqa: E402

# The denominations of the simulated machine, each with no piece: the balance read at start-up
# then equals the one stored at the last exit (none yet), so no message waits for an answer.
EMPTY_MACHINE = "".join("%d 0 0\n" % value for value in
                        (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000))

# The main window's controls in pixels at the screen's 96 dots per inch (15 twips to a pixel):
# "Conectar" and "Desconectar" share the caption band's left corner; the close button is the
# band's rightmost, 855 twips square.
CONNECTION_BUTTON = (30, 30)
CLOSE_BUTTON_FROM_RIGHT = (28, 30)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True, text=True,
                          timeout=30).stdout


class Monitor(Road):
    """The real program with its main window, on the road's folder layout."""

    def __init__(self, program, folder, mode="AUTO", ini=""):
        super().__init__(program, folder, mode=mode)
        self.port = free_port()
        with (self.home / "Tessivane.ini").open("a", encoding="utf-8", newline="") as settings:
            settings.write("[CONECTOR]\r\nZEVivePort=%d\r\n%s" % (self.port, ini))
        machine = self.home / "simulated_machine"
        machine.mkdir(exist_ok=True)
        (machine / "stock").write_text(EMPTY_MACHINE)

    def start(self):
        self.process = subprocess.Popen([self.program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, env=self.environment(), text=True, bufsize=1)
        self.lines = []
        self._ended = threading.Event()
        threading.Thread(target=self._read, args=(self.process, self.lines, self._ended), daemon=True).start()
        self.wait_until(self.listening, what="the order server listening")
        return self

    def listening(self):
        if self._ended.is_set():
            raise AssertionError("tessivane ended; it printed %r" % self.lines[-20:])
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
            return True
        except OSError:
            return False

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=60)
        self.process.stdin.close()

    def windows(self):
        """The program's shown windows: (x, y, width, height) by window id."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True, timeout=30).stdout.split()
        shown = {}
        for window in found:
            geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
            shown[window] = tuple(int(geometry[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
        return shown

    def main_window(self):
        """The main window's place and size, once it is shown: the program's widest window."""
        self.wait_until(lambda: any(width > 800 for _, _, width, _ in self.windows().values()),
                        what="the main window shown")
        return max(self.windows().values(), key=lambda geometry: geometry[2])

    def started(self):
        """Waits for the end of the start-up, whose last reading of the machine is its levels."""
        self.wait_until(lambda: "QZGETLEVELS_MOSTRARNIVEL_" in self.day_log(), what="the start-up's end")
        return self.main_window()

    def click(self, x, y, until, what):
        """Clicks at (x, y) until `until` holds: a click that comes while the machine works
        meets a window that is off, and is lost, as a cashier's would be."""
        xdotool("mousemove", "--sync", x, y)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            time.sleep(0.3)
            xdotool("click", "1")
            for _ in range(20):
                if until():
                    return
                time.sleep(0.1)
        raise AssertionError("clicking at %d,%d: %s did not come true" % (x, y, what))

    def click_connection_button(self, until, what):
        x, y, _, _ = self.main_window()
        self.click(x + CONNECTION_BUTTON[0], y + CONNECTION_BUTTON[1], until, what)

    def scan(self, barcode):
        """A barcode reader typing into the barcode field, which holds the keyboard."""
        x, y, width, height = self.main_window()
        xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        time.sleep(0.5)
        xdotool("type", "--delay", "20", barcode)
        xdotool("key", "Return")

    def close(self):
        """The close button, and "Aceptar" on its question."""
        self.ask_to_close()
        xdotool("key", "Return")

    def ask_to_close(self):
        """Clicks the close button until its question shows, and points at the question."""
        x, y, width, _ = self.main_window()
        screen_width = int(xdotool("getdisplaygeometry").split()[0])
        if x + width > screen_width:  # a window wider than the screen: its right edge brought in
            window = max(self.windows().items(), key=lambda item: item[1][2])[0]
            x = screen_width - width
            xdotool("windowmove", "--sync", window, x, y)
        shown = set(self.windows())
        self.click(x + width - CLOSE_BUTTON_FROM_RIGHT[0], y + CLOSE_BUTTON_FROM_RIGHT[1],
                   lambda: set(self.windows()) - shown, "the close question")
        question = self.windows()[next(iter(set(self.windows()) - shown))]
        xdotool("mousemove", "--sync", question[0] + question[2] // 2, question[1] + 10)
        time.sleep(0.3)


class MonitorTest(unittest.TestCase):
    """A test with a monitor of its own (`self.monitor`, not started), on a folder that goes
    with the test; a monitor left running is killed."""
    program = None
    ini = ""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tessivane-")
        self.monitor = Monitor(self.program, self.folder.name, ini=self.ini)

    def tearDown(self):
        if self.monitor.process and self.monitor.alive():
            self.monitor.kill()
        self.folder.cleanup()
