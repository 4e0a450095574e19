#!/usr/bin/env python3
"""Writes the seed corpora of Tessivane's fuzz targets: requests, scans, ini and language
files in each encoding the readers take, and grids for the CSV export.

usage: seeds.py <folder>   (one sub-folder per fuzz target)
"""
import os
import sys


def utf16(text, big_endian=False):
    return (b"\xfe\xff" if big_endian else b"\xff\xfe") + text.encode("utf-16-be" if big_endian else "utf-16-le")


SETTINGS = ("[MORVANTILE]\r\nIP=192.168.1.50\r\n[TESSIVANE]\r\nMODO=MANUAL\r\nREFRESCO=2.5\r\nCOLID2=1\r\n"
            "[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\n[CONECTOR]\r\nZEVivePort=16501\r\nQZConectorPath=C:\\conector\r\n"
            "[FILTROS]\r\nULTCIERRE=2025-01-30\r\n[settings]\r\norder_server_max_connections=64\r\n")

SEEDS = {
    "OrderRequest": [b"C|T0001|1250|A17|3|TPV1|V02|EFECTIVO", b"S|T0001", b"C|T2|12,00", b"C|Env\xedo \x80|-5|x|2.5",
                     b"C||99999999999", b"|"],
    "Barcode": [b"2000012345678" + bytes([2, 1, 8, 13, 1, 7, 1, 13]), b"1234" + bytes([100, 0, 3, 1, 4, 1, 0, 4]),
                "ticket\u00e9\u20ac99".encode() + bytes([100, 2, 1, 6, 1, 7, 9, 10])],
    "IniFile": [b"[fuzz]\r\nk=old\r\nother=x\r\n", b"\xef\xbb\xbf[Fuzz]\nother=\"quoted\"\n",
                b"\xef\xbb\xbf\xff\xfe\r\n[fuzz]\r\nother=1\r\n", utf16("[fuzz]\r\nother=env\u00edo\r\n"),
                utf16("[fuzz]\r\nother=\U0001F600\r\n", True),
                b"[fuzz]\r\nother=env\xedo\r\n[fuzz]\r\nk=second\r\n"],
    "SettingsFile": [SETTINGS.encode(), b"\xef\xbb\xbf" + SETTINGS.encode(), utf16(SETTINGS), utf16(SETTINGS, True),
                     b"[TESSIVANE]\r\nREFRESCO=\r\n", b"[settings]\r\norder_server_max_connections=5.5\r\n"],
    "LanguageTexts": [b"[GEN]\r\nFrmCaption=Morvantile \xc2\xae\r\n[COMMON]\r\nk= una/CRLF/dos \r\n",
                      b"[COMMON]\r\nk=Env\xedo\r\n", utf16("[COMMON]\r\nk=a/CRLF//CRLF/b\r\n", True)],
    "CsvExport": [bytes(range(256)), b"=SUM(A1);\"x\"\r\n\xe2\x82\xac-12,50 +1" * 3, b"\x02\x03;;;\n\n\r\r",
                  b"\x00\x22\xe2\xe2\x82\xac\x82\xac\x00\x2a" * 4],
}


def main(folder):
    for target, seeds in SEEDS.items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for number, seed in enumerate(seeds):
            with open(os.path.join(folder, target, "seed%d" % number), "wb") as out:
                out.write(seed)


if __name__ == "__main__":
    main(sys.argv[1])
