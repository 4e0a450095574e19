"""The simulated machine's stock file, read and changed by hand while no program runs it."""

from pathlib import Path


def stock_levels(stock):
    """What the machine holds by denomination: {value: (pieces as change, pieces in the cash box)}."""
    levels = {}
    for line in Path(stock).read_text().splitlines():
        fields = line.split()
        if fields and not line.startswith("#"):
            levels[int(fields[0])] = (int(fields[1]), int(fields[2]))
    return levels


def stock_value(stock):
    """The value the machine holds, change and cash box."""
    return sum(value * (change + cash_box) for value, (change, cash_box) in stock_levels(stock).items())


def move_out_of_band(stock, value, pieces, cash_box=False):
    """Adds `pieces` of the denomination `value` to the machine's change, or its cash box (takes
    them out when negative), as a technician's refill or take-out does: no call moves them and the
    ledger never hears of them. The stock's other lines, its copy of the ledger's last line among
    them, stay as they are; the file is replaced in one piece."""
    path = Path(stock)
    lines = path.read_text().splitlines()
    place = 2 if cash_box else 1
    for index, line in enumerate(lines):
        fields = line.split()
        if fields and not line.startswith("#") and int(fields[0]) == value:
            fields[place] = str(int(fields[place]) + pieces)
            assert int(fields[place]) >= 0, "the machine holds too few pieces of %d to take %d out" % (value, -pieces)
            lines[index] = " ".join(fields)
            break
    else:
        raise AssertionError("the machine has no denomination %d" % value)
    temporary = path.with_suffix(".new")
    temporary.write_text("\n".join(lines) + "\n")
    temporary.replace(path)
