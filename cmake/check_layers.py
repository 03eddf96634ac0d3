#!/usr/bin/env python3
"""Refuses includes that reach upward in the folder order.

Usage: check_layers.py [ROOT]   (ROOT: the project root, default: this file's parent's parent)

Every library folder sits in one layer of LAYERS, bottom first; a file may
include headers of its own layer and of the layers below it. Includes name
their folder from the project root, so a bare name (other than a form uic
generates) is refused too. The folders of NO_QT hold the data road, which
must be readable without Qt. Tests, benchmarks, fuzz targets and the test
support may include anything.
"""
import os
import re
import sys

# The folder order, written once. Folders on one line share a layer.
LAYERS = [
    ["platform"],
    ["geometry"],
    ["foundation"],
    ["grid", "catalogues", "progdb"],
    ["loads", "reports"],
    ["host"],
    ["graphics"],
    ["gui/framework"],
    ["gui/loads", "gui/reports"],
    ["gui/pile"],
    ["module"],
    ["apps"],
]
FREE = ["bench", "fuzz", "testsupport", "resources"]
NO_QT = ["geometry", "foundation", "progdb", "catalogues", "loads", "reports", "host"]
# The one window part below the window layers: filling combo boxes from choice lists.
NO_QT_EXCEPT = ["foundation/qt"]

SOURCE_EXT = (".cpp", ".h", ".c", ".hpp")
SKIP_DIRS = {".git", ".ci", "cmake", "scripts", "examples", "data"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer_of(path):
    """(rank, folder) of the longest layer folder holding path, or None."""
    best = None
    for rank, folders in enumerate(LAYERS):
        for folder in folders:
            if under(path, folder) and (best is None or len(folder) > len(best[1])):
                best = (rank, folder)
    return best


def is_free(path):
    return any(under(path, f) for f in FREE) or "tests" in path.split("/")


def check(root):
    errors = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root).replace(os.sep, "/")
        if rel_top == ".":
            rel_top = ""
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        for name in files:
            if not name.endswith(SOURCE_EXT):
                continue
            path = f"{rel_top}/{name}" if rel_top else name
            if is_free(path):
                continue
            own = layer_of(path)
            if own is None:
                errors.append(f"{path}: its folder has no place in the layer order (cmake/check_layers.py)")
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            no_qt = any(under(path, d) for d in NO_QT) and not any(under(path, d) for d in NO_QT_EXCEPT)
            for m in INCLUDE.finditer(text):
                kind, target = m.group(1), m.group(2)
                line = text.count("\n", 0, m.start()) + 1
                where = f"{path}:{line}"
                if kind == "<":
                    if no_qt and QT_HEADER.match(target):
                        errors.append(f"{where}: {target}: {own[1]}/ is read without Qt")
                    continue
                if "/" not in target:
                    if not (target.startswith("ui_") or target.endswith(".moc")):
                        errors.append(f'{where}: "{target}": name the header from the project root')
                    continue
                if not os.path.isfile(os.path.join(root, target)):
                    continue
                theirs = None if is_free(target) else layer_of(target)
                if theirs is None:
                    errors.append(f"{where}: {target}: a library includes a header outside the libraries")
                    continue
                if theirs[0] > own[0]:
                    errors.append(f"{where}: {own[1]}/ includes {target} of {theirs[1]}/, a layer above it")
    return errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    errors = check(root)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the folder order")
        return 1
    print("every include keeps to the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
