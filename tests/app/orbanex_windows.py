"""What the python tests of the real orbanex share: its windows on the X server, found and
clicked through xdotool, and waits with a deadline."""

import subprocess
import time

# Points of orbanex's 800 x 600 windows, in pixels from their top left corner (the screens are
# panels at (0, 80) of the main window; the message boxes are windows of their own).
CLOSE = (745, 42)                  # the header's CERRAR
BOX_OK = (400, 385)                # message box with one button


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
