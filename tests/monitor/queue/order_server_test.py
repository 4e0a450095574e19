#!/usr/bin/env python3
"""The order server of payment-road, spoken to by the python till client."""

import concurrent.futures
import os
import socket
import sqlite3
import tempfile
import threading
import time
import unittest
from pathlib import Path

from road import WAIT_SECONDS, Road, Till, program_from_arguments

PROGRAM = None
# The default of order_server_max_connections.
DEFAULT_MAX_CONNECTIONS = 64
IDLE_CONNECTIONS = 500
TILL_REQUESTS = 20
# Connections that talk without pause, more than the server holds, and the tills beside them.
TALKERS = 70
BUSY_TILLS = 20
# How long after its connection a till's request arrives: the network's delay.
TILL_LATENCY_SECONDS = 0.03


class RoadTest(unittest.TestCase):
    """Starts a payment-road of its own for each test; the mode MANUAL keeps orders queued."""
    mode = "MANUAL"
    settings = {}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="payment-road-")
        self.road = Road(PROGRAM, self.folder.name, mode=self.mode, settings=self.settings).start()

    def tearDown(self):
        self.assertTrue(self.road.alive(), "payment-road ended: %r" % self.road.lines[-10:])
        # Its end counts too: what the sanitizers find as it ends makes it end with status 1.
        self.assertEqual(self.road.stop(), 0, "payment-road's end: %r" % self.road.lines[-10:])
        self.folder.cleanup()


class OrderServerTest(RoadTest):

    def test_requests_get_the_replies_of_the_table(self):
        sixty = "L" * 60
        cases = [
            ("C|A1|500", "OK|Added"),
            ("C|A1|500", "NOK|Already exists"),
            ("S|A1", "OK|PENDING"),
            ("C|a1|700", "NOK|Already exists"),
            ("S|A1|abc", "OK|PENDING"),
            ("C|A2", "OK|Added"),
            ("C|A2b|", "NOK|Amount too big"),
            ("C||100", "NOK|Invalid ID"),
            ("C||abc", "NOK|Amount too big"),
            ("S|", "NOK|Not found"),
            ("C|A3|3000000000", "NOK|Amount too big"),
            ("C|A3|-250", "OK|Added"),
            ("C|A4|12.5", "NOK|Amount too big"),
            ("C|A4|12,50", "NOK|Amount too big"),
            ("C|A5|13.00", "OK|Added"),
            ("C|A6|1.250", "NOK|Amount too big"),
            ("C|A6|1.000", "NOK|Amount too big"),
            ("C|A6|1,000", "NOK|Amount too big"),
            ("C|A6|12.00", "OK|Added"),
            ("C|A8|12,0", "OK|Added"),
            ("s|A9", "OK|NOT FOUND"),
            ("S|A9", "NOK|Not found"),
            ("X|A1", "NOK|Unknown command"),
            ("C |A1", "NOK|Unknown command"),
            ("c|A7|100|B|7|TPV2|Ana|TARJETA", "OK|Added"),
            ("C|A5|100C|A6|200", "NOK|Amount too big"),
            ("S|A1\r\n", "NOK|Not found"),
            ("C|" + sixty + "|100", "OK|Added"),
            ("S|" + "L" * 50, "OK|PENDING"),
            ("C|Café|100|x|abc", "OK|Added"),
            ("S|CAFé", "OK|PENDING"),
        ]
        with self.road.till() as till:
            for request, reply in cases:
                self.assertEqual(till.request(request), reply, request)
        rows = self.road.query("SELECT id1, importe, id2, idcaja, terminal, vendedor, formapago FROM Cola ORDER BY idQZ")
        self.assertEqual(rows, [("A1", 500, "", 0, "", "", ""), ("A2", 0, "", 0, "", "", ""),
                                ("A3", -250, "", 0, "", "", ""), ("A5", 13, "", 0, "", "", ""),
                                ("A6", 12, "", 0, "", "", ""), ("A8", 12, "", 0, "", "", ""),
                                ("A7", 100, "B", 7, "TPV2", "Ana", "TARJETA"), ("L" * 50, 100, "", 0, "", "", ""),
                                ("Café", 100, "x", 0, "", "", "")])

    def test_a_request_of_one_field_gets_no_reply_but_is_logged(self):
        with self.road.till() as till:
            for request in ["C", "no bars at all"]:
                till.send(request)
                # Read before the next one is sent, or the two would arrive as one request.
                self.road.wait_until(lambda: " R: %s\r\n" % request in self.road.fast_log(), what="%r read" % request)
            # A reply to either would come before this one.
            self.assertEqual(till.state("A1"), "NOK|Not found")

    def test_tills_are_answered_beside_500_connections_that_say_nothing_or_one_field(self):
        for what, request in [("say nothing", None), ("sent a request of one field", "C")]:
            idle = self.idle_connections(IDLE_CONNECTIONS)
            if request:
                for connection in idle:
                    connection.send(request)
            for number in range(TILL_REQUESTS):
                with self.road.till() as till:
                    self.assertEqual(till.state("I%d" % number), "NOK|Not found", what)
            self.assertLessEqual(self.open_connections(), DEFAULT_MAX_CONNECTIONS, what)
            for connection in idle:
                connection.close()

    def idle_connections(self, count):
        """Connections that say nothing, opened at once, once the server has taken them all."""
        taken = self.road.fast_log().count(" CONECTADA ") + count
        connections = [self.road.till() for _ in range(count)]
        self.road.wait_until(lambda: self.road.fast_log().count(" CONECTADA ") >= taken,
                             what="the connections taken")
        return connections

    def open_connections(self):
        """The connections the server holds: the sockets of payment-road but its listener."""
        sockets = 0
        for link in Path("/proc/%d/fd" % self.road.pid).iterdir():
            try:
                sockets += os.readlink(link).startswith("socket:")
            except FileNotFoundError:
                pass  # a descriptor the server closed since the folder was listed
        return sockets - 1

    def test_a_freed_slot_goes_to_the_next_till(self):
        tills = [self.road.till() for _ in range(3)]
        for number, till in enumerate(tills):
            self.assertEqual(till.state("T%d" % number), "NOK|Not found")
        tills[1].close()
        self.road.wait_until(lambda: "DESCONECTADA 2" in self.road.fast_log(), what="slot 2 closed")
        with self.road.till() as fourth:
            self.assertEqual(fourth.state("T4"), "NOK|Not found")
            connected = [line.split()[2] for line in self.road.fast_log().splitlines() if " CONECTADA " in line]
            self.assertEqual(connected, ["1", "2", "3", "2"])
        for till in tills:
            till.close()

    def test_a_server_switched_off_still_serves_the_tills_it_accepted(self):
        with self.road.till() as till:
            port = self.road.port
            self.assertEqual(till.add("B1", 100), "OK|Added")
            self.assertEqual(self.road.control_and_wait("zevive off", "PORT "), "PORT 0")
            with self.assertRaises(ConnectionRefusedError):
                Till(port)
            self.assertEqual(till.state("B1"), "OK|PENDING")
            self.assertEqual(till.add("B2", 200), "OK|Added")
        self.road.port = int(self.road.control_and_wait("zevive on", "PORT ").split()[1])
        with self.road.till() as till:
            self.assertEqual(till.state("B2"), "OK|PENDING")

    def test_a_till_that_leaves_before_its_reply_still_has_its_order(self):
        for number in range(20):
            till = self.road.till()
            till.send("C|GONE%d|100" % number)
            # Reset, not a polite close: the server's reply meets a connection that is gone.
            till.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            till.close()
        with self.road.till() as till:
            self.road.wait_until(lambda: till.state("GONE19") == "OK|PENDING", what="the last order queued")
        self.assertEqual(self.road.query("SELECT count(*) FROM Cola")[0][0], 20)

    def test_tills_that_send_together_each_get_their_own_reply(self):
        with self.road.till() as till:
            self.assertEqual(till.add("G0", 50), "OK|Added")
        with self.road.database() as database:
            database.execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON Cola WHEN NEW.id1 = 'BAD' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        cases = [("C|G1|100", "OK|Added"), ("C|BAD|200", "NOK|Failed"), ("C|G2|300", "OK|Added"),
                 ("C|G0|400", "NOK|Already exists"), ("S|G0", "OK|PENDING"), ("C|G3|500", "OK|Added")]
        tills = [self.road.till() for _ in cases]
        self.road.wait_until(lambda: self.road.fast_log().count(" CONECTADA ") == 1 + len(tills),
                             what="every till accepted")
        # The first request to arrive waits for this writer; the others gather behind it. The
        # writer lets go once all are read, well within the time a request waits for a lock.
        holder = sqlite3.connect(self.road.home / "Tessivan2.mdb", isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        for till, (request, _) in zip(tills, cases):
            till.send(request)
        self.road.wait_until(lambda: self.road.fast_log().count(" R: ") == 1 + len(cases), what="every request read",
                             poll=0.01)
        holder.execute("COMMIT")
        holder.close()
        self.assertEqual([till.reply() for till in tills], [reply for _, reply in cases])
        for till in tills:
            till.close()
        self.assertEqual(self.road.query("SELECT id1, importe FROM Cola ORDER BY id1"),
                         [("G0", 50), ("G1", 100), ("G2", 300), ("G3", 500)])
        self.assertIn(" refused\r\n", self.road.fast_log())

    def test_orders_whose_commit_is_refused_all_fail_and_none_is_kept(self):
        requests = ["C|H1|100", "C|H2|200", "C|H1|300"]
        tills = [self.road.till() for _ in requests]
        # A reader that keeps its read lock beyond the server's time-out: no commit can end.
        reader = sqlite3.connect(self.road.home / "Tessivan2.mdb", isolation_level=None)
        reader.execute("BEGIN")
        reader.execute("SELECT count(*) FROM Cola").fetchall()
        try:
            for till, request in zip(tills, requests):
                till.send(request)
            replies = [till.reply() for till in tills]
        finally:
            reader.execute("COMMIT")
            reader.close()
        # Never "Already exists" for an order that was not kept.
        self.assertEqual(replies, ["NOK|Failed"] * 3)
        self.assertEqual(self.road.query("SELECT count(*) FROM Cola"), [(0,)])
        self.assertEqual(tills[2].add("H1", 300), "OK|Added")
        for till in tills:
            till.close()


# The monitor's own rows: Terminal "QZ" and the operation's code in ID1.
MACHINE_TERMINAL = "QZ"
CAMBIO_DEBIDO = "Cambio debido al cliente: 2,50, se paga con Enviar en la cola"


def book_manual_charge_owing_change(road):
    """What a cashier's manual charge of 10.00 paid with 12.50 leaves, as the program books it:
    the charge, the order of its own that carries the 2.50 owed (held for the cashier) and the
    incident that tells of it. The carrier's key."""
    with road.database() as database:
        database.execute("INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, "
                         "id2, idcaja, terminal, error, idCierre, idcola) VALUES (datetime('now'), datetime('now'), "
                         "1000, 1250, 0, 'OK', 'COBRO_MANUAL', '', 0, ?, 'Venta mostrador', 0, 0)", (MACHINE_TERMINAL,))
        carrier = database.execute("INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, "
                                   "creditoError, manual) VALUES (datetime('now'), 0, 'COBRO_MANUAL', "
                                   "'Venta mostrador', 0, ?, '', '', 250, 1)", (MACHINE_TERMINAL,)).lastrowid
        database.execute("INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, "
                         "id2, idcaja, terminal, error, idCierre, idcola, cambioDebido) VALUES (datetime('now'), "
                         "datetime('now'), 0, 0, 0, 'ERROR', 'COBRO_MANUAL', '', 0, ?, ?, 0, 0, ?)",
                         (MACHINE_TERMINAL, CAMBIO_DEBIDO, carrier))
    return carrier


class OrderServerOwnRowsTest(RoadTest):
    """A till can neither write one of the monitor's own rows nor read or meet one."""

    def test_a_till_cannot_order_under_the_programs_own_terminal(self):
        # The program's queries compare texts without regard to case, so "qz" would pass for its
        # own; blanks are compared as they are, so " QZ" is just another till's name.
        cases = [("QZ", "NOK|Reserved terminal"), ("qz", "NOK|Reserved terminal"), ("Qz", "NOK|Reserved terminal"),
                 ("qZ", "NOK|Reserved terminal"), (" QZ", "OK|Added"), ("QZ ", "OK|Added"), ("QZ1", "OK|Added"),
                 ("", "OK|Added"), ("TPV1", "OK|Added")]
        with self.road.till() as till:
            for number, (terminal, reply) in enumerate(cases):
                self.assertEqual(till.add("R%d" % number, 1250, "A17", 3, terminal, "V02", "EFECTIVO"), reply,
                                 repr(terminal))
            self.assertEqual(till.state("R0"), "NOK|Not found")
        self.assertEqual(self.road.query("SELECT id1, importe, terminal FROM Cola ORDER BY idQZ"),
                         [("R%d" % number, 1250, terminal) for number, (terminal, reply) in enumerate(cases)
                          if reply == "OK|Added"])
        self.assertEqual(self.road.query("SELECT count(*) FROM Procesados"), [(0,)])
        log = self.road.fast_log()
        self.assertIn(" R: C|R0|1250|A17|3|QZ|V02|EFECTIVO\r\n", log)
        self.assertEqual(log.count(" E: NOK|Reserved terminal\r\n"), 4)

    def test_the_programs_own_rows_are_neither_told_to_a_till_nor_block_its_order(self):
        carrier = book_manual_charge_owing_change(self.road)
        with self.road.database() as database:
            database.execute("INSERT INTO Procesados (estado, id1, terminal, importeVenta, devuelto) "
                             "VALUES ('OK', 'PAGO', ?, -400, 400)", (MACHINE_TERMINAL,))
        own_rows = self.road.query("SELECT * FROM Procesados ORDER BY idQZ")
        cases = [("S|COBRO_MANUAL", "NOK|Not found"), ("s|cobro_manual", "OK|NOT FOUND"), ("S|PAGO", "NOK|Not found"),
                 ("C|COBRO_MANUAL|1250|A17|3|TPV1|V02|EFECTIVO", "OK|Added"), ("S|COBRO_MANUAL", "OK|PENDING"),
                 ("C|cobro_manual|1250|A17|3|TPV1", "NOK|Already exists"), ("C|PAGO|300|||TPV2", "OK|Added"),
                 ("S|pago", "OK|PENDING")]
        with self.road.till() as till:
            for request, reply in cases:
                self.assertEqual(till.request(request), reply, request)
        self.assertEqual(self.road.query("SELECT idQZ, importe, id1, id2, idcaja, terminal, creditoError, manual "
                                         "FROM Cola ORDER BY idQZ"),
                         [(carrier, 0, "COBRO_MANUAL", "Venta mostrador", 0, MACHINE_TERMINAL, 250, 1),
                          (carrier + 1, 1250, "COBRO_MANUAL", "A17", 3, "TPV1", 0, 0),
                          (carrier + 2, 300, "PAGO", "", 0, "TPV2", 0, 0)])
        self.assertEqual(self.road.query("SELECT * FROM Procesados ORDER BY idQZ"), own_rows)


class OrderServerLimitsTest(RoadTest):
    settings = {"order_server_max_connections": 3, "order_server_max_request_bytes": 64}

    def test_a_till_beyond_the_limit_takes_the_place_of_the_connection_silent_longest(self):
        mute = self.road.till()
        mute.send("C")  # one field: no reply, ever
        talking = self.road.till()
        # Its reply comes once the server has read what came before it.
        self.assertEqual(talking.state("X"), "NOK|Not found")
        silent = self.road.till()  # says nothing, but came after the others last spoke
        first = self.road.till()
        self.assertEqual(first.state("X"), "NOK|Not found")
        self.assertEqual(mute.reply(), "", "a request of one field does not keep its connection")
        second = self.road.till()
        self.assertEqual(second.state("X"), "NOK|Not found")
        self.assertEqual(talking.reply(), "", "the connection silent longest is closed")
        for till in [first, second]:
            self.assertEqual(till.state("X"), "NOK|Not found")
        for till in [mute, talking, silent, first, second]:
            till.close()
        log = self.road.fast_log()
        self.assertIn("CERRADA 1: sin peticiones desde hace ", log)
        self.assertIn("CERRADA 2: sin peticiones desde hace ", log)

    def test_a_till_beyond_the_limit_takes_a_place_of_the_computer_with_the_most_connections(self):
        other = self.road.till(source="127.0.0.3")
        self.assertEqual(other.state("X"), "NOK|Not found")
        busy = [self.road.till(source="127.0.0.2") for _ in range(2)]
        for till in busy:
            self.assertEqual(till.state("X"), "NOK|Not found")
        with self.road.till(source="127.0.0.2") as newcomer:
            self.assertEqual(newcomer.state("X"), "NOK|Not found")
        self.assertEqual(other.state("X"), "NOK|Not found", "the other computer's till keeps its place")
        self.assertEqual(busy[0].reply(), "", "the busier computer's connection silent longest is closed")
        for till in [other] + busy:
            till.close()

    def test_a_till_beyond_the_limit_waits_while_every_connection_waits_for_its_reply(self):
        tills = [self.road.till() for _ in range(3)]
        for till in tills:
            self.assertEqual(till.state("X"), "NOK|Not found")
        # A writer keeps the orders from the database: each of the three waits for its reply.
        holder = sqlite3.connect(self.road.home / "Tessivan2.mdb", isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        for number, till in enumerate(tills):
            till.send("C|W%d|100" % number)
        self.road.wait_until(lambda: self.road.fast_log().count(" R: C|W") == 3, what="the orders read", poll=0.01)
        later = self.road.till()
        later.send("S|W0")
        self.road.wait_until(lambda: " EN ESPERA: " in self.road.fast_log(), what="the later till kept waiting",
                             poll=0.01)
        holder.execute("COMMIT")
        holder.close()
        self.assertEqual([till.reply() for till in tills], ["OK|Added"] * 3)
        self.assertEqual(later.reply(), "OK|PENDING")
        for till in tills + [later]:
            till.close()

    def test_a_request_too_long_is_logged_cut_and_its_till_closed(self):
        with self.road.till() as till:
            till.send("S|" + "Z" * 98)
            self.assertEqual(till.reply(), "")
        log = self.road.fast_log()
        self.assertIn(" R: S|" + "Z" * 62 + "\r\n", log)
        self.assertIn("CERRADA: petición de más de 64 bytes cortada", log)
        with self.road.till() as till:
            self.assertEqual(till.state("Z"), "NOK|Not found")


class Talkers:
    """Connections that each send "S|X" again as soon as its reply is back, and connect again
    whenever the server closes them, until stopped."""

    def __init__(self, port, count):
        self.port = port
        self.stopping = threading.Event()
        self.answered = [threading.Event() for _ in range(count)]
        self.threads = [threading.Thread(target=self.talk, args=(answered,)) for answered in self.answered]
        for thread in self.threads:
            thread.start()

    def talk(self, answered):
        while not self.stopping.is_set():
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=WAIT_SECONDS) as connection:
                    while not self.stopping.is_set():
                        connection.sendall(b"S|X")
                        if not connection.recv(64):
                            break
                        answered.set()
            except OSError:
                continue

    def wait_until_each_answered(self):
        for answered in self.answered:
            if not answered.wait(WAIT_SECONDS):
                raise AssertionError("a talking connection got no reply within %d s" % WAIT_SECONDS)

    def stop(self):
        self.stopping.set()
        for thread in self.threads:
            thread.join()


class OrderServerBusyTest(RoadTest):
    # However slowly the test runs, a till's request comes well within this of its connection.
    settings = {"order_server_first_request_ms": 60000}

    def test_tills_that_speak_a_moment_after_connecting_are_answered_beside_connections_that_never_pause(self):
        talkers = Talkers(self.road.port, TALKERS)
        try:
            talkers.wait_until_each_answered()
            with concurrent.futures.ThreadPoolExecutor(BUSY_TILLS) as pool:
                replies = list(pool.map(self.add_after_the_network_delay, range(BUSY_TILLS)))
        finally:
            talkers.stop()
        self.assertEqual(replies, ["OK|Added"] * BUSY_TILLS)
        self.assertEqual(self.road.query("SELECT count(*) FROM Cola"), [(BUSY_TILLS,)])

    def add_after_the_network_delay(self, number):
        try:
            with self.road.till() as till:
                time.sleep(TILL_LATENCY_SECONDS)
                return till.add("T%d" % number, 100)
        except OSError as error:
            return repr(error)


class OrderServerWithChargesTest(RoadTest):
    mode = "AUTO"

    def test_a_charged_order_reads_ok_and_cannot_be_added_again(self):
        with self.road.till() as till:
            self.assertEqual(till.add("A1", 500), "OK|Added")
            self.road.wait_until(lambda: till.state("A1") == "OK|OK", what="A1 charged")
            self.assertEqual(till.add("A1", 500), "NOK|Already exists")
        self.assertEqual([row[:3] for row in self.road.ledger()], [("Charge", 500, 500)])

    def test_a_tills_order_named_as_a_program_operation_is_charged_beside_the_programs_own(self):
        carrier = book_manual_charge_owing_change(self.road)
        with self.road.till() as till:
            self.assertEqual(till.add("X1", 700, "", 1, MACHINE_TERMINAL), "NOK|Reserved terminal")
            self.assertEqual(till.add("COBRO_MANUAL", 1250, "A17", 3, "TPV1"), "OK|Added")
            self.road.wait_until(lambda: till.state("COBRO_MANUAL") == "OK|OK", what="the till's order charged")
            self.assertEqual(till.add("COBRO_MANUAL", 1250, "A17", 3, "TPV1"), "NOK|Already exists")
            self.assertEqual(till.state("X1"), "NOK|Not found")
        self.assertEqual([row[:3] for row in self.road.ledger()], [("Charge", 1250, 1250)])
        # The change the cashier's charge owes still waits, for the cashier.
        self.assertEqual(self.road.query("SELECT idQZ, id1, terminal, creditoError, manual FROM Cola"),
                         [(carrier, "COBRO_MANUAL", MACHINE_TERMINAL, 250, 1)])

    def test_a_database_held_beyond_its_time_out_fails_the_order_and_keeps_nothing(self):
        with self.road.till() as till:
            holder = sqlite3.connect(self.road.home / "Tessivan2.mdb", isolation_level=None)
            holder.execute("BEGIN IMMEDIATE")
            try:
                self.assertEqual(till.add("B1", 700), "NOK|Failed")
            finally:
                holder.execute("COMMIT")
                holder.close()
            self.assertEqual(till.state("B1"), "NOK|Not found")
            self.assertEqual(till.add("B1", 700), "OK|Added")
            self.road.wait_until(lambda: till.state("B1") == "OK|OK", what="B1 charged")
        self.assertEqual([row[:3] for row in self.road.ledger()], [("Charge", 700, 700)])


if __name__ == "__main__":
    PROGRAM = program_from_arguments()
    unittest.main()
