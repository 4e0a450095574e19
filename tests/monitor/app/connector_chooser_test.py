#!/usr/bin/python3
"""The real tessivane's first start on a screen of 1024 x 768: in the settings window, the
connector's file chooser ("Escoger conector") lies whole on the screen, and the connector
chosen in it, driven from the keyboard as a person does, in a folder whose name holds the byte
0xE9, which no text reads, is the file the window checks and saves, by its bytes.

Usage: connector_chooser_test.py TESSIVANE (the program)."""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from running_monitor import shown_windows, xdotool  # noqa: E402
from screen_of_size import ScreenOfSize  # noqa: E402
from waiting import wait_for  # noqa: E402
from x_display import XDisplay  # noqa: E402

ODD_FOLDER = b"ra\xc3\xadz-\xe9"
# The settings window's controls, in pixels from its top left corner (twips / 15).
ZEVIVE_TOGGLE = (247, 392)
CONNECTOR_TOGGLE = (347, 392)
CHOOSE_CONNECTOR = (611, 470)
SAVE = (567, 539)
SETTINGS_WIDTH = 676


class FirstStart:
    """tessivane on a fresh program folder, in the connector's folder."""

    def __init__(self, program, folder, connector):
        self.home = folder / "home"
        environment = dict(os.environ, HOME=str(self.home), TESSIVANE_HOME=str(self.home / "tessivane"),
                           MORVANTILE_ROOT=str(folder / "root"), ASAN_OPTIONS="detect_leaks=0")
        self.process = subprocess.Popen([program], cwd=connector.parent, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def windows(self):
        if self.process.poll() is not None:
            raise AssertionError("tessivane ended with status %d" % self.process.returncode)
        return shown_windows(self.process.pid)

    def new_window(self, shown, what):
        """The window that came above `shown`, with its place."""
        return wait_for(lambda: next(((window, place) for window, place in self.windows().items()
                                      if window not in shown), None), what)

    def click(self, window, point):
        x, y = self.windows()[window][:2]
        xdotool("mousemove", "--sync", x + point[0], y + point[1])
        xdotool("click", "1")

    @staticmethod
    def keys(window, *keys):
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--delay", "300", *keys)

    def settings_file(self):
        settings = self.home / "tessivane" / "Tessivane.ini"
        return settings.read_bytes() if settings.exists() else b""

    def end(self):
        self.process.kill()
        self.process.wait(timeout=60)


def the_chosen_connector_is_saved(run, screen, connector):
    welcome, _ = run.new_window({}, "the first start's message")
    run.keys(welcome, "Return")
    settings, place = wait_for(lambda: next(((window, place) for window, place in run.windows().items()
                                             if place[2] == SETTINGS_WIDTH), None), "the settings window")
    run.click(settings, ZEVIVE_TOGGLE)  # no order server, whose port another program may hold
    run.click(settings, CONNECTOR_TOGGLE)
    run.click(settings, CHOOSE_CONNECTOR)
    chooser, place = run.new_window({settings}, "the connector's chooser")
    assert screen.holds(place), "the chooser at %s lies beyond the %dx%d screen" % (place, screen.width,
                                                                                     screen.height)
    # The window names no folder, so the chooser opens in the program's own: the connector's,
    # whose one entry is the connector.
    run.keys(chooser, "Down", "alt+o")
    wait_for(lambda: chooser not in run.windows(), "the chooser to close")
    run.click(settings, SAVE)
    question, _ = run.new_window({settings}, "the question whether to save")
    run.keys(question, "Return")
    # Saved, the start goes on: nothing is asked of a connector the window found.
    wait_for(lambda: b"QZConectorPath" in run.settings_file() or
             any(window not in (settings, question) for window in run.windows()), "the save")
    assert b"QZConectorPath=" + os.fsencode(connector) + b"\r\n" in run.settings_file(), run.settings_file()


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as temporary, ScreenOfSize(1024, 768) as screen:
        folder = Path(temporary)
        connector = folder / os.fsdecode(ODD_FOLDER) / "DEDiraravez"
        connector.parent.mkdir()
        connector.write_text("#!/bin/sh\nexit 0\n")
        connector.chmod(0o755)
        run = FirstStart(program, folder, connector)
        try:
            the_chosen_connector_is_saved(run, screen, connector)
        except BaseException:
            display = XDisplay()
            display.save_screen(str(Path.cwd() / "tessivane-connector-chooser-failure.png"))
            display.close()
            raise
        finally:
            run.end()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
