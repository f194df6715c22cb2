#!/usr/bin/env python3
"""Packs the Windows zip of a Windows build made by scripts/windows.sh.

    packaging/make-windows-zip.py BUILD_DIR [ZIP]

ZIP (BUILD_DIR/kvondaci-windows.zip unless given) holds Kvondaci/kvondaci.exe, Kvondaci/README.txt
and Kvondaci/licences/ with the licence of everything linked in, taken from the very sources
that were built: the libraries' prefix is named in BUILD_DIR/deps-prefix.txt, their versions in
its kvondaci-deps-key.txt (scripts/cross_deps.sh). The read-me and the licences get Windows'
line ends.

The same files pack to the same bytes wherever, whenever and by whomever they are packed: every
entry carries the time of SOURCE_DATE_EPOCH (packaging/source-date-epoch.sh's when it is not
set) in UTC, the same mode and no owner, in a fixed order. The zip is written beside ZIP and
moved into place when whole.
"""

import os
import subprocess
import sys
import time
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = "Kvondaci/"
FILE_MODE = 0o644
UNIX = 3  # the system a zip entry's mode is read for
DOS_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC, the earliest time a zip entry can carry

# Name in the zip's licences/ folder: the game's own file, or (Debian source package, file in
# its tree) from the built sources, or the MinGW-w64 runtime's copyright from its Debian package.
LICENCES = [
    ("Kvondaci.txt", os.path.join(REPO, "window/desktop/data/LICENCE-windows.txt")),
    ("LiberationSans-OFL.txt", os.path.join(REPO, "assets/font/OFL.txt")),
    ("SDL2.txt", ("libsdl2", "LICENSE.txt")),
    ("SDL2_mixer.txt", ("libsdl2-mixer", "LICENSE.txt")),
    ("libjpeg-turbo.md", ("libjpeg-turbo", "LICENSE.md")),
    ("libjpeg-turbo-IJG.txt", ("libjpeg-turbo", "README.ijg")),
    ("zlib.txt", ("zlib", "LICENSE")),
    ("MinGW-w64-runtime.txt", "/usr/share/doc/mingw-w64-x86-64-dev/copyright"),
    ("GCC-runtime.txt", "/usr/share/doc/gcc-mingw-w64-base/copyright"),
]


def fail(message):
    sys.exit("make-windows-zip: " + message)


def source_date_epoch():
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value:
        script = os.path.join(REPO, "packaging/source-date-epoch.sh")
        value = subprocess.run([script], check=True, capture_output=True, text=True).stdout
    value = value.strip()
    if not value.isdigit():
        fail("SOURCE_DATE_EPOCH '%s' is not a number of seconds" % value)
    return int(value)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def built_versions(prefix):
    """Debian source package -> version, of the libraries built into prefix."""
    versions = {}
    for line in read_text(os.path.join(prefix, "kvondaci-deps-key.txt")).splitlines():
        name, _, version = line.partition(" ")
        versions[name] = version
    return versions


def source_tree(prefix, versions, package):
    """The unpacked sources of package that were built into prefix."""
    if package not in versions:
        fail("%s is not in %s/kvondaci-deps-key.txt" % (package, prefix))
    # The Debian epoch ("1:") is not part of the folder's name.
    version = versions[package].split(":", 1)[-1]
    return os.path.join(os.path.dirname(prefix), "src", "%s_%s" % (package, version), "tree")


def windows_text(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main(argv):
    if len(argv) not in (2, 3):
        fail("usage: make-windows-zip.py BUILD_DIR [ZIP]")
    build = argv[1]
    target = argv[2] if len(argv) == 3 else os.path.join(build, "kvondaci-windows.zip")
    prefix_file = os.path.join(build, "deps-prefix.txt")
    if not os.path.isfile(prefix_file):
        fail("no %s: build with scripts/windows.sh first" % prefix_file)
    prefix = read_text(prefix_file).strip()
    versions = built_versions(prefix)

    entries = [
        ("kvondaci.exe", os.path.join(build, "kvondaci.exe"), False),
        ("README.txt", os.path.join(REPO, "window/desktop/data/README-windows.txt"), True),
    ]
    for name, where in LICENCES:
        if isinstance(where, tuple):
            where = os.path.join(source_tree(prefix, versions, where[0]), where[1])
        entries.append(("licences/" + name, where, True))
    for _, path, _ in entries:
        if not os.path.isfile(path):
            fail("no file %s" % path)

    # Zip times are local times without a zone: UTC, so that the packer's zone does not show.
    stamp = time.gmtime(max(source_date_epoch(), DOS_EPOCH))[:6]
    partial = target + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for name, path, text in entries:
            with open(path, "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(FOLDER + name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = UNIX
            info.external_attr = FILE_MODE << 16
            z.writestr(info, windows_text(data) if text else data, compresslevel=9)
    os.replace(partial, target)


if __name__ == "__main__":
    main(sys.argv)
