#!/usr/bin/env python3
"""Checks that the #include lines of app/ and sim/ point down the program's layers.

Usage: check_includes.py <source root>
Prints every include that points the wrong way, one per line, and exits 1; exits 0 when
there is none. The layers are described in the README ("How the code fits"); this table
is their one definition.
"""
import re
import sys
from pathlib import Path

# What each folder of app/ may include besides itself. state/ is the bottom layer; language/
# looks the user's texts up for every layer above it; page/ is the contract between the window
# and its pages; shell/ joins everything and may include anything.
ALLOWED = {
    "state": set(),
    "platform": {"state"},
    "language": {"state", "platform"},
    "page": {"state", "language"},
    "store": {"state"},
    "device": {"state", "store", "keys"},
    "keys": {"state", "store", "platform", "language"},
    "interchange": {"state", "store", "platform", "keys", "language"},
    "update": {"state", "platform", "language"},
    "vkeyboard": {"state", "store", "platform", "device", "keys", "language"},
    "lighting": {"state", "store", "platform", "device", "keys", "language"},
    "macros": {"state", "store", "platform", "device", "keys", "vkeyboard", "language"},
}
APP_FOLDERS = set(ALLOWED) | {"shell"}

# Headers some layer may include although their folder sits above it: the XML class is
# the one reader of every XML file, so it sits below the key layouts that interchange/
# itself builds on; the platform adapters implement the device link's back-end interfaces.
SHARED_HEADERS = {
    "keys": ("interchange/xml_document.h", "interchange/xml_encoding.h"),
    "platform": ("device/hid_backend.h", "device/device_notice.h"),
}

# QorUI headers any file may include; the control headers belong to the window (shell/),
# the pages and their dialogs and panels, and the keyboard pictures.
QORUI_BASICS = {"QorUI/types.h", "QorUI/text.h", "QorUI/manager.h"}

PAGE_FILE = re.compile(r"_(page|dlg|panel)\.(h|cpp)$")
# The main window hosts the pages; its files are not pages, though the window is a dialog.
WINDOW_FOLDER = Path("app/shell/main_window")
PAGE_HEADER = re.compile(r"_page\.h$")
PICTURE_FILE = re.compile(r"_picture\.(h|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def rule_for(path):
    """The folder a file under app/ belongs to for the rules ('shell' for the entry point)."""
    parts = path.parts
    return parts[1] if len(parts) > 2 else "shell"


def is_page_file(path):
    return bool(PAGE_FILE.search(path.name)) and WINDOW_FOLDER not in path.parents


def app_violation(path, folder, header):
    top = header.split("/", 1)[0]
    name = path.name
    page_file = is_page_file(path)
    if header.startswith("QorUI/"):
        if header in QORUI_BASICS or folder == "shell":
            return None
        if page_file or PICTURE_FILE.search(name):
            return None
        return "only shell/, pages and pictures include QorUI control headers"
    if top == "sim":
        return None if folder == "shell" else "only shell/ chooses the simulator"
    if top not in APP_FOLDERS or top == folder:
        if top == folder and PAGE_HEADER.search(header) and page_file:
            if Path(header).stem != Path(name).stem:
                return "pages never include each other"
        return None
    if folder == "shell":
        return None
    if page_file:
        if top == "shell":
            return "pages reach the window only through their interfaces"
        if PAGE_HEADER.search(header):
            return "pages never include each other"
        return None
    if top in ALLOWED[folder] or header.startswith(SHARED_HEADERS.get(folder, ())):
        return None
    return f"{folder}/ may include only " + ", ".join(sorted(f"{f}/" for f in ALLOWED[folder]))


def sim_violation(header):
    top = header.split("/", 1)[0]
    if top in APP_FOLDERS and top != "device":
        return "the simulator presents itself through device/ alone"
    return None


def violations(root):
    root = Path(root)
    found = []
    for path in sorted(p for d in ("app", "sim") for p in (root / d).rglob("*")
                       if p.suffix in (".h", ".cpp")):
        relative = path.relative_to(root)
        in_app = relative.parts[0] == "app"
        folder = rule_for(relative) if in_app else None
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            why = app_violation(relative, folder, header) if in_app else sim_violation(header)
            if why:
                found.append(f"{relative}:{number}: includes {header}: {why}")
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) point the wrong way")
        return 1
    print("every include of app/ and sim/ points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
