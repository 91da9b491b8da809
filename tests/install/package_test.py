#!/usr/bin/env python3
"""Checks the release zip as a user receives it, without unpacking it anywhere.

usage: package_test.py --zip ZIP --version X.Y.Z --samples DIR --rc-en RC --rc-ja RC
                       --objdump OBJDUMP --forbid PATH...

- the zip's name carries the version; the entries are exactly the module, the check, the three
  texts and the sample files, sorted, with one time and fixed MS-DOS attributes;
- the samples are the project's sample files byte for byte;
- the texts are UTF-8 with a byte-order mark and CR LF line ends only; README.txt and
  README-ja.txt open with the version, CHANGES.txt's top entry is the version, and each README
  names every label of the setup dialog in its own language as the resources spell it;
- the two binaries carry no debug sections, a PE time stamp of zero and none of the given
  build paths.
Prints every fault found and exits 1 if there was one.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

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
        if re.fullmatch(r"\d+\.\d+\.\d+", line.strip()):
            return line.strip()
    return None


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
    # The COFF header's time stamp: zero, so neither the clock nor the build's environment
    # reaches the file.
    pe = int.from_bytes(data[0x3C:0x40], "little")
    if data[pe:pe + 4] != b"PE\0\0":
        fault(f"{name} is not a PE file")
    else:
        stamp = int.from_bytes(data[pe + 8:pe + 12], "little")
        if stamp != 0:
            fault(f"{name} carries the PE time stamp {stamp:#x}, want 0")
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

    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
