#!/usr/bin/env python3
"""Checks the release zip as a user receives it, without unpacking it anywhere.

usage: package_test.py --zip ZIP --version X.Y.Z --samples DIR --rc-en RC --rc-ja RC
                       --objdump OBJDUMP [--debug-dir DIR] --forbid PATH...

- the zip's name carries the version; the entries are exactly the module, the check, the three
  texts and the sample files, sorted, with one time and fixed MS-DOS attributes;
- the samples are the project's sample files byte for byte;
- the texts are UTF-8 with a byte-order mark and CR LF line ends only; README.txt and
  README-ja.txt open with the version, CHANGES.txt's top entry is the version, and each README
  names every label of the setup dialog in its own language as the resources spell it;
- the two binaries carry no debug sections, a PE time stamp of zero and none of the given
  build paths; with --debug-dir, each links its debug file there by name and checksum, and
  that file has debug information and a zero time stamp too.
Prints every fault found and exits 1 if there was one.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile
import zlib

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text)


def windows_text(data, name):
    """Decodes a text as Notepad must show it right; reports every way it is not so."""
    if not data.startswith(b"\xef\xbb\xbf"):
        fault(f"{name} does not start with the UTF-8 byte-order mark")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        fault(f"{name} is not UTF-8: {e}")
        return ""
    text = text.lstrip("\ufeff")
    bare_lf = len(re.findall(r"(?<!\r)\n", text))
    bare_cr = len(re.findall(r"\r(?!\n)", text))
    if bare_lf or bare_cr:
        fault(f"{name} has {bare_lf} LF and {bare_cr} CR line ends without their partner")
    if not text.endswith("\r\n"):
        fault(f"{name} does not end with CR LF")
    return text.replace("\r\n", "\n")


def dialog_labels(rc_path):
    """The non-empty texts of the dialog's controls, as the resource script spells them."""
    with open(rc_path, encoding="utf-8") as f:
        rc = f.read()
    labels = re.findall(r'^\s*CONTROL\s+"([^"]+)"', rc, re.M)
    if len(labels) < 5:
        fault(f"found only {len(labels)} control labels in {rc_path}")
    return labels


def top_entry(changes):
    for line in changes.split("\n"):
        # "1.2.3 (2027-01-02)": the version and the day it was released.
        m = re.fullmatch(r"(\d+\.\d+\.\d+)( \(\d{4}-\d{2}-\d{2}\))?", line.strip())
        if m:
            return m.group(1)
    return None


def pe_header(name, data):
    """Offset of the COFF header, after checking the PE signature; None if not a PE file."""
    pe = int.from_bytes(data[0x3C:0x40], "little")
    if data[pe:pe + 4] != b"PE\0\0":
        fault(f"{name} is not a PE file")
        return None
    return pe + 4


def pe_section(data, coff, wanted):
    count = int.from_bytes(data[coff + 2:coff + 4], "little")
    optional = int.from_bytes(data[coff + 16:coff + 18], "little")
    table = coff + 20 + optional
    symbols = int.from_bytes(data[coff + 8:coff + 12], "little")
    strings = symbols + 18 * int.from_bytes(data[coff + 12:coff + 16], "little")
    for i in range(count):
        entry = data[table + 40 * i:table + 40 * (i + 1)]
        section = entry[:8].rstrip(b"\0")
        if section.startswith(b"/"):  # a long name: its offset in the COFF string table
            at = strings + int(section[1:])
            section = data[at:data.index(b"\0", at)]
        if section == wanted:
            size = int.from_bytes(entry[8:12], "little")
            raw = int.from_bytes(entry[20:24], "little")
            return data[raw:raw + size]
    return None


def check_stamp(name, data):
    # The COFF header's time stamp: zero, so neither the clock nor the build's environment
    # reaches the file.
    coff = pe_header(name, data)
    if coff is None:
        return None
    stamp = int.from_bytes(data[coff + 4:coff + 8], "little")
    if stamp != 0:
        fault(f"{name} carries the PE time stamp {stamp:#x}, want 0")
    return coff


def check_debug_link(name, data, debug_dir):
    """The shipped file names its debug file, which lies in debug_dir with the checksum given."""
    coff = pe_header(name, data)
    link = pe_section(data, coff, b".gnu_debuglink") if coff is not None else None
    if link is None:
        fault(f"{name} has no link to a debug file")
        return
    target = link[:link.index(b"\0")].decode()
    crc = int.from_bytes(link[(len(target) + 4) & ~3:][:4], "little")
    path = os.path.join(debug_dir, target)
    if target != name + ".debug" or not os.path.isfile(path):
        fault(f"{name} links the debug file {target}, not found in {debug_dir}")
        return
    with open(path, "rb") as f:
        debug = f.read()
    if zlib.crc32(debug) != crc:
        fault(f"{name} links {target} with checksum {crc:#x}, the file has {zlib.crc32(debug):#x}")
    check_stamp(target, debug)
    out = subprocess.run(["strings", "-a", path], capture_output=True, text=True).stdout
    if ".cpp" not in out:
        fault(f"{target} names no source file: no debug information in it")


def check_binary(name, data, objdump, forbidden):
    with tempfile.NamedTemporaryFile(suffix="-" + name, delete=False) as f:
        f.write(data)
        path = f.name
    try:
        out = subprocess.run([objdump, "-h", path], capture_output=True, text=True)
        if out.returncode != 0:
            fault(f"objdump cannot read {name}: {out.stderr.strip()}")
        debug = sorted(set(re.findall(r"\s(\.debug\w*|\.stab\w*)\s", out.stdout)))
        if debug:
            fault(f"{name} carries debug sections: {' '.join(debug)}")
    finally:
        os.unlink(path)
    check_stamp(name, data)
    for p in forbidden:
        for form in {p, p.replace("/", "\\")}:
            if form.encode() in data:
                fault(f"{name} holds the build path {form}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zip", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--samples", required=True)
    ap.add_argument("--rc-en", required=True)
    ap.add_argument("--rc-ja", required=True)
    ap.add_argument("--objdump", required=True)
    ap.add_argument("--debug-dir", help="where the shipped files' debug files lie")
    ap.add_argument("--forbid", nargs="*", default=[])
    a = ap.parse_args()

    want_name = f"x7r_ghost-{a.version}-win32.zip"
    if os.path.basename(a.zip) != want_name:
        fault(f"the zip is named {os.path.basename(a.zip)}, want {want_name}")

    samples = sorted(n for n in os.listdir(a.samples) if n.endswith(".csv"))
    if not samples:
        fault(f"no sample files in {a.samples}")
    want = sorted(["CHANGES.txt", "README-ja.txt", "README.txt", "samples/",
                   "x7r_ghost.x7r", "x7r_ghost_check.exe"] + ["samples/" + n for n in samples])

    with zipfile.ZipFile(a.zip) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        print("zip entries:\n  " + "\n  ".join(f"{i.file_size:9d}  {i.filename}" for i in infos))
        if names != want:
            fault(f"entries are {names}, want {want}")
        times = {i.date_time for i in infos}
        if len(times) != 1:
            fault(f"the entries carry {len(times)} different times: {sorted(times)}")
        for i in infos:
            folder = i.filename.endswith("/")
            if i.create_system != 0:
                fault(f"{i.filename} is made by system {i.create_system}, want 0 (MS-DOS)")
            if i.external_attr != (0x10 if folder else 0x20):
                fault(f"{i.filename} has attributes {i.external_attr:#x}")
        files = {n: z.read(n) for n in names if not n.endswith("/")}

    for n in samples:
        with open(os.path.join(a.samples, n), "rb") as f:
            if files.get("samples/" + n) != f.read():
                fault(f"samples/{n} differs from the project's sample file")

    texts = {n: windows_text(files.get(n, b""), n)
             for n in ("README.txt", "README-ja.txt", "CHANGES.txt")}
    for n in ("README.txt", "README-ja.txt"):
        first = texts[n].split("\n", 1)[0]
        if first != f"x7r_ghost {a.version}":
            fault(f"{n} opens with '{first}', want 'x7r_ghost {a.version}'")
    if top_entry(texts["CHANGES.txt"]) != a.version:
        fault(f"CHANGES.txt's top entry is {top_entry(texts['CHANGES.txt'])}, want {a.version}")

    for n, rc in (("README.txt", a.rc_en), ("README-ja.txt", a.rc_ja)):
        missing = [l for l in dialog_labels(rc) if l.rstrip(":") not in texts[n]]
        if missing:
            fault(f"{n} does not name the dialog's labels {missing}")
    if re.search(r"[\u3040-\u30ff]", texts["README.txt"]):
        fault("README.txt holds Japanese text")
    if len(re.findall(r"(です|ます)。", texts["README-ja.txt"])) < 20:
        fault("README-ja.txt is not written in the polite form")

    forbidden = [p.rstrip("/") for p in a.forbid if p]
    for n in ("x7r_ghost.x7r", "x7r_ghost_check.exe"):
        if n in files:
            check_binary(n, files[n], a.objdump, forbidden)
            if a.debug_dir:
                check_debug_link(n, files[n], a.debug_dir)

    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
