#!/usr/bin/env python3
"""Reads the resources of a Windows .exe back: the version record, the icon group's name and
the application manifest's DPI awareness and supported systems.

    pe_resources.py FILE.exe        prints one "key=value" line each, for the tests to compare

Only what the game's resources use is parsed: the resource tree, VS_VERSIONINFO with its fixed
part, StringFileInfo and VarFileInfo, the names of the icon groups, and in the manifest the
settings Windows reads for the process: each is reported only where it stands in the namespace
and element Windows looks in (a dpiAwareness outside the 2016 WindowsSettings namespace, say,
is ignored by Windows and not reported here).
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"


class PeError(Exception):
    pass


def sections(data):
    if data[:2] != b"MZ":
        raise PeError("not an MZ executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE header")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    result = []
    for i in range(count):
        _, vsize, rva, rsize, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        result.append((rva, max(vsize, rsize), raw))
    return resource_rva, result


def file_offset(rva, secs):
    for start, size, raw in secs:
        if start <= rva < start + size:
            return raw + rva - start
    raise PeError("address %#x lies in no section" % rva)


def resource_entries(data, base, offset):
    """(id or name, is_directory, offset) of one resource directory's entries."""
    named, numbered = struct.unpack_from("<12xHH", data, base + offset)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        if name & 0x80000000:
            at = base + (name & 0x7FFFFFFF)
            length = struct.unpack_from("<H", data, at)[0]
            key = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        else:
            key = name
        yield key, bool(target & 0x80000000), target & 0x7FFFFFFF


def resources(data):
    """{type: [(name, language, bytes)]}"""
    resource_rva, secs = sections(data)
    if resource_rva == 0:
        return {}
    base = file_offset(resource_rva, secs)
    found = {}
    for rtype, _, types in resource_entries(data, base, 0):
        for name, _, names in resource_entries(data, base, types):
            for language, _, leaf in resource_entries(data, base, names):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                at = file_offset(rva, secs)
                found.setdefault(rtype, []).append((name, language, data[at:at + size]))
    return found


def version_blocks(blob, offset=0, end=None):
    """Children of a VS_VERSIONINFO-shaped block: (key, value bytes, value type, children)."""
    end = len(blob) if end is None else end
    while offset + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<HHH", blob, offset)
        if length == 0:
            break
        key_end = offset + 6
        while blob[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = blob[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if value_type == 1 else value_length
        value = blob[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        yield key, value, value_type, (children_at, offset + length)
        offset = (offset + length + 3) & ~3


def manifest_settings(text):
    """(key, value) of the manifest's DPI awareness and supported systems."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as e:
        raise PeError("the manifest is not well-formed XML: %s" % e)
    if root.tag != "{%s}assembly" % ASM_V1:
        raise PeError("the manifest's root is %s, not an assembly" % root.tag)
    path = "{%s}application/{%s}windowsSettings/" % (ASM_V3, ASM_V3)
    for namespace, name in ((SETTINGS_2016, "dpiAwareness"), (SETTINGS_2005, "dpiAware")):
        for element in root.findall(path + "{%s}%s" % (namespace, name)):
            yield name, (element.text or "").strip()
    for element in root.findall("{%s}compatibility/{%s}application/{%s}supportedOS" %
                                (COMPATIBILITY, COMPATIBILITY, COMPATIBILITY)):
        yield "supportedOS", element.get("Id", "")


def describe(path):
    data = open(path, "rb").read()
    found = resources(data)
    lines = []
    for name, _, _ in found.get(RT_GROUP_ICON, []):
        lines.append("IconGroup=%s" % name)
    for _, language, blob in found.get(RT_VERSION, []):
        lines.append("VersionLanguage=%04x" % language)
        (root_key, fixed, _, (child_at, child_end)), = list(version_blocks(blob))
        if root_key != "VS_VERSION_INFO":
            raise PeError("version resource starts with %r" % root_key)
        signature, _, fv_ms, fv_ls, pv_ms, pv_ls = struct.unpack_from("<6I", fixed)
        if signature != 0xFEEF04BD:
            raise PeError("no VS_FIXEDFILEINFO")
        dotted = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        lines.append("FILEVERSION=" + dotted(fv_ms, fv_ls))
        lines.append("PRODUCTVERSION=" + dotted(pv_ms, pv_ls))
        for key, _, _, (at, end) in version_blocks(blob, child_at, child_end):
            if key == "StringFileInfo":
                for table, _, _, (tat, tend) in version_blocks(blob, at, end):
                    for name, value, _, _ in version_blocks(blob, tat, tend):
                        text = value.decode("utf-16-le").rstrip("\0")
                        lines.append("%s/%s=%s" % (table, name, text))
            elif key == "VarFileInfo":
                for name, value, _, _ in version_blocks(blob, at, end):
                    pairs = struct.unpack("<%dH" % (len(value) // 2), value)
                    lines.append("%s=%s" % (name, ",".join("0x%04x" % p for p in pairs)))
    for name, language, blob in found.get(RT_MANIFEST, []):
        lines.append("Manifest=%s" % name)
        lines.append("ManifestLanguage=%04x" % language)
        for key, value in manifest_settings(blob):
            lines.append("Manifest/%s=%s" % (key, value))
    return lines


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pe_resources.py FILE.exe")
    try:
        print("\n".join(describe(sys.argv[1])))
    except (OSError, PeError, struct.error) as e:
        sys.exit("pe_resources.py: %s: %s" % (sys.argv[1], e))
