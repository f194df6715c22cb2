#!/usr/bin/env python3
"""What each part of the page costs, raw, with gzip -9 and with brotli -q 11: a measurement
for docs/PERFORMANCE.md, not a test.

    web_size.py BUILD_WEB_DIR

BUILD_WEB_DIR is build-web (scripts/web.sh first). The program is linked once more beside it,
with the functions' names kept (--profiling-funcs changes no code), into BUILD_WEB_DIR/size/.
Each function of that program's code section is counted to the library that defines it
(llvm-nm of each archive); the data section is split into the embedded files (the pictures and
the font's glyphs by their own bytes, the sounds as they are embedded, packed) and the rest,
which is the libraries' tables and strings. Each part is compressed on its own, so the parts' compressed sizes add up to a little
more than the whole's.
"""
import gzip
import re
import shlex
import subprocess
import sys
from pathlib import Path

SECTION_CODE, SECTION_DATA, SECTION_CUSTOM = 10, 11, 0


def brotli(data):
    return len(subprocess.run(["brotli", "-q", "11", "-c"], input=data, check=True,
                              capture_output=True).stdout)


def sizes(data):
    return len(data), len(gzip.compress(data, 9, mtime=0)), brotli(data)


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sections(wasm):
    at = 8
    while at < len(wasm):
        kind = wasm[at]
        size, at = leb(wasm, at + 1)
        yield kind, wasm[at:at + size]
        at += size


def function_names(payload):
    """The name section's function names, by function index."""
    length, at = leb(payload, 0)
    if payload[at:at + length] != b"name":
        return None
    at += length
    names = {}
    while at < len(payload):
        kind = payload[at]
        size, at = leb(payload, at + 1)
        end = at + size
        if kind == 1:
            count, at = leb(payload, at)
            for _ in range(count):
                index, at = leb(payload, at)
                length, at = leb(payload, at)
                names[index] = payload[at:at + length].decode("utf-8", "replace")
                at += length
        at = end
    return names


def imported_functions(wasm):
    for kind, payload in sections(wasm):
        if kind != 2:
            continue
        count, at = leb(payload, 0)
        functions = 0
        for _ in range(count):
            for _ in range(2):
                length, at = leb(payload, at)
                at += length
            kind = payload[at]
            at += 1
            if kind == 0:
                functions += 1
                _, at = leb(payload, at)
            elif kind == 1:
                at += 1
                flags, at = leb(payload, at)
                _, at = leb(payload, at)
                if flags & 1:
                    _, at = leb(payload, at)
            elif kind == 2:
                flags, at = leb(payload, at)
                _, at = leb(payload, at)
                if flags & 1:
                    _, at = leb(payload, at)
            elif kind == 3:
                at += 2
            elif kind == 4:
                at += 1
                _, at = leb(payload, at)
        return functions
    return 0


def bodies(payload):
    count, at = leb(payload, 0)
    for _ in range(count):
        size, start = leb(payload, at)
        yield payload[at:start + size]
        at = start + size


def link_with_names(build, out):
    """The page's program linked again, with the functions' names kept."""
    command = subprocess.run(["ninja", "-C", str(build), "-t", "commands", "kvondaci"], check=True,
                             capture_output=True, text=True).stdout.strip().splitlines()[-1]
    words = shlex.split(command.split("&&")[1])
    at = words.index("-o")
    words[at + 1] = str(out / "kvondaci.js")
    out.mkdir(exist_ok=True)
    subprocess.run(words[:at] + ["--profiling-funcs"] + words[at:], cwd=build, check=True)
    archives = [w if w.startswith("/") else str(build / w) for w in words if w.endswith(".a")]
    return out / "kvondaci.wasm", list(dict.fromkeys(archives))


def embedded_files(build):
    command = subprocess.run(["ninja", "-C", str(build), "-t", "commands",
                              "assets/libkvondaci_assets.a"], check=True, capture_output=True,
                             text=True).stdout
    line = next(l for l in command.splitlines() if "kvondaci-embed" in l and "embedded.h" in l)
    words = shlex.split(line)
    # A "wave:" sound is embedded packed: its bytes are taken from the generated source.
    source = Path(words[words.index(next(w for w in words if w.endswith("embedded.h"))) + 1])
    arrays = dict(re.findall(r"k_(\w+)\[\] = \{([^}]*)\}", source.read_text()))
    files = []
    for w in words:
        match = re.match(r"^(wave:)?(\w+)=(/.*)$", w)
        if match:
            path = Path(match[3])
            body = (bytes(int(v) for v in arrays[match[2]].split(",") if v.strip())
                    if match[1] else path.read_bytes())
            files.append((path.suffix, body))
    return files


PARTS = [  # archive name to the part it is counted to
    ("libSDL2.a", "SDL2"), ("libSDL2_mixer.a", "SDL2_mixer"), ("libSDL2_ttf.a", "SDL2_ttf + FreeType"),
    ("libfreetype.a", "SDL2_ttf + FreeType"), ("libjpeg.a", "libjpeg-turbo"), ("libz.a", "zlib"),
    ("libkvondaci_", "the game's code"),
]


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: web_size.py BUILD_WEB_DIR")
    build = Path(argv[1]).resolve()
    wasm_path, archives = link_with_names(build, build / "size")
    owner = {}
    for archive in archives:
        part = next((p for a, p in PARTS if Path(archive).name.startswith(a)), Path(archive).name)
        listing = subprocess.run(["llvm-nm", "--defined-only", "--demangle", "--format=just-symbols", archive],
                                 capture_output=True, text=True).stdout
        for name in listing.splitlines():
            owner.setdefault(name.strip(), part)
    wasm = wasm_path.read_bytes()
    names = {}
    for kind, payload in sections(wasm):
        if kind == SECTION_CUSTOM:
            names = function_names(payload) or names
    imports = imported_functions(wasm)
    code = {}
    data = b""
    for kind, payload in sections(wasm):
        if kind == SECTION_CODE:
            for index, body in enumerate(bodies(payload), imports):
                part = owner.get(names.get(index, ""), "the C and C++ runtime (libc, libc++, malloc)")
                code[part] = code.get(part, b"") + body
        elif kind == SECTION_DATA:
            data += payload
    rows = [(f"code: {part}", code[part]) for part in sorted(code)]
    rows.append(("code section, all of it", b"".join(code.values())))
    # wasm-opt leaves long runs of zeros out of the data segments: each file is taken out of the
    # data in the pieces between such runs.
    remaining = data
    kinds = {"pictures": (".jpg", ".bmp"), "sounds": (".wav",), "font": (".glyphs",), "icon": (".ico",)}
    for kind, suffixes in kinds.items():
        # Only the files the program holds (the page's program holds no window icon).
        files = [body for suffix, body in embedded_files(build)
                 if suffix in suffixes and any(piece in data for piece in re.split(rb"\0{8,}", body)
                                               if len(piece) >= 16)]
        what = "as embedded: packed" if kind == "sounds" else "the files' own bytes"
        rows.append((f"data: the {kind} ({what})", b"".join(files)))
        for body in files:
            for piece in re.split(rb"\0{8,}", body):
                if len(piece) >= 16:
                    remaining = remaining.replace(piece, b"", 1)
    rows.append(("data: the rest (the libraries' tables and strings)", remaining))
    rows.append(("data section, all of it", data))
    page = build / "web"
    rows.append(("kvondaci.js, the program's JS", (page / "kvondaci.js").read_bytes()))
    modules = sorted(p for p in page.glob("*.js") if p.name not in ("kvondaci.js",))
    rows.append(("the page's modules and sw.js", b"".join(p.read_bytes() for p in modules)))
    rows.append(("index.html and page.css", (page / "index.html").read_bytes() +
                 (page / "page.css").read_bytes()))
    print("| part | raw | gzip | brotli |\n|---|---:|---:|---:|")
    for name, body in rows:
        print("| {} | {:,} | {:,} | {:,} |".format(name, *sizes(body)))
    print("| **kvondaci.wasm as built** | {:,} | {:,} | {:,} |".format(
        *sizes((page / "kvondaci.wasm").read_bytes())))
    print("\n| file | raw | .gz | .br |\n|---|---:|---:|---:|")
    total = [0, 0, 0]
    for path in sorted(p for p in page.iterdir() if p.suffix not in (".gz", ".br")):
        row = [path.stat().st_size] + [
            Path(f"{path}{s}").stat().st_size if Path(f"{path}{s}").exists() else 0
            for s in (".gz", ".br")]
        total = [a + b for a, b in zip(total, row)]
        print("| {} | {:,} | {:,} | {:,} |".format(path.name, *row))
    print("| **all** | {:,} | {:,} | {:,} |".format(*total))


if __name__ == "__main__":
    main(sys.argv)
