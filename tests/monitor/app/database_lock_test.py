#!/usr/bin/env python3
"""The real tessivane under Xvfb while another program holds its database under a write lock:
each till, on a connection of its own, is answered "NOK|Failed" while the lock still holds, once
its request has waited the busy time-out; the main window answers its close button with its
question; once the lock ends, an order is taken and charged."""

import sqlite3
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, main, xdotool  # noqa: E402
from road import WAIT_SECONDS, Till  # noqa: E402

# How long a request waits for another program's lock before it is refused.
BUSY_TIMEOUT = 1.0
# A till the program kept waiting for the lock's end shows as never answered, however slowly a
# loaded machine runs.
NO_ANSWER_SECONDS = WAIT_SECONDS


class DatabaseLockTest(MonitorTest):
    def timed_state(self, id1):
        """A till's state request on a connection of its own: (reply, seconds)."""
        with Till(self.monitor.port, timeout=NO_ANSWER_SECONDS) as till:
            started = time.monotonic()
            try:
                reply = till.state(id1)
            except OSError as error:
                reply = "no reply (%s)" % error
            return reply, time.monotonic() - started

    def test_tills_and_the_window_are_answered_while_another_program_holds_the_database(self):
        self.monitor.start().started()
        lock = sqlite3.connect(self.monitor.home / "Tessivan2.mdb", isolation_level=None)
        lock.execute("BEGIN EXCLUSIVE")
        try:
            for _ in range(3):
                reply, seconds = self.timed_state("PING")
                self.assertEqual(reply, "NOK|Failed")
                self.assertGreaterEqual(seconds, BUSY_TIMEOUT)
                time.sleep(2)
            shown = set(self.monitor.windows())
            self.monitor.ask_to_close()
            xdotool("key", "Escape")  # "Cancelar"
            self.monitor.wait_until(lambda: set(self.monitor.windows()) == shown, what="the question answered")
        finally:
            lock.execute("ROLLBACK")
            lock.close()
        with Till(self.monitor.port, timeout=NO_ANSWER_SECONDS) as till:
            self.assertEqual(till.add("K1", 1250), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.query("SELECT id1, estado FROM Procesados") == [("K1", "OK")],
                                what="the order charged")
        log = self.monitor.day_log()
        self.assertEqual(log.count("TIMER_COLA_ERROR_5 - database is locked"), 1, log)
        self.monitor.close()
        self.assertEqual(self.monitor.process.wait(timeout=WAIT_SECONDS), 0, "\n".join(self.monitor.lines[-30:]))


if __name__ == "__main__":
    main()
