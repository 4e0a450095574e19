"""What the python tests of the real orbanex share: its windows on the X server, found and
clicked through xdotool, waits with a deadline, and orbanex started alone or through
scripts/orbanex-with-doubles."""

import os
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from waiting import WAIT_SECONDS, wait_for  # noqa: E402,F401  (the tests' waits, given with the windows)
from x_display import XDisplay  # noqa: E402

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "orbanex-with-doubles"

# Points of orbanex's 800 x 600 windows, in pixels from their top left corner (the screens are
# panels at (0, 80) of the main window; the message boxes are windows of their own).
CLOSE = (745, 42)                  # the header's CERRAR
BOX_OK = (400, 385)                # message box with one button
BOX_FIELD_OK = (498, 380)          # message box with a field: its ACEPTAR or CARGAR
BOX_FOLDER_BUTTON = (645, 280)     # message box with a folder field: the folder chooser's button
LOGS_TILE = (265, 305)             # start screen: ANALISIS LOGS
ANALYSIS_TILE = (286, 310)         # logs screen: ANALISIS DISPOSITIVO
BACK = (400, 537)                  # logs screen: VOLVER
CONNECT_TILE = (535, 347)          # start screen: CONECTAR
CONNECT = (506, 515)               # connect screen: CONECTAR
# The weekday screen's options, Monday first.
MONDAY, TUESDAY, WEDNESDAY, THURSDAY = [(76 + 108 * day, 167) for day in range(4)]

# A day log of one record of the controller's own log, which the split writes as dolm<day>.log.
ONE_RECORD = b"\x05\x00\x00abcd"


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True,
                          timeout=WAIT_SECONDS).stdout


def visible_windows(pid):
    """The process's visible windows, oldest first."""
    return [int(window) for window in xdotool("search", "--onlyvisible", "--pid", pid).split()]


def click(window, point):
    """A left click at the point of the window, as a person makes it."""
    if window is None:
        return
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    xdotool("mousemove", int(geometry["X"]) + point[0], int(geometry["Y"]) + point[1])
    time.sleep(0.3)
    xdotool("click", 1)
    time.sleep(0.5)


class Orbanex:
    """orbanex with these arguments, on a fresh home and Morvantile folder (`root`, else
    home/Morvantile), in `folder`."""

    def __init__(self, build, folder, arguments, locale="C.UTF-8", root=None):
        home = folder / "home"
        root = root or home / "Morvantile"
        root.mkdir(parents=True, exist_ok=True)
        (root / "OBXCredentials.ini").write_text("")  # a connection made before: no legal notice
        environment = {name: value for name, value in os.environ.items() if not name.startswith("ORBANEX_")}
        environment.update(HOME=str(home), ORBANEX_HOME=str(home / "orbanex"), MORVANTILE_ROOT=os.fsencode(root),
                           ASAN_OPTIONS="detect_leaks=0", LANG=locale, LC_ALL=locale)
        # Paths go as the bytes that name them (os.fsencode undoes a byte no encoding reads).
        self.process = subprocess.Popen([str(build / "suite" / "app" / "orbanex"), *map(os.fsencode, arguments)],
                                        cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                        env=environment)

    def windows(self):
        if self.process.poll() is not None:
            raise AssertionError("orbanex ended with status %d: %s" % (self.process.returncode,
                                                                        self.process.stderr.read()))
        return visible_windows(self.process.pid)

    def quiet(self, seconds=2):
        """True when the program shows one window, and no more for a while."""
        since = time.monotonic()
        while time.monotonic() - since < seconds:
            if len(self.windows()) != 1:
                return False
            time.sleep(0.2)
        return True

    def new_window(self, shown, what):
        """The newest of the windows that were not among `shown`, once one appears."""
        return wait_for(lambda: [window for window in self.windows() if window not in shown], what)[-1]

    def end(self):
        """The exit status and what went to the standard error stream."""
        try:
            status = self.process.wait(timeout=WAIT_SECONDS)
        finally:
            if self.process.poll() is None:
                self.process.kill()
        return status, self.process.stderr.read()


class OrbanexWithDoubles:
    """scripts/orbanex-with-doubles on the build's orbanex, with a fresh home and the Morvantile
    folder `root` (made by the caller, with what the test needs there), and without a D-Bus
    session bus, as in a terminal without a desktop session; the script's output is kept."""

    def __init__(self, build, folder, arguments, root):
        self.build = build
        self.root = root
        home = folder / "home"
        (home / "orbanex").mkdir(parents=True)
        # A connection made before: no legal notice at start. It is kept in the program's folder,
        # so the Morvantile folder holds what the test puts there and nothing else.
        (home / "orbanex" / "OBXCredentials.ini").write_text("")
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith("ORBANEX_") and name != "DBUS_SESSION_BUS_ADDRESS"}
        environment.update(HOME=str(home), ORBANEX_HOME=str(home / "orbanex"), MORVANTILE_ROOT=os.fsencode(root),
                           ASAN_OPTIONS="detect_leaks=0")
        self.process = subprocess.Popen(["bash", str(SCRIPT), str(build), *arguments], stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, errors="backslashreplace",
                                        env=environment)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        self.orbanex = wait_for(self._orbanex, "orbanex to start")
        self.main = wait_for(lambda: self.windows()[:1], "orbanex's window")[0]
        self.doubles = self._children(self.process.pid) - {self.orbanex}

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    @staticmethod
    def _children(pid):
        children = Path("/proc/%d/task/%d/children" % (pid, pid))
        try:
            return {int(child) for child in children.read_text().split()}
        except OSError:
            return set()

    def _descendants(self, pid):
        children = self._children(pid)
        return children.union(*(self._descendants(child) for child in children))

    def _orbanex(self):
        if self.process.poll() is not None:
            raise AssertionError("the script ended: %s" % "\n".join(self.lines))
        for pid in self._descendants(self.process.pid):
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

    def answer_dialog(self, point):
        box = wait_for(self.dialog, "a message box")
        click(box, point)
        wait_for(lambda: self.dialog() != box, "the message box to close")

    def settled(self, seconds=2):
        """True once no message box has been shown for a while."""
        since = time.monotonic()
        while time.monotonic() - since < seconds:
            if self.dialog():
                return False
            time.sleep(0.2)
        return True

    def connect(self):
        """From the start screen, CONECTAR on the controller double's defaults, until the main
        menu is up: the connection's frames have ended and no message is shown."""
        click(self.main, CONNECT_TILE)
        click(self.main, CONNECT)
        frames = self.build / "controller-double.log"
        wait_for(lambda: "FRAME" in frames.read_text(errors="replace"), "the connection")
        last = None
        while last != frames.read_bytes() or not self.settled():
            last = frames.read_bytes()
            time.sleep(1)

    def close(self):
        click(self.main, CLOSE)
        return self.process.wait(timeout=WAIT_SECONDS)

    def closed_after(self, steps, picture):
        """The test's steps, then CERRAR: the script's status, its output printed. When a step
        fails, a picture of the screen goes to `picture` and orbanex is killed."""
        try:
            steps()
            status = self.close()
        except BaseException:
            display = XDisplay()
            display.save_screen(str(picture))
            display.close()
            os.kill(self.orbanex, signal.SIGKILL)
            self.process.wait(timeout=WAIT_SECONDS)
            print("\n".join(self.lines))
            raise
        print("\n".join(self.lines))
        return status
