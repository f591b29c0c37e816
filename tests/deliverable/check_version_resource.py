"""A DLL's version resource and image version as Windows reads them, from llvm-readobj's
dump: the fixed file and product versions, the strings of the first language (ProductName,
FileVersion, ProductVersion, OriginalFilename) and the PE header's image version.
    check_version_resource.py LLVM_READOBJ VERSION DLL..."""
import re
import struct
import subprocess
import sys


def resource_bytes(readobj, dll):
    """The data of the one VERSIONINFO resource, from the hex rows of the dump."""
    dump = subprocess.run([readobj, "--coff-resources", dll], capture_output=True, text=True, check=True).stdout
    at = dump.find("Type: VERSIONINFO (ID 16)")
    if at < 0:
        raise AssertionError(f"{dll}: no VERSIONINFO resource")
    data = re.search(r"Data \(\n(.*?)^\s*\)$", dump[at:], re.MULTILINE | re.DOTALL)
    if not data:
        raise AssertionError(f"{dll}: the VERSIONINFO resource has no data")
    rows = re.findall(r"^\s*[0-9A-F]{4}: ((?:[0-9A-F]{2,8} ?)+)\s*\|", data.group(1), re.MULTILINE)
    return bytes.fromhex("".join(rows).replace(" ", ""))


def aligned(offset):
    return (offset + 3) & ~3


def blocks(data, start, end):
    """Each (key, value bytes, value is text, children offsets) block between start and end."""
    while start < end:
        length, value_length, kind = struct.unpack_from("<HHH", data, start)
        if length == 0:
            break
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            if key_end >= end:
                raise ValueError(f"a block's key runs past its end at {start}")
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value_start = aligned(key_end + 2)
        value_size = value_length * 2 if kind == 1 else value_length
        yield key, data[value_start:value_start + value_size], kind == 1, (aligned(value_start + value_size),
                                                                          start + length)
        start = aligned(start + length)


def version_info(data):
    (key, fixed, _, (child, end)), = blocks(data, 0, len(data))
    if key != "VS_VERSION_INFO":
        raise AssertionError(f"the resource is {key!r}, not VS_VERSION_INFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise AssertionError(f"no fixed file information (signature {signature:#x})")
    strings = {}
    for name, _, _, (table_start, table_end) in blocks(data, child, end):
        if name == "StringFileInfo":
            for _, _, _, (s_start, s_end) in list(blocks(data, table_start, table_end))[:1]:
                for string_key, value, _, _ in blocks(data, s_start, s_end):
                    strings[string_key] = value.decode("utf-16-le").rstrip("\0")
    words = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return words(file_ms, file_ls), words(product_ms, product_ls), strings


def image_version(readobj, dll):
    headers = subprocess.run([readobj, "--file-headers", dll], capture_output=True, text=True, check=True).stdout
    major = re.search(r"MajorImageVersion: (\d+)", headers)
    minor = re.search(r"MinorImageVersion: (\d+)", headers)
    return (int(major.group(1)), int(minor.group(1))) if major and minor else None


def main(readobj, version, dlls):
    numbers = tuple(int(n) for n in version.split("."))
    expected_words = (numbers + (0, 0, 0))[:4]
    failures = []
    for dll in dlls:
        name = dll.replace("\\", "/").rsplit("/", 1)[-1]
        try:
            file_version, product_version, strings = version_info(resource_bytes(readobj, dll))
        except (AssertionError, struct.error, UnicodeDecodeError, ValueError) as e:
            failures.append(f"{name}: {e}")
            continue
        checks = [
            ("file version", file_version, expected_words),
            ("product version", product_version, expected_words),
            ("ProductName", strings.get("ProductName"), "Vorrel"),
            ("FileVersion", strings.get("FileVersion"), version),
            ("ProductVersion", strings.get("ProductVersion"), version),
            ("OriginalFilename", strings.get("OriginalFilename"), name),
            ("image version", image_version(readobj, dll), numbers[:2]),
        ]
        failures += [f"{name}: {what} is {got!r}, not {want!r}" for what, got, want in checks if got != want]
        print(f"{name}: {'.'.join(map(str, file_version))}, {strings.get('ProductName')} {strings.get('ProductVersion')}: "
              f"{strings.get('FileDescription')}")
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
