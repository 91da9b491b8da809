#!/usr/bin/env python3
"""Writes the release zip so that the same inputs always give the same bytes.

usage: package_zip.py --output ZIP --time EPOCH ENTRY...
  ENTRY is NAME=PATH (stored as it is) or text:NAME=PATH (a UTF-8 text, written with a
  byte-order mark and CR LF line ends, as Notepad shows it right).

Entries are written sorted by name, each with the given time (UTC), MS-DOS attributes and
the same compression, so neither the build folder, the file system's order, the clock, the
time zone nor the umask reaches the zip.
"""
import argparse
import sys
import time
import zipfile

DOS_ARCHIVE = 0x20
DOS_DIRECTORY = 0x10


def windows_text(data, name):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        sys.exit(f"package_zip: {name} is not UTF-8 text: {e}")
    text = text.lstrip("\ufeff").replace("\r\n", "\n").replace("\r", "\n")
    return "\ufeff".encode("utf-8") + text.replace("\n", "\r\n").encode("utf-8")


def entry_info(name, date_time, attributes):
    info = zipfile.ZipInfo(name, date_time=date_time)
    info.create_system = 0  # MS-DOS: the attributes below are Windows file attributes
    info.external_attr = attributes
    info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
    return info


def main():
    parser = argparse.ArgumentParser(description="Write the release zip reproducibly.")
    parser.add_argument("--output", required=True)
    parser.add_argument("--time", required=True, type=int, help="seconds since 1970 (UTC)")
    parser.add_argument("entries", nargs="+")
    args = parser.parse_args()

    stamp = max(args.time, 315532800)  # a zip entry cannot hold a time before 1980
    date_time = time.gmtime(stamp)[:6]

    files = {}
    for entry in args.entries:
        text = entry.startswith("text:")
        if text:
            entry = entry[len("text:"):]
        name, sep, path = entry.partition("=")
        if not sep or not name or not path:
            sys.exit(f"package_zip: bad entry '{entry}', want NAME=PATH")
        if name in files:
            sys.exit(f"package_zip: {name} is given twice")
        with open(path, "rb") as f:
            data = f.read()
        files[name] = windows_text(data, name) if text else data

    folders = set()
    for name in files:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]) + "/")

    with zipfile.ZipFile(args.output, "w") as z:
        for name in sorted(folders | set(files)):
            if name in folders:
                z.writestr(entry_info(name, date_time, DOS_DIRECTORY), b"")
            else:
                z.writestr(entry_info(name, date_time, DOS_ARCHIVE), files[name],
                           compresslevel=9)


if __name__ == "__main__":
    main()
