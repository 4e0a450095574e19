"""What the python tests of the real orbanex share: its windows on the X server, found and
clicked through xdotool, and waits with a deadline."""

import os
import subprocess
import time

# Points of orbanex's 800 x 600 windows, in pixels from their top left corner (the screens are
# panels at (0, 80) of the main window; the message boxes are windows of their own).
CLOSE = (745, 42)                  # the header's CERRAR
BOX_OK = (400, 385)                # message box with one button
BOX_FIELD_OK = (498, 380)          # message box with a field: its ACEPTAR or CARGAR
BOX_FOLDER_BUTTON = (645, 280)     # message box with a folder field: the folder chooser's button
LOGS_TILE = (265, 305)             # start screen: ANALISIS LOGS
ANALYSIS_TILE = (286, 310)         # logs screen: ANALISIS DISPOSITIVO
BACK = (400, 537)                  # logs screen: VOLVER
# The weekday screen's options, Monday first.
MONDAY, TUESDAY, WEDNESDAY, THURSDAY = [(76 + 108 * day, 167) for day in range(4)]

# A day log of one record of the controller's own log, which the split writes as dolm<day>.log.
ONE_RECORD = b"\x05\x00\x00abcd"


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30).stdout


def wait_for(condition, what, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("waited in vain for " + what)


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
            status = self.process.wait(timeout=20)
        finally:
            if self.process.poll() is None:
                self.process.kill()
        return status, self.process.stderr.read()
