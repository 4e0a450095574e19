#!/usr/bin/python3
"""The real orbanex of this build under Xvfb, given on its command line a path it cannot
analyse: a trace (ANA, or a bare path) that is missing, a folder or empty; a folder of day logs
(ANADIR) that is missing, a file, empty or without day logs. Each is told in a message box and
on the standard error stream, naming the path and what is wrong with it, and once ACEPTAR closes
the box the program ends with status 2. A path is the bytes that name the file, whatever the
locale: a UTF-8 name in the C locale and a name holding a byte no encoding reads open as any
other. A folder of day logs opens the weekday screen without a word, and a day whose log is
empty, or cannot be read, says so when it is chosen.

Usage: orbanex_command_line_test.py BUILD (the build folder whose orbanex is run)."""

import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from orbanex_windows import BOX_OK, CLOSE, click, visible_windows, wait_for

REFUSED_STATUS = 2
# The weekday screen's options, Monday first.
MONDAY, TUESDAY, WEDNESDAY, THURSDAY = [(76 + 108 * day, 167) for day in range(4)]
# A day log of one record of the controller's own log, which the split writes as dolm<day>.log.
ONE_RECORD = b"\x05\x00\x00abcd"


class Orbanex:
    """orbanex with these arguments, on a fresh home and Morvantile folder, in `folder`."""

    def __init__(self, build, folder, arguments, locale="C.UTF-8"):
        home = folder / "home"
        root = home / "Morvantile"
        root.mkdir(parents=True, exist_ok=True)
        (root / "OBXCredentials.ini").write_text("")  # a connection made before: no legal notice
        environment = {name: value for name, value in os.environ.items() if not name.startswith("ORBANEX_")}
        environment.update(HOME=str(home), ORBANEX_HOME=str(home / "orbanex"), MORVANTILE_ROOT=str(root),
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

    def end(self):
        """The exit status and what went to the standard error stream."""
        try:
            status = self.process.wait(timeout=20)
        finally:
            if self.process.poll() is None:
                self.process.kill()
        return status, self.process.stderr.read()


def refusals(folder):
    """(arguments, what the message says of the path, the path it names) of each refusal."""
    logs = folder / "logs"
    logs.mkdir()
    (logs / "LOG1.LOG").write_bytes(b"a day log")
    empty_trace = folder / "Hopper03.log"
    empty_trace.write_bytes(b"")
    empty_folder = folder / "empty"
    empty_folder.mkdir()
    other_files = folder / "other"
    other_files.mkdir()
    (other_files / "notes.txt").write_text("not a day log")
    (other_files / "Hopper03.log").write_bytes(b"a device trace")
    return [
        (["ANA", folder / "missing.log"], "El archivo no existe", folder / "missing.log"),
        (["SCR31.log"], "El archivo no existe", folder / "SCR31.log"),
        (["ana", logs], "Es una carpeta", logs),
        (["ANA", empty_trace], "está vacío", empty_trace),
        (["ANADIR", folder / "nowhere"], "La carpeta no existe", folder / "nowhere"),
        (["ANADIR", empty_trace], "no es una carpeta", empty_trace),
        (["anadir", empty_folder], "no tiene logs de día", empty_folder),
        (["ANADIR", other_files], "no tiene logs de día", other_files),
    ]


def refused(build, folder, arguments, said, path):
    run = Orbanex(build, folder, arguments)
    box = wait_for(run.windows, "the message box")[-1]
    click(box, BOX_OK)
    status, errors = run.end()
    label = " ".join(map(str, arguments))
    assert status == REFUSED_STATUS, "%s: status %d, %s" % (label, status, errors)
    assert said in errors and str(path) in errors, "%s: %s" % (label, errors)


def days_without_a_readable_log_are_told(build, folder):
    """Tuesday's log is empty, Wednesday's a link to itself, Thursday's a FIFO no one writes."""
    logs = folder / "week"
    logs.mkdir()
    (logs / "LOG1.LOG").write_bytes(ONE_RECORD)
    (logs / "LOG2.LOG").write_bytes(b"")
    (logs / "LOG3.LOG").symlink_to("LOG3.LOG")
    os.mkfifo(logs / "LOG4.LOG")
    run = Orbanex(build, folder, ["ANADIR", logs])
    main = wait_for(run.windows, "the weekday screen")[0]
    assert run.quiet(), "the weekday screen opens without a message"
    for day, what in ((TUESDAY, "empty"), (WEDNESDAY, "a link to itself"), (THURSDAY, "a FIFO")):
        click(main, day)
        box = wait_for(lambda: [window for window in run.windows() if window != main], "the message of " + what)
        click(box[-1], BOX_OK)
        wait_for(run.quiet, "the message to close")
    click(main, CLOSE)
    status, errors = run.end()
    assert status == 0, "status %d: %s" % (status, errors)


def paths_are_bytes(build, folder):
    """A UTF-8 name in the C locale, and a name holding the byte 0xFF in a UTF-8 one, name a
    trace that is analysed (its report is written beside it) or a folder of day logs whose
    chosen day is split there; nothing is said of them on the standard error stream."""
    rows = [
        ("C", "ANA", folder / "d\u00edr \u00f1" / "d\u00eda dolm \u00fc.log"),
        ("C.UTF-8", "ANA", folder / os.fsdecode(b"odd \xff") / os.fsdecode(b"dolm\xff.log")),
        ("C", "ANADIR", folder / "week \u00f1"),
        ("C.UTF-8", "ANADIR", folder / os.fsdecode(b"week \xff")),
    ]
    for locale, switch, path in rows:
        label = "%s %s in %s" % (switch, os.fsencode(path), locale)
        if switch == "ANA":
            path.parent.mkdir()
            path.write_bytes(b"a line of the controller's log\r\n")
            made = path.parent / ".txt" / (path.stem + ".txt")
        else:
            path.mkdir()
            (path / "LOG1.LOG").write_bytes(ONE_RECORD)
            made = path / "dolm1.log"
        run = Orbanex(build, folder, [switch, path], locale)
        main = wait_for(run.windows, "the window of " + label)[0]
        if switch == "ANADIR":
            assert run.quiet(), label + ": the weekday screen opens without a message"
            click(main, MONDAY)
        wait_for(made.exists, "the analysis of " + label)
        assert run.quiet(), label + ": no message"
        click(main, CLOSE)
        status, errors = run.end()
        assert status == 0, "%s: status %d: %s" % (label, status, errors)
        assert "orbanex:" not in errors and "Unicode" not in errors, "%s: %s" % (label, errors)


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as temporary:
        folder = Path(temporary)
        for arguments, said, path in refusals(folder):
            refused(build, folder, arguments, said, path)
        days_without_a_readable_log_are_told(build, folder)
        paths_are_bytes(build, folder)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
