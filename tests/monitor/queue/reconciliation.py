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


def gives_all_back(movement, operation):
    _, machine_operation, paid_in, paid_out = movement
    return machine_operation in MACHINE_OPERATIONS.get(operation, set()) and paid_in == paid_out


def pair_calls(calls, movements):
    """Pairs the journal rows that moved money with the ledger's lines, in order: the pairs
    (row, line) and the problems. A row settled from the machine's holdings that moved nothing
    net may have had a line that gave back all it took, or none (the program died before the
    machine moved anything): both readings are tried and the one that leaves fewer problems kept."""
    pairs, problems = [], []
    next_line = 0
    for index, call in enumerate(calls):
        call_id, operation, paid_in, paid_out, from_holdings = call[0], call[1], call[6], call[7], call[9] == "holdings"
        if from_holdings and not (paid_in or paid_out):
            if next_line < len(movements) and gives_all_back(movements[next_line], operation):
                taken = pair_calls(calls[index + 1:], movements[next_line + 1:])
                untaken = pair_calls(calls[index + 1:], movements[next_line:])
                rest = taken if len(taken[1]) <= len(untaken[1]) else untaken
                return pairs + rest[0], problems + rest[1]
            continue
        if not (paid_in or paid_out):
            continue
        if next_line == len(movements):
            problems.append("journal row %d (%s) moved money the ledger does not hold" % (call_id, operation))
            continue
        line, machine_operation, ledger_in, ledger_out = movements[next_line]
        next_line += 1
        if from_holdings:
            same_money = ledger_in - ledger_out == paid_in - paid_out
        else:
            same_money = ledger_in == paid_in and ledger_out == paid_out
        if machine_operation not in MACHINE_OPERATIONS.get(operation, set()) or not same_money:
            problems.append("ledger line %r is not journal row %d (%s in=%s out=%s)" %
                            (line, call_id, operation, paid_in, paid_out))
            continue
        pairs.append((call, movements[next_line - 1]))
    problems += ["ledger line %r has no journal row" % line for line, _, _, _ in movements[next_line:]]
    return pairs, problems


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

    booking = {}  # Procesados key -> the journal row whose money it books
    charges = {}  # queue id -> the journal rows that charged it
    for call_id, operation, queue_id, reference, state, ok, _, _, booked, _ in journal:
        if state != "resolved":
            problems.append("journal row %d (%s) is not settled: %s" % (call_id, operation, state))
        if ok:
            covered = [queue_id] if queue_id else [int(part) for part in (reference or "").split(",")
                                                   if operation == "AGR_MAN" and part]
            for order in covered:
                charges.setdefault(order, []).append(call_id)
        for key in booked_keys(booked):
            if key in booking:
                problems.append("Procesados row %d books journal rows %d and %d" % (key, booking[key], call_id))
            booking[key] = call_id
    pairs, pairing_problems = pair_calls(journal, ledger_movements(ledger_path))
    problems += pairing_problems
    for call, (line, _, ledger_in, ledger_out) in pairs:
        call_id, keys = call[0], booked_keys(call[8])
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
