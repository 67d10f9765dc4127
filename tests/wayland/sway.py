"""The program as a native Wayland client of a real compositor: sway, headless (sway_session).

Its window maps as an xdg_shell window of its own size, clicks (sway's seat cursor commands)
reach its pages, the keyboard (a virtual one of the session) reaches its text entry, a drag
moves it, a menu opens next to the key it was asked for and a drop-down list below its box, a
message box takes its answer and the file chooser opens above it; the type-a-text action's keys,
on a German layout read through GDK's Wayland keymap, type into a native client. The checks are
the HID trace, the profile database, settings.ini and the compositor's own screenshots (grim).
Run by tests/e2e/run.py: `ctest -L wayland`; skipped where sway cannot run (see
SwaySession.unavailable).
"""

import os
import subprocess
import time
import unittest

from harness import Database, Image, Trace, WaitTimeout, poll
from sway_session import SwaySession

OUTPUT = (1440, 900)
WINDOW = (1280, 720)
# Window coordinates of the key page (as in tests/e2e/key_page.py).
KEY_TAB = (40, 180)
DELETE, RENAME, EXPORT = (160, 75), (195, 75), (265, 75)
PROFILE_ROW_TOP, PROFILE_ROW_HEIGHT = 100, 32
KEY_G = (588, 260)
DRAG_POINT = (400, 60)  # below the caption, beside the page's controls
# The key menu opens at the pointer, one item every 35 pixels from 22 below it.
MENU_DISABLED = (40, 22 + 3 * 35)
BOX_YES = (120, 175)
KEY_CODE_G, KIND_DISABLED = 0x0A, 1
# evdev codes typed on the session's virtual keyboard.
KEY_LEFTCTRL, KEY_A, KEY_ENTER = 29, 30, 28
WORK = (17, 24, 19, 37)  # w o r k
EDIT_FIELD = (120, 160)  # the demo dialog's field
SETTINGS_TAB = (40, 639)
# The settings page's language box (100, 150, 300, 188); its list opens 2 pixels below it, 4 in
# from its left, the Chinese item first.
LANGUAGE_BOX = (200, 169)
CHINESE_ITEM = (104 + 60, 190 + 20)


def row_point(row):
    return 200, PROFILE_ROW_TOP + PROFILE_ROW_HEIGHT * row + PROFILE_ROW_HEIGHT // 2


class Sway(unittest.TestCase):

    def setUp(self):
        reason = SwaySession.unavailable()
        if reason:
            self.skipTest(reason)
        self.folder = os.environ.get("TERVANE_E2E_FOLDER") or os.path.abspath("sway-test")
        self.bin_dir = os.environ.get("TERVANE_BIN_DIR", os.path.abspath("build/bin"))
        self.sway = SwaySession(self.folder, OUTPUT)
        self.sway.__enter__()
        self.addCleanup(self.sway.close)
        self.shots = self.sway.make_folder(os.path.join(self.folder, "shots"))
        self.programs = []

    # What the harness's Trace and Database ask of a session

    def fail_wait(self, what, timeout):
        parts = [f"timed out after {timeout:g} s waiting for {what}"]
        try:
            parts.append("screenshot: " + self.screenshot("timeout").path)
        except (subprocess.SubprocessError, OSError) as e:
            parts.append(f"no screenshot: {e}")
        for name in ["sway"] + self.programs:
            parts.append(f"{name} stderr tail:")
            parts.extend("  " + line for line in self.sway.log(name).splitlines()[-10:])
        raise WaitTimeout("\n".join(parts))

    def screenshot(self, name):
        return Image.load(self.sway.screenshot(os.path.join(self.shots, name + ".png")))

    def wait_for_shot(self, check, what, timeout=10):
        """Screenshots of the output until check(image) holds; that image."""
        shot = poll(lambda: (lambda image: image if check(image) else None)(
            self.screenshot("wait")), timeout, interval=0.2)
        if not shot:
            self.fail_wait(f"the output to show {what}", timeout)
        return shot

    # The program

    def start_simulated(self):
        """tervane --simulate, connected; its window (sway's tree node) once it maps."""
        home = self.sway.make_folder(os.path.join(self.folder, "home"))
        for sub in (".config", ".local", ".local/share", ".cache"):
            self.sway.make_folder(os.path.join(home, sub))
        self.trace = Trace(self, os.path.join(home, "hid-trace.txt"))
        self.programs.append("tervane")
        self.sway.start([os.path.join(self.bin_dir, "tervane"), "--simulate"], name="tervane", env={
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "TERVANE_HID_TRACE": self.trace.path,
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.sway.runtime}/no-bus",
            "NO_AT_BRIDGE": "1",
        })
        self.window = self.sway.wait_for_window(lambda w: w["app_id"] == "tervane", "of tervane")
        self.trace.wait_for(r"^get-feature 070106")
        self.db = Database(self, os.path.join(home, ".local/share/Tervane Files/db",
                                              "Tervane K201_data_v1.db"))
        self.settings_file = os.path.join(home, ".config/Tervane/settings.ini")
        self.settle()

    def settle(self, quiet=0.5, timeout=10):
        """Until the keyboard has had no report for `quiet` seconds (the window drops clicks
        while the worker runs a device job)."""
        count, since = len(self.trace.lines()), time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = len(self.trace.lines())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
        self.fail_wait("the keyboard's reports to end", timeout)

    def point(self, x, y, window=None):
        rect = (window or self.window)["rect"]
        return rect["x"] + x, rect["y"] + y

    def click(self, x, y, window=None, button="button1"):
        self.sway.click(*self.point(x, y, window), button=button)

    def current_profile(self):
        return self.db.query("SELECT profile FROM t_profile_data WHERE status = 1")[0][0]

    def test_window_maps_natively_takes_clicks_and_typing_and_is_dragged(self):
        self.start_simulated()
        self.assertEqual(self.window["shell"], "xdg_shell")
        rect = self.window["rect"]
        self.assertEqual((rect["width"], rect["height"]), WINDOW)
        # Its size is fixed, so sway floats it (centred) instead of tiling it to the output.
        self.assertEqual(self.window["type"], "floating_con")

        self.click(*KEY_TAB)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        second = self.db.query("SELECT profile FROM t_profile_data ORDER BY profile")[1][0]
        self.click(*row_point(1))
        self.assertTrue(poll(lambda: self.current_profile() == second, 10),
                        "a click on the second profile makes it current")
        self.settle()

        key = self.sway.add_keyboard("us")
        self.click(*RENAME)
        for code, pressed in ((KEY_LEFTCTRL, True), (KEY_A, True), (KEY_A, False),
                              (KEY_LEFTCTRL, False)):
            key(code, pressed)
        for code in WORK + (KEY_ENTER,):
            key(code, True)
            key(code, False)
        self.db.wait_for("SELECT name FROM t_profile_data WHERE profile = ?", [("work",)],
                         (second,))

        # A press where no control is drags the window: the compositor moves it with the
        # pointer from when the program asks it to, which the pointer's steps wait for.
        self.sway.cursor("set", *self.point(*DRAG_POINT))
        self.sway.cursor("press", "button1")

        def step():
            self.sway.move_by(-3, -2, steps=1)
            now = self.sway.wait_for_window(lambda w: w["app_id"] == "tervane", "of tervane")
            return now["rect"]["x"] < rect["x"] and now["rect"]["y"] < rect["y"]

        moved = poll(step, 10)
        self.sway.cursor("release", "button1")
        self.assertTrue(moved, "the window follows a drag")

    def test_menu_opens_next_to_its_key_and_dialogs_open_above_the_window(self):
        self.start_simulated()
        self.click(*KEY_TAB)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        self.settle()
        profile = self.current_profile()
        before = self.screenshot("before-menu")
        self.click(*KEY_G, button="button3")
        x, y = self.point(*KEY_G)
        # The menu's first rows, just below and right of the pointer, are drawn; what is left
        # of the pointer is not covered.
        menu = self.wait_for_shot(lambda shot: shot.crop(x + 4, y + 4, x + 120, y + 60).difference(
            before.crop(x + 4, y + 4, x + 120, y + 60)) > 0.3, "a menu next to the key")
        self.assertLess(menu.crop(x - 60, y + 4, x - 10, y + 60)
                        .difference(before.crop(x - 60, y + 4, x - 10, y + 60)), 0.05)
        # An item is where the menu's layout puts it relative to the pointer.
        self.click(KEY_G[0] + MENU_DISABLED[0], KEY_G[1] + MENU_DISABLED[1])
        self.db.wait_for("SELECT key_code, macro_type FROM t_key_macro_data WHERE profile = ?",
                         [(KEY_CODE_G, KIND_DISABLED)], (profile,))

        self.click(*DELETE)
        box = self.sway.wait_for_window(
            lambda w: w["name"] == "MessageBox" and w["rect"]["width"] > 0, "MessageBox")
        self.assertEqual(box["shell"], "xdg_shell")
        time.sleep(0.3)
        self.click(*BOX_YES, window=box)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(2,)])
        self.settle()

        # The desktop's file chooser, native too, kept above the window it belongs to.
        self.click(*EXPORT)
        chooser = self.sway.wait_for_window(lambda w: w["name"] == "Export", "Export")
        self.assertEqual((chooser["shell"], chooser["type"]), ("xdg_shell", "floating_con"))

    def test_drop_down_list_opens_below_its_box(self):
        self.start_simulated()
        bx, by = self.point(*LANGUAGE_BOX)
        key_page = self.screenshot("key-page").crop(bx - 90, by - 15, bx + 90, by + 15)
        self.click(*SETTINGS_TAB)
        before = self.wait_for_shot(lambda shot: shot.crop(bx - 90, by - 15, bx + 90, by + 15)
                                    .difference(key_page) > 0.05, "the settings page")
        x, y = self.point(*CHINESE_ITEM)
        self.click(*LANGUAGE_BOX)
        self.wait_for_shot(lambda shot: shot.crop(x - 50, y - 15, x + 100, y + 15).difference(
            before.crop(x - 50, y - 15, x + 100, y + 15)) > 0.2, "the list below the box")
        self.click(*CHINESE_ITEM)

        def chinese():
            if not os.path.exists(self.settings_file):
                return False
            with open(self.settings_file, encoding="utf-8") as f:
                return "LCID=2052" in f.read()

        if not poll(chinese, 10):
            self.fail_wait("the Chinese item to be chosen (LCID=2052 in settings.ini)", 10)

    def test_text_action_types_into_a_native_client_on_a_german_layout(self):
        key = self.sway.add_keyboard("de")
        self.programs.append("qorui_demo")
        self.sway.start([os.path.join(self.bin_dir, "qorui_demo")], name="qorui_demo")
        demo = self.sway.wait_for_window(lambda w: w["name"] == "QorUI Demo", "QorUI Demo")
        self.assertEqual(demo["shell"], "xdg_shell")
        self.click(*EDIT_FIELD, window=demo)
        if not poll(lambda: "notify 1004 2" in self.sway.log("qorui_demo", "out"), 10):
            self.fail_wait("the demo's field to open", 10)
        probe = self.sway.start([os.path.join(self.bin_dir, "text_keystrokes_probe"), "ÄöüZ@"],
                                name="probe")
        probe.wait(30)
        words = self.sway.log("probe", "out").split()
        self.assertEqual(words[-1], "typed", self.sway.log("probe"))
        for i in range(0, len(words) - 1, 3):
            key(int(words[i + 1]), words[i + 2] == "1")
        key(KEY_ENTER, True)
        key(KEY_ENTER, False)
        typed = poll(lambda: [line for line in self.sway.log("qorui_demo", "out").splitlines()
                              if line.startswith("entry ")], 10)
        self.assertEqual(typed, ["entry ÄöüZ@"])
