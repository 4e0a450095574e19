"""The real tessivane program on a folder of its own, for the tests that run it under Xvfb:
its order server on a port of the test's choosing, its main window found and clicked through
the X server with xdotool."""

import os
import pwd
import shutil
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
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from road import WAIT_SECONDS, Road  # noqa: E402
from x_display import XDisplay  # noqa: E402

# The denominations of the simulated machine, each with no piece: the balance read at start-up
# then equals the one stored at the last exit (none yet), so no message waits for an answer.
EMPTY_MACHINE = "".join("%d 0 0\n" % value for value in
                        (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000))

# Barcode settings: 13 characters, the ticket code at 1 to 6, the amount at 7 to 12 with 2 decimals.
BARCODE = "[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\nBCTINI=1\r\nBCTFIN=6\r\nBCIINI=7\r\nBCIFIN=12\r\nBCDEC=2\r\n"

# The main window's controls in pixels at the screen's 96 dots per inch (15 twips to a pixel):
# "Conectar" and "Desconectar" share the caption band's left corner; the close button is the
# band's rightmost, 855 twips square.
CONNECTION_BUTTON = (30, 30)
CLOSE_BUTTON_FROM_RIGHT = (28, 30)
# A message box's first button ("Sí", "Aceptar") from its bottom-right corner: a yes given on
# purpose, which Return does not give where the box makes its other button the default.
FIRST_BUTTON_FROM_RIGHT = (186, 33)
# The queue's first row from the main window's top, and its "Enviar" column from the window's
# right edge, on a 1280-pixel-wide window.
FIRST_ROW_FROM_TOP = 162
SEND_COLUMN_FROM_RIGHT = 82


def reserved_port():
    """A loopback port the system gives no other program while the returned socket is open: bound
    with its address reusable and never listening, so the program under test, whose order server
    reuses the address too, listens on it whenever it starts, and no other test's server or
    connection takes it meanwhile."""
    reservation = socket.socket()
    reservation.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    reservation.bind(("127.0.0.1", 0))
    return reservation


def ordinary_user():
    """Who a fault that root's rights would hide (a write-protected file) is reproduced as:
    nobody when the tests run as root, else nobody else (None: the tests' own user)."""
    return pwd.getpwnam("nobody") if os.geteuid() == 0 else None


def switch_to(user):
    """What a child process runs before its program to become `user` (nothing for None)."""
    if user is None:
        return None

    def switch():
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)
    return switch


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True, text=True,
                          timeout=WAIT_SECONDS).stdout


def shown_windows(pid):
    """The shown windows of process `pid`: (x, y, width, height) by window id."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True,
                           timeout=WAIT_SECONDS).stdout.split()
    shown = {}
    for window in found:
        asked = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                               timeout=WAIT_SECONDS)
        if asked.returncode != 0:
            continue  # closed since the search
        geometry = dict(line.split("=") for line in asked.stdout.split())
        shown[window] = tuple(int(geometry[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
    return shown


def send_delete_window(window):
    """Asks a window to close as a window manager does: the WM_DELETE_WINDOW client message, sent
    to it through the X server."""
    display = XDisplay()
    try:
        display.send_delete_window(int(window))
    finally:
        display.close()


def is_main_window(geometry):
    """The main window is the program's only window wider than 800 pixels."""
    return geometry[2] > 800


class Monitor(Road):
    """The real program with its main window, on the road's folder layout."""

    def __init__(self, program, folder, mode="AUTO", ini="", user=None):
        super().__init__(program, folder, mode=mode)
        self.user = user
        self.reservation = reserved_port()
        self.port = self.reservation.getsockname()[1]
        with (self.home / "Tessivane.ini").open("a", encoding="utf-8", newline="") as settings:
            settings.write("[CONECTOR]\r\nZEVivePort=%d\r\n%s" % (self.port, ini))
        machine = self.home / "simulated_machine"
        machine.mkdir(exist_ok=True)
        (machine / "stock").write_text(EMPTY_MACHINE)

    def environment(self):
        environment = super().environment()
        if self.user:  # a home of its own, with a copy of the display's authority it can read
            environment["HOME"] = str(self.folder)
            if "XAUTHORITY" in environment:
                environment["XAUTHORITY"] = shutil.copy(environment["XAUTHORITY"], self.folder / "Xauthority")
        return environment

    def start(self):
        self.launch()
        self.wait_until(self.listening, what="the order server listening")
        return self

    def launch(self):
        """Starts the program without waiting: its order server listens once the start is past
        the database and any message it shows there."""
        environment = self.environment()
        program, handed = self.program, ()
        if self.user:
            # Opened here: the build folder may be closed to that user.
            handed = (os.open(self.program, os.O_RDONLY),)
            program = "/proc/self/fd/%d" % handed[0]
            for path in [self.folder, *self.folder.rglob("*")]:
                os.chown(path, self.user.pw_uid, self.user.pw_gid)
        try:
            self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT, env=environment, text=True, bufsize=1,
                                            pass_fds=handed, preexec_fn=switch_to(self.user))
        finally:
            for descriptor in handed:
                os.close(descriptor)
        self.lines = []
        self._ended = threading.Event()
        threading.Thread(target=self._read, args=(self.process, self.lines, self._ended), daemon=True).start()

    def listening(self):
        if self._ended.is_set():
            raise AssertionError("tessivane ended; it printed %r" % self.lines[-20:])
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
            return True
        except OSError:
            return False

    def add_until_taken(self, id1, amount):
        """A till's order, asked again while the monitor answers "NOK|Failed"."""
        deadline = time.monotonic() + WAIT_SECONDS
        replies = []
        while time.monotonic() < deadline:
            with self.till() as till:
                replies.append(till.add(id1, amount))
            if replies[-1] == "OK|Added":
                return
            time.sleep(0.2)
        raise AssertionError("the order %s was not taken: %s" % (id1, sorted(set(replies))))

    def set_connector_busy(self, busy):
        """The connector program's busy flag, which holds the queue's passes off while it is 1."""
        key = self.folder / "root" / "registry" / "Software" / "Morvantile" / "DEDiraravez"
        key.mkdir(parents=True, exist_ok=True)
        (key / "Activo").write_text("1" if busy else "0")

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=WAIT_SECONDS)
        self.process.stdin.close()

    def windows(self):
        """The program's shown windows: (x, y, width, height) by window id."""
        return shown_windows(self.process.pid)

    def main_window(self):
        """The main window's place and size, once it is shown: the program's widest window."""
        self.wait_until(lambda: any(map(is_main_window, self.windows().values())), what="the main window shown")
        return max(self.windows().values(), key=lambda geometry: geometry[2])

    def started(self):
        """Waits for the end of the start-up, whose last reading of the machine is its levels."""
        self.wait_until(lambda: "QZGETLEVELS_MOSTRARNIVEL_" in self.day_log(), what="the start-up's end")
        return self.main_window()

    def click(self, x, y, until, what):
        """Clicks at (x, y) until `until` holds: a click that comes while the machine works
        meets a control that is off, and is lost, as a cashier's would be."""
        xdotool("mousemove", "--sync", x, y)
        deadline = time.monotonic() + WAIT_SECONDS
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

    def main_window_id(self):
        self.main_window()
        return max(self.windows().items(), key=lambda item: item[1][2])[0]

    def close_button(self):
        """Where the close button is, the main window's right edge brought onto the screen."""
        x, y, width, _ = self.main_window()
        screen_width = int(xdotool("getdisplaygeometry").split()[0])
        if x + width > screen_width:  # a window wider than the screen: its right edge brought in
            x = screen_width - width
            xdotool("windowmove", "--sync", self.main_window_id(), x, y)
        return x + width - CLOSE_BUTTON_FROM_RIGHT[0], y + CLOSE_BUTTON_FROM_RIGHT[1]

    def close(self):
        """The close button, and "Aceptar" on its question."""
        self.ask_to_close()
        xdotool("key", "Return")

    def ask_to_close(self):
        """Clicks the close button until its question shows, and points at the question."""
        shown = set(self.windows())
        self.click(*self.close_button(), lambda: self.new_windows(shown), "the close question")
        self.point_at_new_window(shown)

    def click_close_button_once(self):
        """One click on the close button, whatever the program is doing."""
        xdotool("mousemove", "--sync", *self.close_button())
        time.sleep(0.3)
        xdotool("click", "1")

    def new_windows(self, shown):
        return set(self.windows()) - shown

    def answer_new_window(self, shown, timeout=WAIT_SECONDS):
        """Waits for a window that was not among `shown` (a message) and presses Enter on it,
        which takes its default button."""
        self.point_at_new_window(shown, timeout)
        xdotool("key", "Return")

    def answer_new_windows(self, shown, timeout=WAIT_SECONDS):
        """Presses Enter on the windows that were not among `shown` until none is left: a key
        that comes while the machine works meets a box that is off, and is lost, as a
        cashier's would be."""
        self.point_at_new_window(shown, timeout)
        deadline = time.monotonic() + timeout
        while self.new_windows(shown):
            if time.monotonic() > deadline:
                raise AssertionError("windows still open: %s" % self.new_windows(shown))
            self.point_at_new_window(shown, timeout)
            xdotool("key", "Return")
            time.sleep(0.5)

    def point_at_new_window(self, shown, timeout=WAIT_SECONDS):
        """Waits for a window that was not among `shown` and points at it."""
        self.wait_until(lambda: self.new_windows(shown), timeout=timeout, what="a new window")
        window = self.windows()[next(iter(self.new_windows(shown)))]
        xdotool("mousemove", "--sync", window[0] + window[2] // 2, window[1] + 10)
        time.sleep(0.3)

    def click_first_button(self, shown, timeout=WAIT_SECONDS):
        """Waits for a window that was not among `shown` (a message) and clicks its first button."""
        self.wait_until(lambda: self.new_windows(shown), timeout=timeout, what="a new window")
        x, y, width, height = self.windows()[next(iter(self.new_windows(shown)))]
        xdotool("mousemove", "--sync", x + width - FIRST_BUTTON_FROM_RIGHT[0], y + height - FIRST_BUTTON_FROM_RIGHT[1])
        time.sleep(0.3)
        xdotool("click", "1")

    def window_manager_close(self):
        """Asks the main window to close as a window manager does."""
        send_delete_window(self.main_window_id())


class MonitorTest(unittest.TestCase):
    """A test of the real program on a fresh folder of its own with the settings `ini`."""
    program = None  # set by main()
    mode = "AUTO"
    ini = ""
    user = None  # who runs the program: ordinary_user() for a fault root's rights would hide

    def setUp(self):
        self.display = XDisplay()
        self.folder = tempfile.TemporaryDirectory(prefix="tessivane-")
        self.monitor = Monitor(self.program, self.folder.name, mode=self.mode, ini=self.ini, user=self.user)

    def tearDown(self):
        if self.monitor.process and self.monitor.alive():
            self.monitor.kill()
        self.monitor.reservation.close()
        self.folder.cleanup()
        self.display.close()

    def charged(self):
        return self.monitor.query("SELECT id1, estado FROM Procesados ORDER BY idQZ")

    def unsettled(self):
        return self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0]

    def charged_once_the_box_is_answered(self, shown, waiting):
        """While the program's one box over the windows `shown` waits for its answer nothing more
        is charged; once it is answered (Return), the order `waiting` is."""
        charged = self.charged()
        time.sleep(2)  # time for a charge that should not come
        self.assertEqual(self.charged(), charged, "nothing charged while the box waits")
        self.assertEqual(len(self.monitor.new_windows(shown)), 1, "told once")
        self.monitor.answer_new_windows(shown)
        self.monitor.wait_until(lambda: self.charged() == charged + [(waiting, "OK")],
                                what="%s charged once the box is answered" % waiting)

    def exited(self):
        """The program ends with status 0 (else what it printed shows)."""
        status = self.monitor.process.wait(timeout=WAIT_SECONDS)
        self.assertEqual(status, 0, "\n".join(self.monitor.lines[-30:]))


def main():
    """Runs the calling script's tests on the program its first argument names."""
    if len(sys.argv) < 2:
        sys.exit("usage: %s TESSIVANE [unittest arguments]" % sys.argv[0])
    MonitorTest.program = sys.argv.pop(1)
    unittest.main(module="__main__")
