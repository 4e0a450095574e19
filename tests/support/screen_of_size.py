"""An X server of the test's own whose screen has the size the test asks for (Xvfb), whatever
screen the suite runs on: what must fit a 1024 x 768 screen is shown on one."""

import os
import subprocess


class ScreenOfSize:
    """Xvfb with one screen of width x height, the display of this process and of the programs
    it starts while the `with` block lasts."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self._server = None
        self._display_before = None

    def __enter__(self):
        reading, writing = os.pipe()
        # -noreset: a program that connects while the server resets after its last client left
        # would be refused.
        self._server = subprocess.Popen(["Xvfb", "-displayfd", str(writing), "-screen", "0",
                                         "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp", "-noreset"],
                                        pass_fds=(writing,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writing)
        with os.fdopen(reading, "rb") as told:
            number = told.readline().strip()  # the display's number, once the server takes clients
        if not number:
            self._server.wait(timeout=30)
            raise AssertionError("Xvfb did not start (status %s)" % self._server.returncode)
        self._display_before = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = ":" + number.decode()
        return self

    def __exit__(self, *exception):
        if self._display_before is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._display_before
        self._server.terminate()
        self._server.wait(timeout=30)

    def holds(self, place):
        """True when a window's (x, y, width, height) lies whole on the screen."""
        x, y, width, height = place
        return x >= 0 and y >= 0 and x + width <= self.width and y + height <= self.height


def place_of(window):
    """A shown window's (x, y, width, height) on the screen, as xdotool reads it."""
    told = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True, text=True,
                          timeout=30, check=True).stdout
    geometry = dict(line.split("=") for line in told.split())
    return tuple(int(geometry[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
