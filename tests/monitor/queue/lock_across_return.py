#!/usr/bin/env python3
"""Another program holding Tessivane's database while a machine call returns: once a journaled
call is under way (a MachineJournal row "calling") it opens a read transaction (a SELECT inside
BEGIN) or a write transaction (BEGIN IMMEDIATE) on a connection of its own, keeps it until the
simulated machine's ledger shows the call returned and `seconds` more, then ends it. Once it
holds the lock it creates the file GO, if given: a call scripted `until=GO` runs until then, so
the lock comes before the return however slowly this program runs.

Usage: lock_across_return.py DATABASE LEDGER read|write [GO]; prints WAITING once it watches for
the call, LOCKED, then RELEASED, and exits 2 when the call had already returned before the lock
was taken."""

import sqlite3
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from waiting import WAIT_SECONDS  # noqa: E402

# Quick, so that the lock is taken while the call is under way where no GO holds the call.
POLL_SECONDS = 0.005


def ledger_lines(path):
    return len(path.read_text().splitlines()) if path.exists() else 0


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError("no %s within %d s" % (what, WAIT_SECONDS))
        time.sleep(POLL_SECONDS)


def hold_across_return(database_path, ledger_path, kind, go=None, seconds=1.5, announce=lambda text: None):
    """Holds the lock across the return of the next journaled call, creating `go` once it holds
    it; False when the call had returned before the lock was taken."""
    ledger = Path(ledger_path)
    before = ledger_lines(ledger)
    database = sqlite3.connect(database_path, isolation_level=None, timeout=WAIT_SECONDS)
    announce("WAITING")

    def calling():
        return database.execute("SELECT count(*) FROM MachineJournal WHERE state = 'calling'").fetchone()[0] > 0

    wait_for(calling, "machine call under way")
    if kind == "write":
        database.execute("BEGIN IMMEDIATE")
    else:
        database.execute("BEGIN")
        database.execute("SELECT count(*) FROM Cola").fetchone()
    in_time = ledger_lines(ledger) == before
    announce("LOCKED")
    if go:
        Path(go).touch()
    wait_for(lambda: ledger_lines(ledger) > before, "return of the call")
    time.sleep(seconds)
    database.execute("COMMIT")
    database.close()
    announce("RELEASED")
    return in_time


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5) or sys.argv[3] not in ("read", "write"):
        sys.exit(__doc__)
    held = hold_across_return(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) == 5 else None,
                              announce=lambda text: print(text, flush=True))
    sys.exit(0 if held else 2)
