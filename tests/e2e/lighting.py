"""The lighting page against simulated keyboards: on the K201 modes, brightness, a preset colour
and per-key painting reach the keyboard with the values the database stores; on the K101 music
and screen lighting stream the keys' colours."""

import os
import xml.etree.ElementTree as ET

from harness import DEFAULT_TIMEOUT, Scenario, poll

LIGHTING_TAB = (40, 340)          # the fourth 80 x 80 item of the tab strip from y = 60
MODE_ROW = (200, 66, 32)          # x, centre of the first row, row height
BRIGHTNESS_SLIDER = (345, 588, 520)
PRESETS = (917, 35, 670)          # first preset's centre x, step, y (black, red, green, ...)
FIRMWARE_REQUEST = r"^set-feature 07fd"
FIRMWARE_REPLY = r"^get-feature 070106"
HOME_TAB = (40, 100)
PAGE_TITLE = (130, 5, 260, 45)    # the caption band's page title
K101_ROW = (646, 393)             # the home page's second model row
K101_MUSIC, K101_SCREEN = 9, 10
STREAM_FRAME = r"^aux-write 00f1"
K201_MODES = range(1, 16)
K201_SCREEN = 13                  # not listed: a K201 takes no streamed key colours
K201_LISTED = [mode for mode in K201_MODES if mode != K201_SCREEN]
K101_LISTED = list(range(1, 12))
STREAMED = (12,)                  # music: nothing is sent on a selection
STATIC, CUSTOM, SCAN = 4, 11, 9
KEYS = {"Q": (418, 220), "W": (458, 220), "E": (498, 220)}
K101_CUSTOM = 8
K101_KEYS = {"W": (548, 220), "A": (518, 260)}
SLOT_BOX = (469, 579)             # its drop-down opens below, one 30-pixel row a slot from y = 606
SLOT_ROWS_TOP = 606
SETTINGS_TAB = (40, 640)
RESET_KEYS = (200, 324)
BOX_YES = (120, 175)              # the message box's yes button
SLOT_SELECT = r"^set-feature 07ffff"
CUSTOM_SET = 128                  # the first slot's colours; the others follow it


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


def light_positions(bin_dir, model):
    layout = ET.parse(os.path.join(bin_dir, "layouts", f"tervane_{model}.xml"))
    return {key.get("name"): int(key.get("light_index")) for key in layout.iter("key")}


def frame_colours(session, last):
    """The key colours of the `last`-th stream frame from the end: six reports of 60 bytes,
    R, G, B per light position."""
    reports = session.trace.matching(STREAM_FRAME)
    end = len(reports) - 6 * (last - 1)
    if end < 6:
        return None
    buffer = b"".join(line.data[5:65] for line in reports[end - 6:end])
    return [tuple(buffer[i:i + 3]) for i in range(0, len(buffer), 3)]


class LightingScenario(Scenario):
    """What the lighting scenarios share: opening the page, picking a mode, the stored rows."""

    def open_lighting(self, k101=False):
        program, window = self.start_simulated()
        self.program = program
        self.listed = K101_LISTED if k101 else K201_LISTED
        self.session.trace.wait_for(FIRMWARE_REPLY)
        if k101:
            # The home page has no title.
            window.click_until(*HOME_TAB, lambda: window.showing(
                lambda s: s.crop(*PAGE_TITLE).bright_pixels() == 0, "home"), "the home page")
            window.click_until(*K101_ROW, lambda: self.session.trace.matching(FIRMWARE_REQUEST)[1:],
                               "the K101 chosen")
        # "Lighting" reaches further right than "Keys", the title shown at first.
        left, top, right, bottom = PAGE_TITLE
        window.click_until(*LIGHTING_TAB, lambda: window.showing(
            lambda s: s.crop(188, top, 215, bottom).bright_pixels() > 10, "lighting"),
            "the lighting page")
        return window

    def wait_idle(self):
        """The wait dialog of the last send has closed."""
        if not poll(lambda: not self.session.visible_windows("^WaitDlg$"), DEFAULT_TIMEOUT):
            self.session.fail_wait("the wait dialog to close", DEFAULT_TIMEOUT)

    def select(self, window, mode, done=None):
        """Clicks the mode's row until `done` (by default: the mode's light report went out
        once more); the window drops clicks while the worker still runs a job."""
        x, y, step = MODE_ROW
        if done is None:
            sent = len(self.session.trace.matching(light_feature(mode)))
            done = lambda: len(self.session.trace.matching(light_feature(mode))) > sent
        window.click_until(x, y + self.listed.index(mode) * step, done, f"mode {mode} chosen")
        self.wait_idle()

    def until(self, act, done, what):
        """Repeats an action the window may have dropped until `done`."""
        for _ in range(int(DEFAULT_TIMEOUT)):
            act()
            if poll(done, 1.0):
                return
        self.session.fail_wait(what, DEFAULT_TIMEOUT)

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



class K201Lighting(LightingScenario):

    def test_each_mode_sends_its_stored_row(self):
        window = self.open_lighting()
        for mode in K201_LISTED:
            if mode in STREAMED:
                continue
            self.select(window, mode)
            self.assertEqual(self.last(light_feature(mode))[:8], expected_feature(self.stored(mode)),
                             f"mode {mode}")

    def test_brightness_slider_sends_the_new_brightness(self):
        window = self.open_lighting()
        self.select(window, 3)
        before = self.stored(3)[4]
        sent = len(self.session.trace.matching(light_feature(3)))
        left, right, y = BRIGHTNESS_SLIDER

        def drag_to_the_left():
            window.move_to(right - 10, y)           # the thumb at the highest brightness
            self.session.xdotool("mousedown", "1")
            window.move_to((left + right) // 2, y)
            window.move_to(left + 10, y)
            self.session.xdotool("mouseup", "1")
        self.until(drag_to_the_left, lambda: self.stored(3)[4] < before, "a lower brightness")
        self.session.trace.wait_for(light_feature(3), count=sent + 1)
        self.wait_idle()
        self.assertEqual(self.last(light_feature(3))[:8], expected_feature(self.stored(3)))

    def test_preset_colour_is_stored_and_sent(self):
        window = self.open_lighting()
        self.select(window, STATIC)
        x, step, y = PRESETS
        window.click_until(x + 3 * step, y, lambda: self.stored(STATIC)[5] == 0xFF0000,
                           "blue stored")
        poll(lambda: self.last(light_feature(STATIC))[:8] ==
             expected_feature(self.stored(STATIC)), DEFAULT_TIMEOUT)
        self.assertEqual(self.last(light_feature(STATIC))[:8], expected_feature(self.stored(STATIC)))

    def test_painted_keys_are_uploaded_at_their_light_positions(self):
        window = self.open_lighting()
        self.select(window, CUSTOM)
        # The brush starts red (the editor's colour for a multicoloured row).
        for name, point in KEYS.items():
            uploads = len(self.session.trace.matching(r"^write 008b"))
            window.click_until(*point, lambda: len(self.session.trace.matching(
                r"^write 008b")) >= uploads + 8, f"{name} painted and uploaded")
            self.wait_idle()
        buffer = bytearray()
        for line in self.session.trace.matching(r"^write 008b")[-8:]:
            buffer += line.data[5:65]
        positions = light_positions(self.session.bin_dir, "k201")
        lit = {i // 4 for i in range(0, len(buffer), 4) if buffer[i + 3] == 0xFF and
               buffer[i:i + 3] != b"\x00\x00\x00"}
        self.assertEqual(lit, {positions[name] for name in KEYS})
        for name in KEYS:
            at = positions[name] * 4
            self.assertEqual(bytes(buffer[at:at + 4]), b"\xff\x00\x00\xff", name)


class K101CustomSlots(LightingScenario):
    """The custom slot has one owner: the slot box, the keyboard and what painting stores agree,
    also after the key assignments were reset on the settings page and after a re-plug."""

    def active_mode(self):
        rows = self.session.database("Tervane K101").query(
            "SELECT mode FROM t_light_data WHERE status = 1")
        return rows[0][0] if rows else None

    def painted_sets(self):
        """The colour sets that hold a lit key."""
        return {row[0] for row in self.session.database("Tervane K101").query(
            "SELECT light_id FROM t_key_light_data WHERE key_rgb != 0")}

    def slot_selects(self):
        return [line.data[7] for line in self.session.trace.matching(SLOT_SELECT)]

    def paint(self, window, name):
        uploads = len(self.session.trace.matching(r"^write 008b"))
        window.click_until(*K101_KEYS[name], lambda: len(self.session.trace.matching(
            r"^write 008b")) > uploads, f"{name} painted and uploaded")
        self.wait_idle()

    def test_reset_keys_takes_the_slot_back_to_the_first_everywhere(self):
        window = self.open_lighting(k101=True)
        x, y, step = MODE_ROW
        window.click_until(x, y + self.listed.index(K101_CUSTOM) * step,
                           lambda: self.active_mode() == K101_CUSTOM, "the custom mode chosen")
        self.wait_idle()
        selects = len(self.slot_selects())
        self.until(lambda: (window.click(*SLOT_BOX), window.click(SLOT_BOX[0], SLOT_ROWS_TOP + 45)),
                   lambda: self.slot_selects()[selects:] == [1], "slot 2 chosen")
        # Settings, reset the key assignments, yes.
        program = self.program
        window.click_until(*SETTINGS_TAB, lambda: window.showing(
            lambda s: s.crop(*PAGE_TITLE).bright_pixels() > 10, "settings"), "the settings page")
        window.click(*RESET_KEYS)
        box = program.window("^MessageBox$")
        box.click(*BOX_YES)
        box.wait_mapped(False)
        # The keyboard shows the first slot again, as the page does.
        self.assertEqual(self.slot_selects()[-1:], [0])
        left, top, right, bottom = PAGE_TITLE
        window.click_until(*LIGHTING_TAB, lambda: window.showing(
            lambda s: s.crop(188, top, 215, bottom).bright_pixels() > 10, "lighting"),
            "the lighting page")
        self.paint(window, "W")
        # A re-plug reloads the lighting: the slot stays the first.
        replies = len(self.session.trace.matching(FIRMWARE_REPLY))
        self.assertEqual(self.session.request("sim-unplug"), "ok")
        self.assertEqual(self.session.request("sim-plug"), "ok")
        self.session.trace.wait_for(FIRMWARE_REPLY, count=replies + 1)
        window.click_until(*LIGHTING_TAB, lambda: window.showing(
            lambda s: s.crop(188, top, 215, bottom).bright_pixels() > 10, "lighting"),
            "the lighting page")
        self.paint(window, "A")
        self.assertEqual(self.painted_sets(), {CUSTOM_SET}, "both keys in the first slot's set")
        self.assertEqual(self.slot_selects()[-1:], [0])


class MusicLighting(LightingScenario):
    pulse = True

    def test_k101_music_streams_colours_that_follow_a_tone(self):
        window = self.open_lighting(k101=True)
        self.session.play_sound(seconds=6, frequency=880)
        self.select(window, K101_MUSIC,
                    lambda: self.session.trace.matching(r"^write 00f0f401"))  # the stream starts
        frames = len(self.session.trace.matching(STREAM_FRAME))
        self.session.trace.wait_for(STREAM_FRAME, count=frames + 6 * 20)
        seen = set()
        for last in range(1, 21):
            colours = frame_colours(self.session, last)
            seen.add(tuple(colours))
            self.assertTrue(any(max(c) >= 2 for c in colours), "some key is lit")
        self.assertGreater(len(seen), 5, "the colours change with the music")


class ScreenLighting(LightingScenario):

    def test_k101_screen_streams_the_colour_the_screen_shows(self):
        window = self.open_lighting(k101=True)
        self.select(window, K101_SCREEN, lambda: self.session.trace.matching(STREAM_FRAME))
        # A red window over the whole screen, the program's window under it.
        self.session.start("-geometry", "1280x800+0+0", "-bg", "red", "-fg", "red",
                           "-xrm", "*Command.background: red", " ", program="xmessage")
        self.session.window("^xmessage$")
        positions = light_positions(self.session.bin_dir, "k101")

        def red_keys():
            colours = frame_colours(self.session, 1)
            if not colours:
                return False
            keys = [colours[p] for p in positions.values()]
            red = [c for c in keys if c[0] > 200 and c[1] < 60 and c[2] < 60]
            return len(red) >= 0.9 * len(keys)
        if not poll(red_keys, DEFAULT_TIMEOUT):
            self.session.fail_wait("stream frames whose key colours are the screen's red",
                                   DEFAULT_TIMEOUT)
