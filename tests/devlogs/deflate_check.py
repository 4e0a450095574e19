#!/usr/bin/python3
"""Checks raw deflate streams against their sources, for the compressor's tests.

For every NAME.in in the folder there is NAME.deflate. zlib's raw inflate must give back
NAME.in exactly and end at the stream's last byte. Streams of sources up to 512 KB are also
walked by the small inflater below, which reports what the stream is made of. One line per
case:
  NAME ok blocks=<S|F|D per block, * after the final one> literals=N matches=N
       maxdist=N far3=N tokens=<first tokens: L or M<length>/<distance>>
or NAME FAIL <reason>.
"""

import os
import sys
import zlib

TRACE_LIMIT = 512 * 1024
LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131,
               163, 195, 227, 258]
LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0]
DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
             3073, 4097, 6145, 8193, 12289, 16385, 24577]
DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13]
ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]


class Bits:
    def __init__(self, data):
        self.data = data
        self.position = 0  # in bits

    def read(self, count):
        value = 0
        for i in range(count):
            byte = self.data[self.position >> 3]
            value |= ((byte >> (self.position & 7)) & 1) << i
            self.position += 1
        return value

    def align(self):
        self.position = (self.position + 7) & ~7


def decoder(lengths):
    """Canonical code lengths to a table {(length, code): symbol}."""
    counts = [0] * 16
    for length in lengths:
        if length:
            counts[length] += 1
    code = 0
    next_code = [0] * 16
    for bits in range(1, 16):
        code = (code + counts[bits - 1]) << 1
        next_code[bits] = code
    table = {}
    for symbol, length in enumerate(lengths):
        if length:
            table[(length, next_code[length])] = symbol
            next_code[length] += 1
    return table


def decode(bits, table):
    code = 0
    for length in range(1, 16):
        code = (code << 1) | bits.read(1)
        if (length, code) in table:
            return table[(length, code)]
    raise ValueError("bad code at bit %d" % bits.position)


FIXED_LITERALS = decoder([8] * 144 + [9] * 112 + [7] * 24 + [8] * 8)
FIXED_DISTANCES = decoder([5] * 32)


def dynamic_tables(bits):
    literal_count = bits.read(5) + 257
    distance_count = bits.read(5) + 1
    length_count = bits.read(4) + 4
    code_lengths = [0] * 19
    for rank in range(length_count):
        code_lengths[ORDER[rank]] = bits.read(3)
    lengths_table = decoder(code_lengths)
    lengths = []
    while len(lengths) < literal_count + distance_count:
        symbol = decode(bits, lengths_table)
        if symbol < 16:
            lengths.append(symbol)
        elif symbol == 16:
            lengths += [lengths[-1]] * (3 + bits.read(2))
        elif symbol == 17:
            lengths += [0] * (3 + bits.read(3))
        else:
            lengths += [0] * (11 + bits.read(7))
    return decoder(lengths[:literal_count]), decoder(lengths[literal_count:])


def walk(data):
    bits = Bits(data)
    out = bytearray()
    summary = {"blocks": "", "literals": 0, "matches": 0, "maxdist": 0, "far3": 0, "tokens": []}
    final = 0
    while not final:
        final = bits.read(1)
        kind = bits.read(2)
        summary["blocks"] += "SFD?"[kind] + ("*" if final else "")
        if kind == 0:
            bits.align()
            start = bits.position >> 3
            length = data[start] | data[start + 1] << 8
            complement = data[start + 2] | data[start + 3] << 8
            if length ^ complement != 0xFFFF:
                raise ValueError("stored length")
            out += data[start + 4:start + 4 + length]
            bits.position = (start + 4 + length) * 8
            continue
        if kind == 3:
            raise ValueError("block type 3")
        literals, distances = (FIXED_LITERALS, FIXED_DISTANCES) if kind == 1 else dynamic_tables(bits)
        while True:
            symbol = decode(bits, literals)
            if symbol < 256:
                out.append(symbol)
                summary["literals"] += 1
                if len(summary["tokens"]) < 6:
                    summary["tokens"].append("L")
                continue
            if symbol == 256:
                break
            index = symbol - 257
            length = LENGTH_BASE[index] + bits.read(LENGTH_EXTRA[index])
            code = decode(bits, distances)
            distance = DIST_BASE[code] + bits.read(DIST_EXTRA[code])
            for _ in range(length):
                out.append(out[-distance])
            summary["matches"] += 1
            summary["maxdist"] = max(summary["maxdist"], distance)
            if length == 3 and distance > 4096:
                summary["far3"] += 1
            if len(summary["tokens"]) < 6:
                summary["tokens"].append("M%d/%d" % (length, distance))
    if (bits.position + 7) >> 3 != len(data):
        raise ValueError("bytes after the final block")
    return bytes(out), summary


def check(folder, name):
    source = open(os.path.join(folder, name + ".in"), "rb").read()
    stream = open(os.path.join(folder, name + ".deflate"), "rb").read()
    inflater = zlib.decompressobj(-15)
    try:
        result = inflater.decompress(stream)
    except zlib.error as error:
        return "%s FAIL zlib: %s" % (name, error)
    if result != source:
        return "%s FAIL zlib gives %d bytes that differ from the %d of the source" % (name, len(result), len(source))
    if not inflater.eof or inflater.unused_data:
        return "%s FAIL the stream does not end at its last byte" % name
    if len(source) > TRACE_LIMIT:
        return "%s ok" % name
    try:
        walked, summary = walk(stream)
    except (ValueError, IndexError) as error:
        return "%s FAIL walk: %s" % (name, error)
    if walked != source:
        return "%s FAIL the walk differs from zlib" % name
    return "%s ok blocks=%s literals=%d matches=%d maxdist=%d far3=%d tokens=%s" % (
        name, summary["blocks"], summary["literals"], summary["matches"], summary["maxdist"], summary["far3"],
        ",".join(summary["tokens"]))


def main():
    folder = sys.argv[1]
    names = sorted(entry[:-3] for entry in os.listdir(folder) if entry.endswith(".in"))
    for name in names:
        print(check(folder, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
