#!/usr/bin/env python3
"""The order server of payment-road while another program holds a lock on the database: each
till, on a connection of its own, is answered while the lock still holds, with "NOK|Failed" once
what the lock keeps from the database has waited the busy time-out; the queue meets the lock,
tells it once in the day log and goes on once the lock ends."""

import sqlite3
import time
import unittest

from order_server_test import RoadTest
from road import WAIT_SECONDS, Till, program_from_arguments

# How long a request waits for another program's lock before it is refused.
BUSY_TIMEOUT = 1.0
# The lock is held until every reply is in or this long has passed: a till the server kept
# waiting for the lock's end shows as never answered, however slowly a loaded machine runs.
NO_ANSWER_SECONDS = WAIT_SECONDS
LOCKED_LINE = "database is locked"


class Lock:
    """Another program's lock on the database, held by a connection of this process (not the
    road's): "write" takes it whole (BEGIN EXCLUSIVE); "read" reads in a transaction and keeps
    its read lock, as a backup does."""

    def __init__(self, path, kind):
        self.connection = sqlite3.connect(path, timeout=WAIT_SECONDS, isolation_level=None)
        if kind == "write":
            self.connection.execute("BEGIN EXCLUSIVE")
        else:
            self.connection.execute("BEGIN")
            self.connection.execute("SELECT count(*) FROM Cola").fetchall()

    def release(self):
        if self.connection:
            self.connection.execute("ROLLBACK")
            self.connection.close()
            self.connection = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.release()


class DatabaseLockTest(RoadTest):

    def lock(self, kind):
        return Lock(self.road.home / "Tessivan2.mdb", kind)

    def timed(self, *requests):
        """Sends each request at once on a fresh connection of its own; (reply, seconds) each."""
        tills = [Till(self.road.port, timeout=NO_ANSWER_SECONDS) for _ in requests]
        started = time.monotonic()
        for till, request in zip(tills, requests):
            till.send(request)
        answers = []
        for till, request in zip(tills, requests):
            try:
                reply = till.reply()
            except OSError as error:
                reply = "no reply (%s)" % error
            answers.append((reply, time.monotonic() - started))
            till.close()
        return answers

    def assert_answered(self, requests, replies):
        """Each reply as expected, while the lock holds; a refusal only once its request has waited
        the busy time-out for the lock."""
        for (reply, seconds), request, expected in zip(self.timed(*requests), requests, replies):
            self.assertEqual(reply, expected, request)
            if expected == "NOK|Failed":
                self.assertGreaterEqual(seconds, BUSY_TIMEOUT, "%s refused after %.1f s" % (request, seconds))

    def locked_lines(self):
        return [line for line in self.road.day_log().splitlines() if LOCKED_LINE in line]


class WriteLockTest(DatabaseLockTest):
    """Idle in MANUAL with two orders queued."""

    def setUp(self):
        super().setUp()
        with self.road.till() as till:
            self.assertEqual(till.add("Q1", 100), "OK|Added")
            self.assertEqual(till.add("Q2", 200), "OK|Added")

    def test_every_till_is_answered_while_another_program_holds_the_database(self):
        with self.lock("write"):
            for _ in range(3):
                self.assert_answered(["S|PING"], ["NOK|Failed"])
                time.sleep(1)
            # Tills that send together: their orders are refused together.
            self.assert_answered(["C|L1|100", "C|L2|200", "S|Q1"], ["NOK|Failed"] * 3)
            self.road.wait_until(lambda: self.locked_lines(), what="the lock told in the day log")
            self.assertEqual(len(self.locked_lines()), 1, self.locked_lines())
        self.assert_answered(["S|PING", "C|L1|100", "S|Q1"], ["NOK|Not found", "OK|Added", "OK|PENDING"])
        self.assertEqual(self.road.query("SELECT id1 FROM Cola ORDER BY idQZ"), [("Q1",), ("Q2",), ("L1",)])


class WriteLockInAutoTest(DatabaseLockTest):
    """Idle in AUTO with an empty queue: once the lock ends, the queue charges again."""
    mode = "AUTO"

    def test_an_idle_queue_that_met_the_lock_charges_once_it_ends(self):
        with self.lock("write"):
            for _ in range(2):
                self.assert_answered(["C|L1|100"], ["NOK|Failed"])
                time.sleep(1)
            self.road.wait_until(lambda: self.locked_lines(), what="the lock told in the day log")
        self.assert_answered(["C|L1|100"], ["OK|Added"])
        self.road.wait_until(lambda: self.road.query("SELECT id1, estado FROM Procesados") == [("L1", "OK")],
                             what="the order charged")
        self.assertEqual(len(self.locked_lines()), 1, self.locked_lines())


class ReadLockTest(DatabaseLockTest):
    """A backup's read lock: states are read as ever; an order, which cannot be committed
    while the lock lasts, is refused in time and never stored."""

    def test_states_are_answered_and_orders_refused_in_time(self):
        with self.road.till() as till:
            self.assertEqual(till.add("Q1", 100), "OK|Added")
        with self.lock("read"):
            self.assert_answered(["S|Q1"], ["OK|PENDING"])
            self.assert_answered(["C|R1|100", "C|R2|200"], ["NOK|Failed", "NOK|Failed"])
            self.assert_answered(["S|Q1", "S|R1"], ["OK|PENDING", "NOK|Not found"])
        self.assertEqual(self.road.query("SELECT id1 FROM Cola ORDER BY idQZ"), [("Q1",)])
        self.assert_answered(["C|R1|100"], ["OK|Added"])


if __name__ == "__main__":
    import order_server_test
    order_server_test.PROGRAM = program_from_arguments()
    unittest.main()
