"""The lighting page of a simulated K201: modes, brightness, a preset colour and per-key painting
reach the keyboard with the values the database stores."""

import re
import xml.etree.ElementTree as ET

from harness import Scenario, poll, DEFAULT_TIMEOUT
import os

LIGHTING_TAB = (40, 340)          # the fourth 80 x 80 item of the tab strip from y = 60
MODE_ROW = (200, 66, 32)          # x, centre of the first row, row height
BRIGHTNESS_SLIDER = (345, 588, 520)
PRESETS = (917, 35, 670)          # first preset's centre x, step, y (black, red, green, ...)
FIRMWARE_REPLY = r"^get-feature 070106"
K201_MODES = range(1, 16)
STREAMED = (12, 13)               # music and screen: nothing is sent on a selection
STATIC, CUSTOM, SCAN = 4, 11, 9
KEYS = {"Q": (418, 220), "W": (458, 220), "E": (498, 220)}


def light_feature(mode):
    return rf"^set-feature 07f7{mode - 1:02x}"


def expected_feature(row):
    """The family 2 light feature report of a stored row (mode, colorindex, direction, speed,
    brightness, colour)."""
    mode, colorindex, direction, speed, brightness, colour = row
    r = [0x07, 0xF7, mode - 1, colorindex, direction,
         speed if mode == SCAN else max(speed - 1, 0), max(brightness - 1, 0), 0]
    if mode == STATIC:
        r[4], r[5], r[7] = colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF
    return bytes(r)


class Lighting(Scenario):

    def open_lighting(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)

        def list_shown(shot):
            # The mode list's first rows are drawn once the lighting tab is open; the click is
            # repeated while the first set-up still holds the window.
            if shot.crop(90, 56, 300, 140).bright_pixels() > 40:
                return True
            window.click(*LIGHTING_TAB)
            return False
        window.wait_for_pixels(list_shown, "the lighting page's mode list", name="lighting")
        return window

    def wait_idle(self):
        """The wait dialog of the last send has closed."""
        if not poll(lambda: not self.session.visible_windows("^WaitDlg$"), DEFAULT_TIMEOUT):
            self.session.fail_wait("the wait dialog to close", DEFAULT_TIMEOUT)

    def select(self, window, mode):
        x, y, step = MODE_ROW
        window.click(x, y + (mode - 1) * step)

    def stored(self, mode):
        rows = self.session.database().query(
            "SELECT mode, colorindex, direction, speed, brightness, color_value "
            "FROM t_light_data WHERE profile = 1 AND mode = ?", (mode,))
        self.assertEqual(len(rows), 1, f"one stored row of mode {mode}")
        return rows[0]

    def last(self, pattern):
        lines = self.session.trace.matching(pattern)
        self.assertTrue(lines, pattern)
        return lines[-1].data

    def test_each_mode_sends_its_stored_row(self):
        window = self.open_lighting()
        for mode in K201_MODES:
            if mode in STREAMED:
                continue
            before = len(self.session.trace.matching(light_feature(mode)))
            self.select(window, mode)
            self.session.trace.wait_for(light_feature(mode), count=before + 1)
            self.wait_idle()
            self.assertEqual(self.last(light_feature(mode))[:8], expected_feature(self.stored(mode)),
                             f"mode {mode}")

    def test_brightness_slider_sends_the_new_brightness(self):
        window = self.open_lighting()
        self.select(window, 3)
        self.session.trace.wait_for(light_feature(3))
        self.wait_idle()
        before = self.stored(3)[4]
        left, right, y = BRIGHTNESS_SLIDER
        window.move_to(right - 10, y)           # the thumb at the highest brightness
        self.session.xdotool("mousedown", "1")
        window.move_to((left + right) // 2, y)
        window.move_to(left + 10, y)
        self.session.xdotool("mouseup", "1")
        self.session.database().wait_for(
            "SELECT brightness < ? FROM t_light_data WHERE profile = 1 AND mode = 3", [(1,)],
            (before,))
        self.session.trace.wait_for(light_feature(3), count=2)
        self.wait_idle()
        self.assertEqual(self.last(light_feature(3))[:8], expected_feature(self.stored(3)))

    def test_preset_colour_is_stored_and_sent(self):
        window = self.open_lighting()
        self.select(window, STATIC)
        self.session.trace.wait_for(light_feature(STATIC))
        self.wait_idle()
        x, step, y = PRESETS
        window.click(x + 3 * step, y)   # blue
        self.session.database().wait_for(
            "SELECT color_value FROM t_light_data WHERE profile = 1 AND mode = ?", [(0xFF0000,)],
            (STATIC,))
        poll(lambda: self.last(light_feature(STATIC))[:8] ==
             expected_feature(self.stored(STATIC)), DEFAULT_TIMEOUT)
        self.assertEqual(self.last(light_feature(STATIC))[:8], expected_feature(self.stored(STATIC)))

    def test_painted_keys_are_uploaded_at_their_light_positions(self):
        window = self.open_lighting()
        self.select(window, CUSTOM)
        self.session.trace.wait_for(light_feature(CUSTOM))
        self.wait_idle()
        x, step, y = PRESETS
        window.click(x + step, y)      # the red brush
        for name, point in KEYS.items():
            uploads = len(self.session.trace.matching(r"^write 008b"))
            window.click(*point)
            self.session.trace.wait_for(r"^write 008b", count=uploads + 8)
            self.wait_idle()
        buffer = bytearray()
        for line in self.session.trace.matching(r"^write 008b")[-8:]:
            buffer += line.data[5:65]
        layout = ET.parse(os.path.join(self.session.bin_dir, "layouts", "tervane_k201.xml"))
        positions = {key.get("name"): int(key.get("light_index")) for key in layout.iter("key")}
        lit = {i // 4 for i in range(0, len(buffer), 4) if buffer[i + 3] == 0xFF and
               buffer[i:i + 3] != b"\x00\x00\x00"}
        self.assertEqual(lit, {positions[name] for name in KEYS})
        for name in KEYS:
            at = positions[name] * 4
            self.assertEqual(bytes(buffer[at:at + 4]), b"\xff\x00\x00\xff", name)
