"""The lighting page as a new user meets it, on simulated keyboards: the picture shows what the
keyboard shows, a drag paints every key it crosses with one upload, a K201 is offered no screen
sync and the page says why, the controls send what they show, and music lighting without a sound
server writes nothing to the keyboard."""

import os
import time
import xml.etree.ElementTree as ET

from lighting import LightingScenario

PRESETS = (917, 35, 670)          # first preset's centre x, step, y (black, red, green, ...)
COLOURFUL_BOX = (830, 485)
BRIGHTNESS_TRACK = (375, 520)     # the brightness slider's track, near its left end
SCREEN_NOTE = (90, 640, 310, 710)  # the foot of the mode list
SOUND_NOTICE = (740, 570, 1250, 620)
NUMBER_KEYS = ("1E", "1F", "20", "21")  # 1, 2, 3 and 4
K201_STATIC, K201_CUSTOM, K201_MUSIC, K201_SCREEN, K201_OFF = 4, 11, 12, 13, 15
K101_BREATHING, K101_CUSTOM = 2, 8
MUSIC_LEVEL = r"^set-feature 0723456789"
MODE_SENT = r"^(set-feature 07f7|write 0088)"  # a family 2 light command, a family 1 mode select
UPLOAD = r"^write 008b"
K101_PARAMETERS = r"^write 0089"


def light_indexes(bin_dir, model):
    """Each key's LED position, by its hex key code."""
    layout = ET.parse(os.path.join(bin_dir, "layouts", f"tervane_{model}.xml"))
    return {key.get("code"): int(key.get("light_index")) for key in layout.iter("key")}


def key_rects(bin_dir, model):
    """Each key's rectangle in window coordinates, by its hex key code."""
    layout = ET.parse(os.path.join(bin_dir, "layouts", f"tervane_{model}.xml"))
    board = next(layout.iter("Keyboard"))
    left, top = int(board.get("xpos")), int(board.get("ypos"))
    rects = {}
    for key in layout.iter("key"):
        x, y, w, h = (int(v) for v in key.get("rect").split("#"))
        rects[key.get("code")] = (left + x, top + y, left + x + w, top + y + h)
    return rects


def centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def outline(shot, rect):
    """The pixels of a key's outline along its top edge, where the picture draws it."""
    left, top, right, _ = rect
    return [shot.pixel(x, y) for y in range(top - 2, top + 3) for x in range(left + 8, right - 8)]


def lit(pixels):
    return [p for p in pixels if max(p) >= 100]


class PictureScenario(LightingScenario):

    def choose(self, mode, sends=True):
        """The mode, as the instance command chooses it: stored, shown by the window and, unless
        it streams, sent."""
        sent = len(self.session.trace.matching(MODE_SENT))
        self.assertEqual(self.session.request(f"light-mode {mode}"), "ok")
        self.session.database(self.model).wait_for(
            "SELECT mode FROM t_light_data WHERE status = 1", [(mode,)])
        if sends:
            self.session.trace.wait_for(MODE_SENT, count=sent + 1)
        self.wait_idle()

    def open_on(self, k101=False):
        self.model = "Tervane K101" if k101 else "Tervane K201"
        self.keys = key_rects(self.session.bin_dir, "k101" if k101 else "k201")
        return self.open_lighting(k101=k101)

    def drag(self, window, start, end):
        """Presses at `start`, moves to `end` in one jump, releases there."""
        window.move_to(*start)
        self.session.xdotool("mousedown", "1")
        window.move_to(*end)
        self.session.xdotool("mouseup", "1")


class K201Picture(PictureScenario):

    def test_off_shows_unlit_keys_and_static_green_shows_green_keys(self):
        window = self.open_on()
        sample = [self.keys[code] for code in ("29", "1E", "14", "2C", "56")]  # Esc 1 Q space -
        self.choose(K201_OFF)
        window.wait_for_pixels(
            lambda s: all(not lit(outline(s, r)) for r in sample), "every key unlit", name="off")
        self.choose(K201_STATIC)
        x, step, y = PRESETS
        window.click_until(x + 2 * step, y, lambda: self.stored(K201_STATIC)[5] == 0x00FF00,
                           "green stored")

        def green(s):
            for rect in sample:
                pixels = lit(outline(s, rect))
                if len(pixels) < 20 or not all(g > 150 and r < 100 and b < 120
                                               for r, g, b in pixels):
                    return False
            return True
        window.wait_for_pixels(green, "every key green", name="static-green")


class Painting(PictureScenario):

    def paint_one_to_four(self, k101):
        window = self.open_on(k101)
        self.choose(K101_CUSTOM if k101 else K201_CUSTOM)
        uploads = len(self.session.trace.matching(UPLOAD))
        first, last = centre(self.keys[NUMBER_KEYS[0]]), centre(self.keys[NUMBER_KEYS[-1]])
        self.until(lambda: self.drag(window, first, last),
                   lambda: len(self.session.trace.matching(UPLOAD)) >= uploads + 8,
                   "the painted keys uploaded")
        self.wait_idle()
        time.sleep(0.5)
        self.assertEqual(len(self.session.trace.matching(UPLOAD)), uploads + 8, "one upload")
        stored = {row[0] for row in self.session.database(self.model).query(
            "SELECT key_code FROM t_key_light_data WHERE light_id = 128 AND key_rgb != 0")}
        self.assertEqual(stored, {int(code, 16) for code in NUMBER_KEYS})
        buffer = b"".join(line.data[5:65] for line in self.session.trace.matching(UPLOAD)[-8:])
        positions = light_indexes(self.session.bin_dir, "k101" if k101 else "k201")
        for code in NUMBER_KEYS:
            at = positions[code] * 4
            self.assertEqual(buffer[at:at + 4], b"\xff\x00\x00\xff", f"key code {code}")

    def test_k201_drag_from_1_to_4_paints_four_keys_and_uploads_once(self):
        self.paint_one_to_four(k101=False)

    def test_k101_drag_from_1_to_4_paints_four_keys_and_uploads_once(self):
        self.paint_one_to_four(k101=True)


class K201Offers(PictureScenario):

    def test_k201_offers_no_screen_sync_and_says_why(self):
        window = self.open_on()
        answer = self.session.request(f"light-mode {K201_SCREEN}")
        self.assertTrue(answer.startswith("error 2 "), answer)
        window.wait_for_pixels(lambda s: s.crop(*SCREEN_NOTE).bright_pixels(120) > 100,
                               "the note under the mode list", name="note")
        # The row where screen sync stood is six zones now.
        x, y, step = 200, 66, 32
        window.click_until(x, y + (K201_SCREEN - 1) * step, lambda: self.session.database(
            self.model).query("SELECT mode FROM t_light_data WHERE status = 1") == [(14,)],
            "six zones chosen")

    def test_k201_controls_send_what_they_show(self):
        window = self.open_on()
        # A click on the brightness slider's track: the thumb goes there, and the keyboard
        # gets the brightness it shows.
        self.choose(3)
        window.click_until(*BRIGHTNESS_TRACK, lambda: self.stored(3)[4] == 1, "brightness 1")
        self.wait_idle()
        self.assertEqual(self.last(r"^set-feature 07f702")[6], 0, "brightness 1 is sent as 0")
        # No colourful box where the keyboard's light command has no place for the choice.
        self.choose(K201_STATIC)
        sent = len(self.session.trace.matching(r"^set-feature 07f703"))
        before = self.session.database(self.model).query(
            "SELECT colorful FROM t_light_data WHERE mode = ?", (K201_STATIC,))
        window.click(*COLOURFUL_BOX)
        time.sleep(1.0)
        self.assertEqual(len(self.session.trace.matching(r"^set-feature 07f703")), sent)
        self.assertEqual(self.session.database(self.model).query(
            "SELECT colorful FROM t_light_data WHERE mode = ?", (K201_STATIC,)), before)


class K101Colourful(PictureScenario):

    def test_k101_colourful_on_and_off_send_different_reports(self):
        window = self.open_on(k101=True)
        self.choose(K101_BREATHING)
        reports = []
        for ticked in (0, 1):
            sent = len(self.session.trace.matching(K101_PARAMETERS))
            window.click_until(*COLOURFUL_BOX, lambda: len(self.session.trace.matching(
                K101_PARAMETERS)) > sent, f"colourful {ticked} sent")
            self.wait_idle()
            reports.append(self.last(K101_PARAMETERS)[:9])
        off, on = reports
        self.assertEqual(off[3] & 0x40, 0, "one colour")
        self.assertEqual(on[3] & 0x40, 0x40, "many colours")
        self.assertNotEqual(off, on)


class MusicWithoutSound(PictureScenario):

    def test_k201_music_without_a_sound_server_sends_no_level_reports(self):
        window = self.open_on()
        self.choose(K201_MUSIC, sends=False)
        # The panel says why once the capture found no sound for a second.
        window.wait_for_pixels(
            lambda s: s.crop(*SOUND_NOTICE).count(lambda r, g, b: r > 180 and g < 120) > 50,
            "the no-sound notice", name="no-sound")
        time.sleep(1.0)
        self.assertEqual(self.session.trace.matching(MUSIC_LEVEL), [])
