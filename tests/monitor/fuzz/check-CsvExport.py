#!/usr/bin/env python3
"""Reads back with python's csv every export the CsvExport fuzz target kept, and compares its
cells with the grid's: the same text without euro signs, after an apostrophe where a
spreadsheet would run the cell as a formula.

usage: check-CsvExport.py <folder>   (N.csv and N.json, the grid's cells, for each input)
"""
import csv
import json
import pathlib
import sys

ALWAYS_GUARDED = ("=", "@", "\t", "\r")
SIGNS = ("+", "-")  # guarded unless the cell is a signed amount


def shown(written):
    return written.replace("\u20ac", "")


def cell_matches(read, written):
    shown_text = shown(written)
    if shown_text.startswith(ALWAYS_GUARDED):
        return read == "'" + shown_text
    if shown_text.startswith(SIGNS):
        return read in (shown_text, "'" + shown_text)
    return read == shown_text


def row_matches(read, written):
    if read == [] and len(written) == 1 and shown(written[0]) == "":
        return True  # a row of one cell with nothing to show is an empty line
    return len(read) == len(written) and all(cell_matches(r, w) for r, w in zip(read, written))


def main(folder):
    checked = 0
    for cells in sorted(pathlib.Path(folder).glob("*.json")):
        grid = json.loads(cells.read_text(encoding="utf-8"))
        export = cells.with_suffix(".csv")
        if not export.read_bytes().startswith(b"\xef\xbb\xbf"):
            sys.exit("%s: no byte-order mark" % export)
        with export.open(encoding="utf-8-sig", newline="") as text:
            rows = list(csv.reader(text, delimiter=";"))
        if len(rows) != len(grid) or not all(row_matches(r, w) for r, w in zip(rows, grid)):
            sys.exit("%s reads back as %r, not as the grid %r" % (export, rows, grid))
        checked += 1
    print("check-CsvExport: %d exports read back by python's csv" % checked)
    if checked == 0:
        sys.exit("check-CsvExport: nothing to check")


if __name__ == "__main__":
    main(sys.argv[1])
