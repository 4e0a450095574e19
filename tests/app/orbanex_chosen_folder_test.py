#!/usr/bin/python3
"""The real orbanex of this build under Xvfb: CARGA MANUAL DE LOGS uses the folder the
technician chose, by the bytes that name it, in the C locale and in C.UTF-8. A folder whose name
holds the byte 0xE9, which no text of either locale reads, is chosen with the folder button in
the toolkit's own folder chooser, driven from the keyboard as a person does; and a Morvantile
folder holding that byte is the field's first folder. CARGAR opens the logs screen on it without
a word, and the day chosen in the analysis is split there.

Usage: orbanex_chosen_folder_test.py BUILD (the build folder whose orbanex is run)."""

import os
import sys
import tempfile
from pathlib import Path

from orbanex_windows import (ANALYSIS_TILE, BOX_FIELD_OK, BOX_FOLDER_BUTTON, BOX_OK, CLOSE, LOGS_TILE, MONDAY,
                             ONE_RECORD, Orbanex, click, wait_for, xdotool)

ODD_NAME = os.fsdecode(b"ra\xc3\xadz-\xe9")


def with_day_logs(folder):
    folder.mkdir(parents=True)
    for day in range(7):
        (folder / ("LOG%d.LOG" % day)).write_bytes(ONE_RECORD)
    return folder


def choose_first_entry(run, shown):
    """In the folder chooser that the folder button opens, the first entry of the folder it
    shows, chosen as a person does from the keyboard: down to it, then Open."""
    chooser = run.new_window(shown, "the folder chooser")
    xdotool("windowactivate", "--sync", chooser)
    xdotool("windowfocus", "--sync", chooser)
    xdotool("key", "--delay", "300", "Down", "alt+o")
    wait_for(lambda: chooser not in run.windows(), "the folder chooser to close")


def load_and_analyse(run, main, label, split):
    """CARGAR on the box shown, then the analysis of Monday, whose split must land at `split`."""
    box = run.new_window([main], label + ": the folder box")
    click(box, BOX_FIELD_OK)
    assert run.quiet(), label + ": CARGAR opens the logs screen without a message"
    click(main, ANALYSIS_TILE)
    click(main, MONDAY)
    wait_for(split.exists, label + ": Monday split in the chosen folder")
    assert run.quiet(), label + ": no message"


def closed(run, label):
    status, errors = run.end()
    assert status == 0, "%s: status %d: %s" % (label, status, errors)


def chosen_with_the_folder_button(build, folder, locale):
    """Logs/ of the Morvantile folder holds no day log, only the odd folder with a week of
    them: a CARGAR there says so and makes Logs/ the chooser's folder, where the odd folder is
    the one entry to choose."""
    label = "a chosen folder in " + locale
    root = folder / ("chooser " + locale) / "Morvantile"
    odd = with_day_logs(root / "Logs" / ODD_NAME)
    run = Orbanex(build, folder, [], locale, root)
    main = wait_for(run.windows, "the start screen")[0]
    click(main, LOGS_TILE)
    click(run.new_window([main], label + ": the folder box"), BOX_FIELD_OK)
    click(run.new_window([main], label + ": no day logs in Logs/"), BOX_OK)
    wait_for(run.quiet, label + ": the message to close")

    click(main, LOGS_TILE)
    box = run.new_window([main], label + ": the folder box")
    click(box, BOX_FOLDER_BUTTON)
    choose_first_entry(run, [main, box])
    load_and_analyse(run, main, label, odd / "dolm1.log")
    click(main, CLOSE)
    closed(run, label)


def preset_in_an_odd_morvantile_folder(build, folder, locale):
    label = "an odd Morvantile folder in " + locale
    root = folder / ("preset " + locale) / ODD_NAME
    logs = with_day_logs(root / "Logs")
    run = Orbanex(build, folder, [], locale, root)
    main = wait_for(run.windows, "the start screen")[0]
    click(main, LOGS_TILE)
    load_and_analyse(run, main, label, logs / "dolm1.log")
    click(main, CLOSE)
    closed(run, label)


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as temporary:
        folder = Path(temporary)
        for locale in ("C", "C.UTF-8"):
            chosen_with_the_folder_button(build, folder, locale)
            preset_in_an_odd_morvantile_folder(build, folder, locale)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
