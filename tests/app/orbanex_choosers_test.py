#!/usr/bin/python3
"""scripts/orbanex-with-doubles on this build, on a screen of 1024 x 768 and without a D-Bus
session bus, as on a technician's small screen in a terminal without a desktop session: the
real orbanex's folder chooser ("Seleccionar directorio de logs") and file chooser ("Seleccionar
firmware") lie whole on the screen; CARGAR FIRMWARE installs the image chosen in the file
chooser, driven from the keyboard as a person does, from a Morvantile folder whose name holds
the byte 0xE9, which no text reads: the field takes the path by its bytes, ACEPTAR goes on to
the installation and the controller double fetches exactly that file. Nothing the choosers do
prints a word on the terminal (no dconf warning).

Usage: orbanex_choosers_test.py BUILD (the build folder whose orbanex and controller-double are
used; the doubles' folders are made there)."""

import os
import random
import sys
import tempfile
from pathlib import Path

from orbanex_windows import (BOX_FIELD_OK, BOX_FOLDER_BUTTON, BOX_OK, LOGS_TILE, OrbanexWithDoubles, click, wait_for,
                             xdotool)

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from screen_of_size import ScreenOfSize, place_of  # noqa: E402

ODD_ROOT = b"ra\xc3\xadz-\xe9"
IMAGE = "ndxV2.110.0.bin"
# Points of the windows, as in orbanex_windows.
BOX_FIELD_CANCEL = (302, 380)      # message box with a field: its CANCELAR
BOX_QUESTION_OK = (498, 385)       # message box with CANCELAR and ACEPTAR: its ACEPTAR
LOAD_FIRMWARE = (113, 536)         # main menu: CARGAR FIRMWARE


def open_chooser(run, box, screen, what):
    """The chooser the box's folder button opens, once it is shown and whole on the screen."""
    click(box, BOX_FOLDER_BUTTON)
    chooser = wait_for(lambda: run.dialog() not in (None, box) and run.dialog(), what)
    place = place_of(chooser)
    assert screen.holds(place), "%s at %s lies beyond the %dx%d screen" % (what, place, screen.width,
                                                                             screen.height)
    xdotool("windowfocus", "--sync", chooser)
    return chooser


def folder_chooser_fits(run, screen):
    """CARGA MANUAL DE LOGS: the folder button's chooser, then Escape and CANCELAR."""
    click(run.main, LOGS_TILE)
    box = wait_for(run.dialog, "the folder box")
    chooser = open_chooser(run, box, screen, "the folder chooser")
    xdotool("key", "Escape")
    wait_for(lambda: run.dialog() == box, "the folder chooser to close")
    run.answer_dialog(BOX_FIELD_CANCEL)


def firmware_chosen_by_its_bytes(run, screen, image):
    """CARGAR FIRMWARE: the file chooser opens in the Morvantile folder, whose one entry is the
    image; it is chosen from the keyboard (down to it, then Open), and ACEPTAR on the field,
    then on the question, installs it."""
    click(run.main, LOAD_FIRMWARE)
    box = wait_for(run.dialog, "the firmware box")
    chooser = open_chooser(run, box, screen, "the file chooser")
    xdotool("key", "--delay", "300", "Down", "alt+o")
    wait_for(lambda: chooser not in run.windows(), "the file chooser to close")
    click(box, BOX_FIELD_OK)
    wait_for(lambda: box not in run.windows(), "the firmware box to close")
    question = wait_for(run.dialog, "the question before the installation")
    click(question, BOX_QUESTION_OK)
    frames = run.build / "controller-double.log"
    # The double asks the size of the file it was told of, then its blocks.
    announced = b"FRAME " + b"|".join([b"55", os.fsencode(image)])
    wait_for(lambda: b"FRAME 80|%d" % image.stat().st_size in frames.read_bytes(), "the image's size")
    assert announced in frames.read_bytes(), "the image announced by another path"
    run.answer_dialog(BOX_OK)  # "El firmware se esta actualizando."


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as folder, ScreenOfSize(1024, 768) as screen:
        root = Path(folder) / os.fsdecode(ODD_ROOT)
        root.mkdir()
        image = root / IMAGE
        image.write_bytes(random.Random(62).randbytes(5000))
        run = OrbanexWithDoubles(build, Path(folder), [], root)

        def steps():
            folder_chooser_fits(run, screen)
            run.connect()
            firmware_chosen_by_its_bytes(run, screen, image)
        status = run.closed_after(steps, build / "orbanex-choosers-failure.png")
        assert status == 0, "the script ended with status %d" % status
        warned = [line for line in run.lines if "WARNING" in line or "dconf" in line]
        assert not warned, "the choosers printed on the terminal: %s" % warned
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
