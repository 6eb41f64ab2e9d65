#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Compiles pluhar.rc with MinGW's windres and checks the icon, manifest and version it holds.
import argparse
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

failures = 0


def check(passed, what):
    global failures
    print(("ok: " if passed else "FAIL: ") + what)
    failures += not passed


def run(command, **options):
    """The finished command, or None with a FAIL line when its program is not installed."""
    try:
        return subprocess.run(command, check=False, **options)
    except FileNotFoundError:
        check(False, f"{command[0]} not found: scripts/install-deps installs it")
        return None


def resource_id(data, at):
    """A type or name in a .res header: 0xFFFF and a number, or UTF-16 text ending in a zero."""
    if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def resources(data):
    """{(type, name): bytes} of a .res file: entries of a header and data, each 4-byte aligned."""
    found, at = {}, 0
    while at < len(data):
        size, header_size = struct.unpack_from("<II", data, at)
        kind, name_at = resource_id(data, at + 8)
        name, _ = resource_id(data, name_at)
        if size:
            found[(kind, name)] = data[at + header_size : at + header_size + size]
        at = (at + header_size + size + 3) // 4 * 4
    return found


def version_tree(data, at=0):
    """(key, value bytes, children) of one node of VS_VERSIONINFO, and where the next starts."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key, value_at = resource_id(data, at + 6)
    value_at = (value_at + 3) // 4 * 4
    value_size = value_length * 2 if is_text else value_length
    value = data[value_at : value_at + value_size]
    children, child_at = [], (value_at + value_size + 3) // 4 * 4
    while child_at < end:
        child, child_at = version_tree(data, child_at)
        children.append(child)
    return (key, value, children), (end + 3) // 4 * 4


def main():
    parser = argparse.ArgumentParser()
    for option in ("windres", "objdump", "preprocessor", "rc", "include-dir", "ico", "manifest",
                   "output", "title", "version", "ico-sizes"):
        parser.add_argument("--" + option, required=True)
    arguments = parser.parse_args()

    # windres preprocesses with MinGW's gcc by default; the host compiler in C mode does the same.
    compiled = run(
        [arguments.windres, "--preprocessor=" + arguments.preprocessor,
         "--preprocessor-arg=-E", "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED",
         "--include-dir=" + arguments.include_dir, "-O", "res", arguments.rc, arguments.output])
    if not compiled or compiled.returncode != 0:
        check(False, "windres compiled pluhar.rc")
        return 1
    check(True, "windres compiled pluhar.rc")
    with open(arguments.output, "rb") as res:
        held = resources(res.read())
    print("pluhar.res holds (type, name): " + ", ".join(map(str, held)))

    # Windows refuses to start a program whose manifest is not well-formed XML.
    with open(arguments.manifest, "rb") as manifest:
        manifest_bytes = manifest.read()
    check(held.get((RT_MANIFEST, 1)) == manifest_bytes,
          "resource 1 of type 24 (RT_MANIFEST) is exactly pluhar.manifest")
    try:
        root = ElementTree.fromstring(manifest_bytes)
    except ElementTree.ParseError as error:
        check(False, f"pluhar.manifest is well-formed XML ({error})")
        root = ElementTree.Element("none")
    controls = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                "version": "6.0.0.0", "processorArchitecture": "*",
                "publicKeyToken": "6595b64144ccf1df"}
    identities = [element.attrib for element in root.iter()
                  if element.tag.endswith("}assemblyIdentity")]
    check(any(controls.items() <= identity.items() for identity in identities),
          "the manifest asks for version 6 of the common controls")
    texts = {element.tag.split("}")[-1]: (element.text or "").strip() for element in root.iter()}
    check(texts.get("dpiAware") == "true/pm" and texts.get("dpiAwareness") == "PerMonitorV2",
          "the manifest declares per-monitor DPI awareness (true/pm, PerMonitorV2)")

    # One icon group listing every picture of icon.ico, each an icon resource with that
    # picture's bytes: an .ico's 16-byte entry points into the file, a group's 14-byte entry
    # names the resource instead.
    with open(arguments.ico, "rb") as ico_file:
        ico = ico_file.read()
    groups = [data for (kind, _), data in held.items() if kind == RT_GROUP_ICON]
    check(len(groups) == 1, f"pluhar.res holds one icon group (found {len(groups)})")
    group = groups[0] if groups else bytes(6)
    count = struct.unpack_from("<H", group, 4)[0]
    ico_count = struct.unpack_from("<H", ico, 4)[0]
    sizes = []
    for i in range(min(count, ico_count)):
        width, height = struct.unpack_from("<BB", group, 6 + i * 14)
        picture_id = struct.unpack_from("<H", group, 6 + i * 14 + 12)[0]
        picture_size, picture_at = struct.unpack_from("<II", ico, 6 + i * 16 + 8)
        check(held.get((RT_ICON, picture_id)) == ico[picture_at : picture_at + picture_size],
              f"icon picture {i} (resource {picture_id}) holds icon.ico's picture {i}")
        sizes.append(f"{width or 256}x{height or 256}")
    wanted_sizes = [f"{size}x{size}" for size in arguments.ico_sizes.split(",")]
    check(count == ico_count and sizes == wanted_sizes,
          f"the icon holds {count} pictures ({' '.join(sizes)}), icon.ico {ico_count},"
          f" wanted {' '.join(wanted_sizes)}")

    version_info = held.get((RT_VERSION, 1))
    check(version_info is not None, "resource 1 of type 16 (RT_VERSION) is there")
    if version_info is not None:
        (key, fixed, blocks), _ = version_tree(version_info)
        signature, _, *numbers = struct.unpack_from("<6I", fixed)
        versions = ["{}.{}.{}.{}".format(high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)
                    for high, low in (numbers[0:2], numbers[2:4])]
        wanted_version = arguments.version + ".0"
        check(key == "VS_VERSION_INFO" and signature == 0xFEEF04BD,
              "the version information has its fixed part")
        check(versions == [wanted_version] * 2, f"the file and product versions are"
              f" {' and '.join(versions)}, wanted {wanted_version}")
        strings = {
            value_key: value.decode("utf-16-le").rstrip("\0")
            for block_key, _, tables in blocks if block_key == "StringFileInfo"
            for _, _, values in tables for value_key, value, _ in values}
        wanted = {"FileDescription": arguments.title, "ProductName": arguments.title,
                  "FileVersion": arguments.version, "ProductVersion": arguments.version,
                  "OriginalFilename": "pluhar.exe"}
        for name, value in wanted.items():
            check(strings.get(name) == value, f"{name} is '{strings.get(name)}', wanted '{value}'")

    # A MinGW build links the resources as a COFF object with a .rsrc section.
    coff = arguments.output[: -len(".res")] + ".o"
    converted = run([arguments.windres, "-J", "res", "-O", "coff", "-i", arguments.output,
                     "-o", coff])
    sections = run([arguments.objdump, "-h", coff], capture_output=True, text=True)
    check(converted and converted.returncode == 0 and sections and ".rsrc" in sections.stdout,
          "windres made a COFF object of pluhar.res with a .rsrc section")

    print(f"{failures} checks of pluhar.res failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
