#!/usr/bin/env python3
"""Builds pure-Python wheels of the stand-in packages, with the standard library only.

    build_wheels.py <packages folder> <wheel folder>

Every sub-folder of <packages folder> with a pyproject.toml becomes
<name>-<version>-py3-none-any.whl in <wheel folder>. The wheels are byte-for-byte
reproducible, so pip can install them offline and a rebuild changes nothing.
"""

import base64
import hashlib
import os
import ast
import re
import sys
import zipfile

try:
    import tomllib
except ImportError:  # Python before 3.11: our pyproject files use only simple tables
    tomllib = None

EPOCH = (1980, 1, 1, 0, 0, 0)


def record_hash(data):
    digest = hashlib.sha256(data).digest()
    return "sha256=" + base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


def package_files(source, packages):
    files = []
    for package in packages:
        root = os.path.join(source, *package.split("."))
        for folder, dirs, names in os.walk(root):
            dirs[:] = sorted(d for d in dirs if d != "__pycache__")
            for name in sorted(names):
                if name.endswith(".py"):
                    path = os.path.join(folder, name)
                    files.append((os.path.relpath(path, source).replace(os.sep, "/"), path))
    return files


def read_pyproject(path):
    with open(path, "rb") as f:
        raw = f.read()
    if tomllib is not None:
        return tomllib.loads(raw.decode("utf-8"))
    tables, current = {}, {}
    for line in raw.decode("utf-8").splitlines():
        line = line.strip()
        header = re.match(r"^\[([\w.-]+)\]$", line)
        if header:
            current = tables
            for part in header.group(1).split("."):
                current = current.setdefault(part, {})
        elif "=" in line and not line.startswith("#"):
            key, value = (piece.strip() for piece in line.split("=", 1))
            current[key.strip('"')] = ast.literal_eval(value)
    return tables


def build(source, out_dir):
    project_file = read_pyproject(os.path.join(source, "pyproject.toml"))
    project = project_file["project"]
    name, version = project["name"], project["version"]
    packages = project_file.get("tool", {}).get("setuptools", {}).get("packages") or [name]
    normal = name.replace("-", "_")
    dist_info = "%s-%s.dist-info" % (normal, version)

    entries = []
    for arcname, path in package_files(source, packages):
        with open(path, "rb") as f:
            entries.append((arcname, f.read()))
    metadata = "Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nRequires-Python: %s\n" % (
        name, version, project.get("description", ""), project.get("requires-python", ">=3.9"))
    entries.append((dist_info + "/METADATA", metadata.encode("utf-8")))
    entries.append((dist_info + "/WHEEL", b"Wheel-Version: 1.0\nGenerator: halvora-build-wheels\n"
                                          b"Root-Is-Purelib: true\nTag: py3-none-any\n"))
    top_level = sorted({p.split(".")[0] for p in packages})
    entries.append((dist_info + "/top_level.txt", ("\n".join(top_level) + "\n").encode("utf-8")))
    scripts = project.get("scripts", {})
    if scripts:
        lines = ["[console_scripts]"] + ["%s = %s" % item for item in sorted(scripts.items())]
        entries.append((dist_info + "/entry_points.txt", ("\n".join(lines) + "\n").encode("utf-8")))
    record = "".join("%s,%s,%d\n" % (arc, record_hash(data), len(data)) for arc, data in entries)
    record += dist_info + "/RECORD,,\n"
    entries.append((dist_info + "/RECORD", record.encode("utf-8")))

    os.makedirs(out_dir, exist_ok=True)
    target = os.path.join(out_dir, "%s-%s-py3-none-any.whl" % (normal, version))
    temporary = target + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as wheel:
        for arcname, data in entries:
            info = zipfile.ZipInfo(arcname, EPOCH)
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)
    with open(temporary, "rb") as f:
        fresh = f.read()
    try:
        with open(target, "rb") as f:
            unchanged = f.read() == fresh
    except OSError:
        unchanged = False
    if unchanged:
        os.unlink(temporary)
    else:
        os.replace(temporary, target)
    return target


def main(argv):
    if len(argv) != 2:
        print("usage: build_wheels.py <packages folder> <wheel folder>", file=sys.stderr)
        return 2
    source, out_dir = argv
    for name in sorted(os.listdir(source)):
        folder = os.path.join(source, name)
        if os.path.isfile(os.path.join(folder, "pyproject.toml")):
            build(folder, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
