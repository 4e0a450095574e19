#!/usr/bin/python3
"""Reads a zip archive with python's zipfile, for the zip writer's tests.

Usage: zip_report.py ARCHIVE [SOURCE_FOLDER]
Prints "testzip ok" (or the first bad member's name), then one tab-separated line per entry:
name, method, flags, create_system, create_version, extract_version, CRC (hex),
compressed size, size, date_time, external_attr (hex), central extra (hex), local extra
(hex), and "same" / "differs" when the member's bytes are compared with the file of its
base name in SOURCE_FOLDER ("-" without one). A file zipfile refuses prints "error ...".
"""

import os
import struct
import sys
import zipfile


def local_extra(path, info):
    with open(path, "rb") as archive:
        archive.seek(info.header_offset)
        header = archive.read(30)
        name_length, extra_length = struct.unpack("<HH", header[26:30])
        archive.seek(name_length, 1)
        return archive.read(extra_length)


def main():
    path = sys.argv[1]
    sources = sys.argv[2] if len(sys.argv) > 2 else None
    try:
        with zipfile.ZipFile(path) as archive:
            print("testzip", archive.testzip() or "ok")
            for info in archive.infolist():
                data = archive.read(info)
                same = "-"
                if sources:
                    with open(os.path.join(sources, os.path.basename(info.filename)), "rb") as source:
                        same = "same" if source.read() == data else "differs"
                print("\t".join([
                    info.filename, str(info.compress_type), str(info.flag_bits), str(info.create_system),
                    str(info.create_version), str(info.extract_version), "%08x" % info.CRC,
                    str(info.compress_size), str(info.file_size), "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time,
                    "%08x" % info.external_attr, info.extra.hex(), local_extra(path, info).hex(), same]))
    except (zipfile.BadZipFile, OSError, ValueError) as error:
        print("error", error)
    return 0


if __name__ == "__main__":
    sys.exit(main())
