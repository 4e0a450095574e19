#!/usr/bin/env python3
"""Writes the seed corpora of the device-log fuzz targets: small traces of each form and a
day log, built with struct.pack as the controller lays them out.

usage: seeds.py <folder>   (one sub-folder per fuzz target)
"""
import os
import struct
import sys


def record(kind, status, ticks, data, header=None):
    """A binary trace record: 11-byte header, or 12 with a ccTalk header byte."""
    fixed = struct.pack('<cBiiB', kind, status, 28800 + ticks // 1000, ticks, len(data))
    return fixed + (bytes([header]) if header is not None else b'') + bytes(data)


def cctalk_pairs(exchanges):
    out = b''
    for i, (command, reply) in enumerate(exchanges):
        out += record(b'C', 0, 1000 + 100 * i, command[1:], command[0])
        out += record(b'R', 6, 1010 + 100 * i, reply[1:], reply[0])
    return out


def stamp(ticks, rest):
    return '08:00:%02d-%d %s\n' % (ticks // 1000 % 60, ticks, rest)


def hex_tokens(data):
    return ' '.join('0x%02X' % b for b in data)


def cctalk_text(title, exchanges, decimal=False):
    tokens = (lambda d: ' '.join('[%d]' % b for b in d)) if decimal else hex_tokens
    out = ''
    for i, (command, reply) in enumerate(exchanges):
        out += title + '\n' + stamp(1000 + 100 * i, 'TX ' + tokens(command))
        out += stamp(1010 + 100 * i, 'RX #6 ' + tokens(reply))
    return out.encode()


ZLT_EXCHANGES = [
    ([241], [0] + list(b'ZLT-FW')),
    ([255, 79], [0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x11, 0x22, 0x33, 0x44]),
    ([255, 15, 1, 2], [0, 0, 200, ord('E'), ord('U'), ord('R')]),
    ([255, 16, 1, 1], [0, 0, 200]),
    ([255, 21, 1, 1], [0, 0, 10]),
    ([255, 8], [0, 2, 0x42, 0, 0x93, 5]),
    ([229], [0, 4, 0x20, 0x10, 0x75, 7]),
    ([255, 14, 1, 1], [0]),
    ([255, 9], [0, 1, 0x10, 1]),
    ([255, 7], [0, 3, 0]),
    ([255, 25], [0, 2, 0x0A, 0x65, 200, 0]),
    ([255, 56], [0, 0, 1, 0, 0]),
    ([255, 119], [0] + list(b'BUNDLE')),
    ([255, 16, 1, 3], [1]),
]

TAVORINO_EXCHANGES = [
    ([242], [0, 0x87, 0xD6, 0x12, 0x00]),
    ([241], [0] + list(b'V1.23')),
    ([184, 9], [0] + list(b'EU2K0A')),
    ([229], [0, 3, 3, 1, 0, 118, 7, 2]),
    ([229], [0, 250, 1, 1]),
]


def marked_text(marker, status):
    out = ''
    for i in range(3):
        out += marker + '\n' + stamp(1000 * i, 'TX ' + hex_tokens([0x7F, 0x80 + i, 1]))
        out += stamp(1000 * i + 40, 'RX Status=%s ' % status + hex_tokens([0xF0, i]))
    return out.encode()


def plain_pairs():
    out = b'R\x01'
    for i in range(3):
        out += record(b'C', 0, 1000 * i, [0x07]) + record(b'R', 3, 1000 * i + 20, [0xF0, 0xEE, i])
    return out + record(b'C', 0, 9000, [0x11])


def day_log_record(device, text):
    return struct.pack('<HB', len(text) + 1, device) + text


def day_log():
    out = day_log_record(0x00, b'08:00:00-1000 NODRIX V1.2\n')
    out += day_log_record(0x60, cctalk_pairs(ZLT_EXCHANGES[:3]))
    out += b'\x00\x00' + day_log_record(0x51, cctalk_pairs(TAVORINO_EXCHANGES[:2]))
    out += day_log_record(0x73, marked_text('SCR:', '5')[:200])
    out += struct.pack('<HB', 0x120, 0x60) + b'xyz\x03\x00\x60ok'
    out += day_log_record(0x92, b'UBA:\n') + day_log_record(0xA0, b'end')
    return out


def main():
    folder = sys.argv[1]
    seeds = {
        'ZLT': {'binary': cctalk_pairs(ZLT_EXCHANGES), 'text': cctalk_text('ZLT', ZLT_EXCHANGES)},
        'Tavorino': {'binary': cctalk_pairs(TAVORINO_EXCHANGES),
                     'text': cctalk_text('Bulk', TAVORINO_EXCHANGES, decimal=True)},
        'EBDS': {'binary': plain_pairs(), 'text': marked_text('SCR:', '5')},
        'ID003': {'binary': plain_pairs(), 'text': marked_text('UBA:', '6')},
        'DayLog': {'day': day_log()},
    }
    for target, files in seeds.items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, target, name), 'wb') as out:
                out.write(data)


if __name__ == '__main__':
    main()
