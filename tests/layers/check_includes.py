#!/usr/bin/env python3
"""Checks that the #include lines of app/, sim/ and ui/ point down the layers.

Usage: check_includes.py <source root>
Prints every include that points the wrong way, one per line, and exits 1; exits 0 when
there is none. The layers are described in the README ("How the code fits"); this file is
their one definition. A file is judged by the folder it is in, never by its name.
"""
import re
import sys
from pathlib import Path

# What each folder of app/ may include besides itself, bottom to top. state/ is the bottom
# layer; language/ looks the user's texts up for every layer above it; xml/ reads and writes
# every XML file; the domain folders hold the engines and the sessions that own their values;
# jobs/ is the worker and its job table; page/ is the contract between the window and its
# pages with the helpers that build their controls; pages/<page>/ are the views; shell/ joins
# everything and may include anything.
DOMAIN = {"state", "platform", "language", "xml", "store", "keys", "device", "vkeyboard",
          "interchange", "update", "lighting", "macros"}
ALLOWED = {
    "state": set(),
    "platform": {"state"},
    "language": {"state", "platform"},
    "xml": {"state", "platform"},
    "store": {"state"},
    "keys": {"state", "store", "platform", "language", "xml"},
    "device": {"state", "store", "platform", "keys"},
    "vkeyboard": {"state", "store", "platform", "device", "keys", "language"},
    "interchange": {"state", "store", "platform", "keys", "language", "xml"},
    "update": {"state", "platform", "language"},
    "lighting": {"state", "store", "platform", "device", "keys", "language"},
    "macros": {"state", "store", "platform", "device", "keys", "vkeyboard", "language"},
    "jobs": DOMAIN - {"jobs"},
    "page": {"state", "platform", "language", "keys"},
    "pages": DOMAIN | {"page"},
}
APP_FOLDERS = set(ALLOWED) | {"shell"}
# Where the simulator may reach: the transport interface and the report builders.
SIM_ALLOWED = {"device", "platform", "state"}

# QorUI headers any file may include; the rest (controls, windows, the host) belong to the
# window (shell/), the page contract and the pages.
QORUI_BASICS = {"QorUI/types.h", "QorUI/text.h"}
VIEW_FOLDERS = {"shell", "page", "pages"}

# The public QorUI headers of ui/controls/: the framework below them never includes one.
QORUI_CONTROL_HEADERS = {
    "buttons.h", "color_controls.h", "combo_box.h", "controls.h", "device_controls.h", "edit.h",
    "key_func_control.h", "keyboard_ctrl.h", "list_box.h", "record_list.h", "slider.h",
    "spin_button.h", "static_controls.h",
}

# Libraries outside the C and C++ runtimes are reached only from platform/ folders, with the
# few that are a layer's own tool: SQLite for the store, the FFT for the music analysis, and
# Cairo, Pango and the image loader for the toolkit's drawing.
SYSTEM_LIBRARIES = re.compile(
    r"^(glib|gio|gtk|gdk|gdk-pixbuf|X11|cairo|pango|fontconfig|hidapi|libevdev|libudev|"
    r"pulse|curl|sqlite3|unzip|minizip|zlib|kiss_fft|json-glib|libayatana-appindicator|"
    r"pipewire|spa|sodium|xkbcommon|libnotify|dbus)\b")
LIBRARY_HOMES = {
    "sqlite3": ("app/store/",),
    "kiss_fft": ("app/lighting/",),
    "unzip": ("app/update/",),
    "cairo": ("ui/framework/",),
    "pango": ("ui/framework/",),
    "fontconfig": ("ui/framework/",),
    "gdk-pixbuf": ("ui/framework/",),
}
PLATFORM_FOLDERS = ("app/platform/", "ui/platform/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    """The layer a file under app/ belongs to ('shell' for the entry point)."""
    parts = relative.parts
    return parts[1] if len(parts) > 2 else "shell"


def page_of(relative):
    """The page folder of a file under app/pages/, else None."""
    parts = relative.parts
    return parts[2] if len(parts) > 3 and parts[1] == "pages" else None


def app_violation(relative, header):
    folder = folder_of(relative)
    top = header.split("/", 1)[0]
    if header.startswith("QorUI/"):
        if header in QORUI_BASICS or folder in VIEW_FOLDERS:
            return None
        return "only shell/, page/ and pages/ include QorUI beyond its types and texts"
    if top == "sim":
        return None if folder == "shell" else "only shell/ chooses the simulator"
    if top not in APP_FOLDERS:
        return None
    if folder == "shell":
        return None
    if top == "shell":
        return "only shell/ includes shell/"
    if top == folder:
        if folder == "pages" and header.split("/")[1] != page_of(relative):
            return "pages never include each other"
        return None
    if top in ALLOWED[folder]:
        return None
    return f"{folder}/ may include only " + ", ".join(sorted(f"{f}/" for f in ALLOWED[folder]))


def sim_violation(header):
    top = header.split("/", 1)[0]
    if top in APP_FOLDERS and top not in SIM_ALLOWED:
        return "the simulator presents itself through platform/ and device/ alone"
    return None


def ui_violation(relative, header):
    """ui/ knows nothing of app/; its framework knows nothing of its controls or hosts."""
    top = header.split("/", 1)[0]
    # ui/'s own platform/ folder shares its name with the program's.
    if (top in APP_FOLDERS and top != "platform") or top == "sim":
        return "ui/ includes nothing of the program"
    area = relative.parts[1]
    framework = area == "framework" or (area == "include" and
                                        relative.name not in QORUI_CONTROL_HEADERS)
    if not framework:
        return None
    if top in ("controls", "platform"):
        return "the framework includes neither controls nor hosts"
    if top == "QorUI" and header.split("/", 1)[1] in QORUI_CONTROL_HEADERS:
        return "the framework includes no control headers"
    return None


def library_violation(relative, header):
    match = SYSTEM_LIBRARIES.match(header)
    if not match:
        return None
    path = relative.as_posix()
    if path.startswith(PLATFORM_FOLDERS):
        return None
    homes = next((h for name, h in LIBRARY_HOMES.items() if header.startswith(name)), ())
    if path.startswith(homes):
        return None
    return "only platform/ folders include system libraries"


def judge(relative, header, angled):
    if angled and not header.startswith("QorUI/"):
        return library_violation(relative, header)
    area = relative.parts[0]
    if area == "app":
        return app_violation(relative, header)
    if area == "sim":
        return sim_violation(header)
    return ui_violation(relative, header)


def violations(root):
    root = Path(root)
    found = []
    for path in sorted(p for d in ("app", "sim", "ui") for p in (root / d).rglob("*")
                       if p.suffix in (".h", ".cpp")):
        relative = path.relative_to(root)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(2)
            why = judge(relative, header, match.group(1) == "<")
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
    print("every include of app/, sim/ and ui/ points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
