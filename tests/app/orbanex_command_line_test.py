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
import sys
import tempfile
from pathlib import Path

from orbanex_windows import (BOX_OK, CLOSE, MONDAY, ONE_RECORD, THURSDAY, TUESDAY, WEDNESDAY, Orbanex, click,
                             wait_for)

REFUSED_STATUS = 2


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
