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


def ssp_setup_reply(values, protocol=7, unit=0x07, firmware=b'0404', multiplier=100):
    """An SSP setup reply: channel values (32-bit) and the real value multiplier (24-bit)."""
    n = len(values)
    reply = [unit] + list(firmware + b'EUR') + [0, 0, 1, n] + [v & 0xFF for v in values] + [2] * n
    reply = [0xF0] + reply + list(struct.pack('>I', multiplier)[1:]) + [protocol]
    reply += list(b'EUR') * n
    for value in values:
        reply += list(struct.pack('<I', value))
    return reply


NV11_EXCHANGES = [
    ([0x05], ssp_setup_reply([5, 10, 20, 50])),
    ([0x0C], [0xF0, 0x00, 0x12, 0xD6, 0x87]),
    ([0x0C, 0x01], [0xF0, 0x00, 0x00, 0x30, 0x39]),
    ([0x30, 0x05, 0x39], [0xF0, 0x29]),
    ([0x20], [0xF0] + list(b'NV11ST04.04')),
    ([0x21], [0xF0] + list(b'EUR01010')),
    ([0x4F], [0xF0, 0x00, 0x2C, 0x01, 0x00, 0x90, 0x01]),
    ([0x58], [0xF0, 0] + [10, 0, 0, 0] * 5),
    ([0x41], [0xF0, 3, 2, 2, 3]),
    ([0x07], [0xF0, 0xEE, 0x02, 0xDB, 0xEC, 0xEE, 0x05, 0xEB]),
    ([0x07], [0xF0, 0xDA, 0, 0, 0, 0, 0, 0xD2, 0, 0x02, 0, 0, 0, 0xE8]),
    ([0x07], [0xF0, 0xC9, 0, 0x02, 0, 0, 0, 0xCA, 0, 1, 0, 0, 0, 0xDD, 0, 1, 0, 0, 0, 0, 0xE8]),
    ([0x07], [0xF0, 0xC3, 0xD5, 0, 3, 0, 0, 0, 0xE3, 0xE4, 0xE6, 0x04, 0xE9, 0xF1, 0x83, 1, 0xE2, 2]),
    ([0x5C], [0xF5, 0x04]),
    ([0x17], [0xF0, 0x06]),
    ([0x02], [0xF0]),
    ([0x07], [0xF2]),
]


def records_text(title, status_mark, exchanges, good, bad_every=7):
    """The text form of a trace: per exchange a title line, the command line, the reply line
    with its status after the status mark; every `bad_every`-th reply did not arrive."""
    out = ''
    for i, (command, reply) in enumerate(exchanges):
        status = 0 if i % bad_every == bad_every - 1 else good
        out += title + '\n' + stamp(1000 + 100 * i, 'TX ' + hex_tokens(command))
        out += stamp(1030 + 100 * i, 'RX %s%d ' % (status_mark, status) + hex_tokens(reply))
    return out.encode()


def le16(value):
    return list(struct.pack('<H', value))


def le32(value):
    return list(struct.pack('<i', value))


def coin(cents, currency=b'EUR'):
    """A denomination as SSP data carry it: a 32-bit value in cents, then the currency."""
    return le32(cents) + list(currency)


def levels(entries):
    reply = [0xF0, len(entries)]
    for level, cents in entries:
        reply += le16(level) + coin(cents)
    return reply


HOPPER_EXCHANGES = [
    ([0x05], [0xF0, 0x03] + list(b'0150EUR')),
    ([0x0C], [0xF0, 0x00, 0x01, 0xE2, 0x40]),
    ([0x30, 0x05, 0x39], [0xF0, 0x27]),
    ([0x20], [0xF0] + list(b'SH4.10')),
    ([0x21], [0xF0] + list(b'EUR12345')),
    ([0x4F], [0xF0, 0x00, 0x2C, 0x01]),
    ([0x58], [0xF0] + le32(10000)),
    ([0x6B], [0xF0, 97]),
    ([0x30, 0x05, 0x13], [0xF0, 2, 25]),
    ([0x30, 0x05, 0x13], [0xF0, 3, 6]),
    ([0x22], levels([(10, 200), (20, 100), (0, 50)])),
    ([0x07], [0xF0, 0xDF] + coin(100) + [0xDF] + coin(50)),
    ([0x34] + le16(5) + coin(200), [0xF0]),
    ([0x33] + coin(300), [0xF0]),
    ([0x07], [0xF0, 0xDA, 1] + coin(300) + [0xD9, 1] + coin(100)),
    ([0x07], [0xF0, 0xD2, 1] + coin(300) + [0xF1, 0xD2, 1] + coin(100) + [0x83, 4]),
    ([0x07], [0xF0, 0xD5, 1] + coin(100) + [0xDC, 1] + le32(50) + le32(100) + list(b'EUR') + [0xE6, 1] + coin(20)),
    ([0x44], [0xF0]),
    ([0x53], [0xF0, 1] + le16(2) + coin(100) + le32(4)),
    ([0x07], [0xF0, 0xDE, 1] + coin(40000) + [0xB4, 1] + coin(1000) + [0xD8, 1] + coin(200)),
    ([0x35] + coin(200), [0xF0] + le16(13)),
    ([0x07], [0xF2]),
    ([0x07], [0xFA]),
]


def payout_setup_reply(euros):
    """A Smart Payout setup reply: channel values in euros, real value multiplier 100."""
    return ssp_setup_reply(euros, unit=0x06, firmware=b'0430')


NOTE_READ = [0xEF] + [0] * 7

PAYOUT_EXCHANGES = [
    ([0x07], [0xF0, 0xEE, 0x02, 0xDB]),
    ([0x0C], [0xF0, 0x00, 0x00, 0x30, 0x39]),
    ([0x0C, 0x01], [0xF0, 0x00, 0x00, 0x01, 0xC8]),
    ([0x0C, 0x03], [0xF0, 0x00, 0x00, 0x00, 0x4D]),
    ([0x30, 0x05, 0x39], [0xF0, 0x28]),
    ([0x30, 0x05, 0x16], [0xF0] + list(b'EUR01611')),
    ([0x4F], [0xF0, 0x00, 0x2C, 0x01, 0x00, 0x90, 0x01]),
    ([0x58], [0xF0, 0] + le32(100) + le32(200) + le32(300) + le32(400) + le32(500)),
    ([0x05], payout_setup_reply([5, 10, 20, 50])),
    ([0x22], levels([(10, 500), (5, 1000), (0, 2000)])),
    ([0x17], [0xF0, 0x06]),
    ([0x07], [0xF0] + NOTE_READ + [0xEC]),
    ([0x07], [0xF0] + NOTE_READ + [0xEE, 0x02, 0xEB]),
    ([0x07], [0xF0] + NOTE_READ + [0xEE, 0x01, 0xDB]),
    ([0x33] + coin(1000), [0xF0]),
    ([0x07], [0xF0, 0xDA, 1] + coin(500) + [0xCE] + coin(500)),
    ([0x07], [0xF0, 0xDA, 1] + coin(500)),
    ([0x07], [0xF0, 0xD2, 2] + coin(500) + coin(500)),
    ([0x35] + coin(500), [0xF0] + le16(10)),
    ([0x07], [0xF0, 0xE3, 0xE3, 0xE4, 0xC9] + coin(2000) + [0xC9] + coin(0) + [0xD9, 2, 0, 0] + le32(100)),
    ([0x07], [0xF0, 0xD5, 1] + coin(500) + [0xDC] + le32(300) + [0] * 8 + [0xF1, 0xE1, 3, 0xE6, 24]),
    ([0x07], [0xF0, 0xB1, 0] + le32(700) + [0] * 4 + [0xB4, 0, 0xE2, 4]),
    ([0x5C], [0xF0]),
    ([0x6C, 0x04], [0xF0, 0x00, 0x05]),
    ([0x07], [0xF2]),
]


LARGEST_32 = 0x7FFFFFFF
LARGEST_24 = 0xFFFFFF


def fullest_levels():
    """As many level entries as a record holds, each of the largest level and of a value of its
    own near the largest 32-bit one (levels replies, and coins sent to a cash box)."""
    reply = [0xF0, 28]
    for i in range(28):
        reply += le16(0xFFFF) + coin(LARGEST_32 - i)
    return reply


def fullest_events(event):
    """A poll reply holding the event as many times as a record holds."""
    return [0xF0] + event * (254 // len(event))


# Values and counts at their limits, repeated up to the fuzzers' input size: the largest channel
# values and multiplier (some past a 32-bit amount), full levels, and poll replies full of
# credits, stored notes and payouts of the largest values.
NV11_EXTREMES = [
    ([0x05], ssp_setup_reply([0xFFFFFFFF, 129, 128, 1], multiplier=LARGEST_24)),
    ([0x41], [0xF0, 253] + [1, 2, 3, 4] * 63 + [1]),
    ([0x58], [0xF0, 0] + [0xFF] * 20),
    ([0x07], fullest_events([0xEE, 1, 0xDB])),
    ([0x07], fullest_events([0xEE, 2, 0xEB])),
    ([0x07], [0xF0] + [0xD2, 0, 1, 0, 0, 0] * 42 + [0xE8]),
    ([0x07], [0xF0] + [0xB4] * 253 + [0xE8]),
]

HOPPER_EXTREMES = [
    ([0x22], fullest_levels()),
    ([0x53], fullest_levels()),
    ([0x53], [0xF0, 1] + le16(0xFFFF) + coin(LARGEST_32) + le32(LARGEST_32)),
    ([0x34] + le16(0xFFFF) + coin(LARGEST_32), [0xF0]),
    ([0x35] + coin(LARGEST_32), [0xF0] + le16(0xFFFF)),
    ([0x33] + coin(LARGEST_32), [0xF0]),
    ([0x07], fullest_events([0xDF] + coin(LARGEST_32))),
    ([0x07], fullest_events([0xD2, 1] + coin(LARGEST_32))),
    ([0x07], fullest_events([0xDC, 1] + le32(-LARGEST_32 - 1) + le32(LARGEST_32) + list(b'EUR'))),
    ([0x58], [0xF0] + [0xFF] * 4),
]

PAYOUT_EXTREMES = [
    ([0x05], ssp_setup_reply([0xFFFFFFFF, 129, 128, 1], unit=0x06, firmware=b'0430', multiplier=LARGEST_24)),
    ([0x22], fullest_levels()),
    ([0x35] + coin(LARGEST_32), [0xF0] + le16(0xFFFF)),
    ([0x58], [0xF0, 0] + [0xFF] * 20),
    ([0x07], fullest_events([0xEE, 3, 0xDB])),
    ([0x07], fullest_events([0xEE, 1, 0xEB])),
    ([0x07], [0xF0, 0xD2, 35] + coin(LARGEST_32) * 35),
    ([0x07], fullest_events([0xD9, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F])),
    ([0x07], fullest_events([0xC9] + coin(LARGEST_32))),
    ([0x07], [0xF0] + [0xB4, 0] * 126),
]


def at_limits(exchanges, good, size=65536):
    """The exchanges' binary records, repeated while they fit in `size` bytes."""
    once = plain_records(exchanges, good, bad_every=len(exchanges) + 1)
    return once * (size // len(once))


def plain_records(exchanges, good, bad_every=7):
    """Binary records of command and reply pairs; every `bad_every`-th reply did not arrive."""
    out = b''
    for i, (command, reply) in enumerate(exchanges):
        out += record(b'C', 0, 1000 + 100 * i, command)
        out += record(b'R', 0 if i % bad_every == bad_every - 1 else good, 1030 + 100 * i, reply)
    return out


def note_descriptor(currency, base, sign, exponent):
    return list(currency) + list(b'%03d' % base) + [ord(sign)] + list(b'%02d' % exponent)


def scr_status(data0, recycler, flags, note, toggle=1):
    return [0x38 | toggle, 0x17, data0, 0, 0, 0, 0, 0, recycler, flags, 0] + note


def usage_reply(counters):
    reply = [0x30] + [0] * 48
    for counter in counters:
        reply += [counter >> shift & 0xF for shift in range(28, -1, -4)]
    return reply


TEN = note_descriptor(b'EUR', 1, '+', 1)
FIVE = note_descriptor(b'EUR', 5, '+', 0)

SCR_EXCHANGES = [
    ([0x30, 0, 0, 0x04], [0x30] + list(b'SCR Advance') + [0]),
    ([0x31, 0, 0, 0x05], [0x30] + list(b'12345678') + [0]),
    ([0x30, 0, 0, 0x07], [0x30] + list(b'286101040')),
    ([0x31, 0, 0, 0x09], [0x30] + list(b'286102002') + [0]),
    ([0x30, 0, 0, 0x0A], usage_reply([1, 2, 3, 16])),
    ([0x38, 0x02], [0x38]),
    ([0x39, 0x13, 0x7F, 0x10, 0, 1], [0x39, 0x13] + [0] * 8 + [10, 0, 1] + FIVE),
    ([0x38, 0x13, 0x7F, 0x10, 0, 3], [0x39, 0x13] + [0] * 8 + [5, 0, 4] + TEN),
    ([0x10, 0x7F, 0x10, 0], [0x11, 0x01, 0x06, 0x41, 0, 0, 0x12]),
    ([0x11, 0x7F, 0x10, 0], [0x10, 0x01, 0x08, 0x04, 0, 0, 0x12]),
    ([0x38, 0x17], scr_status(0x04, 0, 0, TEN)),
    ([0x39, 0x15], scr_status(0x10, 0x08, 0, TEN, 0)),
    ([0x38, 0x17], scr_status(0x10, 0, 0, [0] * 9)),
    ([0x39, 0x17], scr_status(0, 0, 0x09, FIVE)),
    ([0x38, 0x1A], [0x38, 0x1A] + [0] * 7 + [1, 0, 0, 0, 0, 3]),
    ([0x10, 0x7F, 0x10, 0], [0x11, 0x01, 0x00, 0x00, 0, 0, 0x12]),
]


def uba_recycler(code, data):
    return ([0xF0, 0x20, code], [0xF0, 0x20, code] + data)


UBA_EXCHANGES = [
    ([0x11], [0x13, 0x64]),
    ([0x11], [0x15]),
    ([0x88], [0x88] + list(b'UBA-10-SS V1.23')),
    ([0x91], [0x91] + list(b'BOOT V2.01')),
    uba_recycler(0x93, list(b'RC-1.0')),
    uba_recycler(0xA0, [120, 0, 0, 80, 0, 0, 5, 0, 0]),
    ([0x8A], [0x8A, 0x61, 0xE0, 5, 0, 0x62, 0xE0, 1, 1, 0x63, 0xE0, 2, 1, 0x64, 0xE0, 5, 1,
              0x65, 0x12, 1, 2, 0x71, 0xE0, 5, 0, 0x66, 0xE0, 0, 0, 0x67, 0xE0, 255, 255]),
    uba_recycler(0x90, [0x02, 0, 0x04, 0, 0x02, 0, 0x08]),
    uba_recycler(0xA2, [10, 0, 5, 0, 20, 0, 3]),
    ([0x11], [0x13, 0x63]),
    ([0x11], [0x15]),
    ([0x11], [0x16, 0x02]),
    ([0x11], [0x16, 0x00]),
    ([0x11], [0x45]),
    ([0x11], [0x45]),
    ([0x11], [0x4B]),
    ([0xF0, 0x20, 0x4A, 0x01, 0x04], [0x4A]),
    ([0x11], [0x23]),
    ([0x11], [0x22, 0x01]),
    uba_recycler(0xA2, [9, 0, 6, 0, 18, 0, 2]),
]


def controller_log():
    lines = [
        'NODRIX V1.2', 'DATE 03/06/2024', 'SN:QZ123456', 'MI:4711', 'TOTAL CYCLES COINS: 12',
        'TOTAL NOTE CYCLES: 10 20 30 40', 'SMART HOPPER CYCLES: X 55', 'CMD RECEIVED: C_PAY 0|1500|0#',
        'CMD RECEIVED: C_TOTALIZE 0|2 000|1#', 'CMD RECEIVED: C_PAYSPECIFIC 0|500,1000|2,1|0#',
        'CMD RESPONSE: C_PAY|0|E12|NOTE JAM#', 'CMD RESPONSE: C_GETNETWORK|1|a|b|c|d|e|f|g|h|i|j|k|2.70.3#',
        'RESPONSE 0|0|E40|BAD COIN#', 'USB RESET', 'CASHBOX 1', 'RAISEEVENT WARNING (12-LOW COINS)',
        'RAISEEVENT DISABLED (50,INTERNAL)', 'RAISEEVENT STATECHANGE A B 7 C D 1', 'RAISEEVENT DISABLED (0,OK)',
        'RAISEEVENT VALUEIN 1000', 'VELDRAS 4.1', 'CMD RECEIVED: 12 C_CHARGE 100|0',
        'RAISEEVENT ERROR (12-NOTE JAM)', 'RAISEEVENT STATECHANGE 7', 'RAISEEVENT DISABLED', 'MORVANTILE FW 2.3',
    ]
    text = ''.join(stamp(1000 + 250 * i, line).replace('\n', '\r\n') for i, line in enumerate(lines))
    return b'\xef\xbb\xbf' + text.encode() + b'=SN:77'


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


def trace_seeds(exchanges, title, status_mark, good):
    """Both forms of a trace of the exchanges."""
    return {'binary': plain_records(exchanges, good), 'text': records_text(title, status_mark, exchanges, good)}


def main():
    folder = sys.argv[1]
    seeds = {
        'ZLT': {'binary': cctalk_pairs(ZLT_EXCHANGES), 'text': cctalk_text('ZLT', ZLT_EXCHANGES)},
        'Tavorino': {'binary': cctalk_pairs(TAVORINO_EXCHANGES),
                     'text': cctalk_text('Bulk', TAVORINO_EXCHANGES, decimal=True)},
        'NV11': dict(trace_seeds(NV11_EXCHANGES, 'NV11 poll', 'Status=', 3), limits=at_limits(NV11_EXTREMES, 3)),
        'SmartHopper': dict(trace_seeds(HOPPER_EXCHANGES, 'NV11 poll', 'Status=', 3),
                            limits=at_limits(HOPPER_EXTREMES, 3)),
        'SmartPayout': dict(trace_seeds(PAYOUT_EXCHANGES, 'NV11 poll', 'Status=', 3),
                            limits=at_limits(PAYOUT_EXTREMES, 3)),
        'SCR': dict(trace_seeds(SCR_EXCHANGES, 'SCR:', '=', 5), pairs=plain_pairs(), groups=marked_text('SCR:', '5')),
        'UBA': dict(trace_seeds(UBA_EXCHANGES, 'UBA:', '=', 6), pairs=plain_pairs(), groups=marked_text('UBA:', '6')),
        'DOLM': {'log': controller_log()},
        'DayLog': {'day': day_log()},
        # The first byte steers the deflate target: copies of the rest, read pieces, buffer size.
        'Deflate': {'log': b'\x05' + controller_log(), 'day': b'\x5f' + day_log(),
                    'trace': b'\xc3' + cctalk_pairs(ZLT_EXCHANGES)},
    }
    for target, files in seeds.items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, target, name), 'wb') as out:
                out.write(data)


if __name__ == '__main__':
    main()
