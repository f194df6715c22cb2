#!/usr/bin/env python3
"""The last step of the page's build: the service worker for exactly the files in the page's
folder, and the same folder as a zip for static game hosts.

    publish.py TEMPLATE WEB_DIR [ZIP]

TEMPLATE is web/sw.js; WEB_DIR/sw.js is written from it with every file of WEB_DIR (but sw.js)
and its SHA-256, and a build name derived from them all, so that any change of any file gives a
new service worker and a new cache; sw.js.gz and sw.js.br beside it, as for every other file.
ZIP, when given, gets every file of WEB_DIR that a browser loads (not the .gz and .br copies,
which only servers that serve precompressed files use, and static game hosts do not), index.html
at its root, with fixed dates and modes: the same folder gives the same bytes.
"""
import fnmatch
import hashlib
import json
import subprocess
import sys
import zipfile
from pathlib import Path

WORKER = "sw.js"
# Precompressed copies beside a file: servers hand them out for the file's own address, so a
# browser never asks for them by name and the cache does not hold them twice.
PRECOMPRESSED = (".gz", ".br")
# Pictures that no start of the page loads: the store screenshots the manifest names and the link
# preview, fetched only by an install dialog or a link scraper. The worker leaves them to the
# network.
UNCACHED = ("screenshot-*.png", "link-preview.png")
# The same tools and settings as the build's other precompressed files (cmake/web.cmake).
COMPRESSORS = {".gz": ["gzip", "-9", "-n", "-c"], ".br": ["brotli", "-q", "11", "-c"]}
# 1980-01-01, the earliest date a zip can hold: no build time in the archive.
ZIP_DATE = (1980, 1, 1, 0, 0, 0)
ZIP_MODE = 0o100644 << 16
ZIP_LEVEL = 9
BUILD_MARK = '"@BUILD@"'
FILES_MARK = "{/* @FILES@ */}"


def page_files(web_dir):
    return sorted(p.relative_to(web_dir).as_posix() for p in web_dir.rglob("*") if p.is_file())


def loaded_files(names):
    """What a browser loads by name: `names` without the precompressed copies of its files."""
    present = set(names)
    return [n for n in names
            if not any(n.endswith(s) and n[:-len(s)] in present for s in PRECOMPRESSED)]


def fail(message):
    sys.exit(f"publish.py: {message}")


def write_worker(template, web_dir):
    text = template.read_text(encoding="utf-8")
    if BUILD_MARK not in text or FILES_MARK not in text:
        fail(f"{template} lacks {BUILD_MARK} or {FILES_MARK}")
    worker_files = {WORKER} | {WORKER + s for s in PRECOMPRESSED}
    names = [n for n in page_files(web_dir) if n not in worker_files]
    if "index.html" not in names:
        fail(f"no index.html in {web_dir}")
    digests = {n: hashlib.sha256((web_dir / n).read_bytes()).hexdigest() for n in names}
    build = hashlib.sha256(json.dumps(digests, sort_keys=True).encode()).hexdigest()[:16]
    cached = {n: digests[n] for n in loaded_files(names)
              if not any(fnmatch.fnmatchcase(n, pattern) for pattern in UNCACHED)}
    files = json.dumps(cached, indent=2, sort_keys=True)
    text = text.replace(BUILD_MARK, json.dumps(build)).replace(FILES_MARK, files)
    # The template's comment lines are for its readers; a first visit downloads the worker.
    text = "".join(line for line in text.splitlines(keepends=True)
                   if not line.lstrip().startswith("//"))
    (web_dir / WORKER).write_text(text, encoding="utf-8")
    for suffix, command in COMPRESSORS.items():
        try:
            packed = subprocess.run(command + [str(web_dir / WORKER)], check=True,
                                    capture_output=True).stdout
        except (OSError, subprocess.CalledProcessError) as e:
            fail(f"{command[0]} could not compress {WORKER}: {e}")
        (web_dir / (WORKER + suffix)).write_bytes(packed)
    return build


def write_zip(web_dir, zip_path):
    partial = zip_path.with_name(zip_path.name + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for name in loaded_files(page_files(web_dir)):
            info = zipfile.ZipInfo(name, ZIP_DATE)
            info.external_attr = ZIP_MODE
            info.create_system = 3  # Unix, so that the mode above is read
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, (web_dir / name).read_bytes(), compresslevel=ZIP_LEVEL)
    partial.replace(zip_path)


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit("usage: publish.py TEMPLATE WEB_DIR [ZIP]")
    template, web_dir = Path(argv[1]), Path(argv[2])
    if not web_dir.is_dir():
        fail(f"{web_dir} is not a folder")
    build = write_worker(template, web_dir)
    if len(argv) == 4:
        write_zip(web_dir, Path(argv[3]))
    print(f"publish.py: build {build}: {web_dir / WORKER}" +
          (f", {argv[3]}" if len(argv) == 4 else ""))


if __name__ == "__main__":
    main(sys.argv)
