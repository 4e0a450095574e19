#!/usr/bin/env python3
"""Reconciles Tessivane's database with the simulated machine's ledger, as an auditor would,
from the two files alone: every money movement of the machine has exactly one journaled call
whose record books it, no order is charged twice, and what the ledger says went in and out
equals what Procesados books.

Usage: reconciliation.py DATABASE LEDGER; prints each problem found and exits 1 when there is
one."""

import sqlite3
import sys
from pathlib import Path

# The machine operation that each journaled call of the monitor makes.
MACHINE_OPERATIONS = {
    "ENVIARQZ": {"Charge"},
    "AGR_MAN": {"Charge"},
    "COBRO_MANUAL": {"Charge", "AddChange"},
    "DAR_CAMBIO": {"Change"},
    "METER_CAMBIO": {"AddChange"},
    "PAGO_CAMBIO": {"Pay"},
    "PAGO": {"Pay"},
    "ARQUEOCAJA": {"CashBoxControl"},
    "VACIADOCAJONES": {"CashBoxControl"},
    "VACIADO": {"EmptyCashBox"},
}


def ledger_movements(path):
    """The ledger's lines that moved money across the machine: (line, operation, paidIn, paidOut)."""
    movements = []
    for line in Path(path).read_text().splitlines() if Path(path).exists() else []:
        fields = line.split()
        values = dict(field.split("=") for field in fields[2:])
        paid_in, paid_out = int(values["paidIn"]), int(values["paidOut"])
        if paid_in or paid_out:
            movements.append((line, fields[1], paid_in, paid_out))
    return movements


def booked_keys(text):
    return [int(key) for key in (text or "").split(",") if key]


def reconcile(database_path, ledger_path):
    """The problems found, one text each; none when the files reconcile."""
    problems = []
    with sqlite3.connect(database_path) as database:
        journal = database.execute(
            "SELECT id, operation, queueId, reference, state, ok, paidIn, paidOut, booked, recovery "
            "FROM MachineJournal ORDER BY id").fetchall()
        rows = {key: (cobrado, devuelto) for key, cobrado, devuelto in
                database.execute("SELECT idQZ, coalesce(cobrado, 0), coalesce(devuelto, 0) FROM Procesados")}
        charged_rows = database.execute(
            "SELECT idcola, count(*) FROM Procesados WHERE estado = 'OK' AND idcola > 0 GROUP BY idcola "
            "HAVING count(*) > 1").fetchall()
    movements = ledger_movements(ledger_path)

    booking = {}  # Procesados key -> the journal row whose money it books
    charges = {}  # queue id -> the journal rows that charged it
    for call_id, operation, queue_id, reference, state, ok, paid_in, paid_out, booked, recovery in journal:
        if state != "resolved":
            problems.append("journal row %d (%s) is not settled: %s" % (call_id, operation, state))
        if ok:
            covered = [queue_id] if queue_id else [int(part) for part in (reference or "").split(",")
                                                   if operation == "AGR_MAN" and part]
            for order in covered:
                charges.setdefault(order, []).append(call_id)
        keys = booked_keys(booked)
        for key in keys:
            if key in booking:
                problems.append("Procesados row %d books journal rows %d and %d" % (key, booking[key], call_id))
            booking[key] = call_id
        # A call settled from the machine's holdings knows only what it moved net: one that moved
        # nothing net may still have a line that gave back all it took.
        from_holdings = recovery == "holdings"
        if from_holdings and not (paid_in or paid_out):
            if movements and movements[0][1] in MACHINE_OPERATIONS.get(operation, set()) and \
                    movements[0][2] == movements[0][3]:
                movements.pop(0)
            continue
        if not (paid_in or paid_out):
            continue
        if not movements:
            problems.append("journal row %d (%s) moved money the ledger does not hold" % (call_id, operation))
            continue
        line, machine_operation, ledger_in, ledger_out = movements.pop(0)
        if from_holdings:
            same_money = ledger_in - ledger_out == paid_in - paid_out
        else:
            same_money = ledger_in == paid_in and ledger_out == paid_out
        if machine_operation not in MACHINE_OPERATIONS.get(operation, set()) or not same_money:
            problems.append("ledger line %r is not journal row %d (%s in=%s out=%s)" %
                            (line, call_id, operation, paid_in, paid_out))
            continue
        if not keys:
            problems.append("ledger line %r is booked by no row (journal row %d)" % (line, call_id))
            continue
        missing = [key for key in keys if key not in rows]
        if missing:
            problems.append("journal row %d books rows that do not exist: %s" % (call_id, missing))
            continue
        net = sum(rows[key][0] - rows[key][1] for key in keys)
        if net != ledger_in - ledger_out:
            problems.append("ledger line %r moved %d but rows %s book %d" % (line, ledger_in - ledger_out, keys, net))
    for line, _, _, _ in movements:
        problems.append("ledger line %r has no journal row" % line)
    for key, (cobrado, devuelto) in sorted(rows.items()):
        if (cobrado or devuelto) and key not in booking:
            problems.append("Procesados row %d books %d in, %d out that no machine call moved" % (key, cobrado, devuelto))
    for order, calls in sorted(charges.items()):
        if len(calls) > 1:
            problems.append("order %d charged by journal rows %s" % (order, calls))
    for order, count in charged_rows:
        problems.append("order %d moved to Procesados as charged %d times" % (order, count))
    ledger_total = sum(paid_in - paid_out for _, _, paid_in, paid_out in ledger_movements(ledger_path))
    booked_total = sum(cobrado - devuelto for cobrado, devuelto in rows.values())
    if ledger_total != booked_total:
        problems.append("the ledger moved %d in all, Procesados books %d" % (ledger_total, booked_total))
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    found = reconcile(sys.argv[1], sys.argv[2])
    for problem in found:
        print(problem)
    sys.exit(1 if found else 0)
