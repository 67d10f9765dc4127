"""The main window's wiring as a user meets it: choosing another keyboard on the
home page, switching the language. The close button and the tray: close_and_tray.py."""

from harness import Scenario

# Window coordinates of the layout for the 1280 x 720 client area.
HOME_TAB = (40, 100)
SETTINGS_TAB = (40, 639)
DEVICE_LIST = (460, 318, 832, 580)
DEVICE_ROW_HEIGHT = 50           # K201 in the first row, K101 in the second
LANGUAGE_COMBO = (200, 169)
CHINESE_ITEM = (60, 20)          # the first item of the combo box's drop-down window
TAB_STRIP = (1, 60, 79, 710)
CAPTION_BAND = (1, 1, 1279, 50)
FIRMWARE_REPLY = r"^get-feature 070106"
K201, K101 = "3554f001", "3554f101"   # vendor and product ids of their USB mode


def row_centre(row):
    left, top, right, _ = DEVICE_LIST
    return (left + right) // 2, top + row * DEVICE_ROW_HEIGHT + DEVICE_ROW_HEIGHT // 2


def marked_rows(shot):
    """Rows of the home page's model list drawn with the connected model's lighter
    background (sampled right of the names, where no text is drawn)."""
    _, top, right, _ = DEVICE_LIST
    marked = []
    for row in range(3):
        band = shot.crop(right - 80, top + row * DEVICE_ROW_HEIGHT + 8, right - 10,
                         top + (row + 1) * DEVICE_ROW_HEIGHT - 8)
        if band.count(lambda r, g, b: g >= 42) > 0.9 * band.width * band.height:
            marked.append(row)
    return marked


class MainWindow(Scenario):

    def firmware_read_of(self, ids, count):
        """The count-th firmware reply, checked to come from the keyboard with ids."""
        reply = self.session.trace.wait_for(FIRMWARE_REPLY, count=count)
        chosen = [line for line in self.session.trace.matching(r"^active ")
                  if line.ms <= reply.ms]
        self.assertTrue(chosen, "no keyboard was chosen before the firmware read")
        self.assertEqual(chosen[-1].hex, ids, "the firmware read went to another keyboard")
        return reply

    def home_list_marks(self, window, row, name):
        window.click_until(*HOME_TAB, lambda: window.showing(
            lambda s: marked_rows(s) == [row], name),
            f"the home page's model list marking row {row} only")

    def choose_model(self, window, row):
        """Clicks a row of the home page's list until the window leaves the home page."""
        home = window.screenshot("before-choosing").crop(*DEVICE_LIST)
        window.click_until(*row_centre(row), lambda: window.showing(
            lambda s: s.crop(*DEVICE_LIST).difference(home) > 0.05, "chosen"),
            f"the window to leave the home page for the model of row {row}")

    def test_choosing_k101_on_the_home_page_switches_the_connected_keyboard(self):
        program, window = self.start_simulated()
        self.firmware_read_of(K201, count=1)
        self.home_list_marks(window, 0, "home-k201")
        self.assertFalse(self.session.database("Tervane K101").exists())

        self.choose_model(window, 1)
        self.firmware_read_of(K101, count=2)
        self.session.database("Tervane K101").wait_for(
            "SELECT count(*) FROM sqlite_master WHERE name = 't_profile_data'", [(1,)])
        self.home_list_marks(window, 1, "home-k101")

        self.choose_model(window, 0)
        self.firmware_read_of(K201, count=3)
        self.home_list_marks(window, 0, "home-k201-again")
        self.assertTrue(program.running())

    def test_language_switch_to_chinese_relabels_the_tab_captions_and_title(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        english_page = self.session.rendered("settings-page-en")
        english = window.click_until(*SETTINGS_TAB, lambda: window.showing(
            lambda s: all(s.crop(*r).difference(english_page.crop(*r)) < 0.005
                          for r in (TAB_STRIP, CAPTION_BAND)), "english"),
            "the settings page in English")
        window.click_until(*LANGUAGE_COMBO, lambda: program.visible_windows("^ComboWnd$"),
                           "the language drop-down")
        program.window(title="^ComboWnd$").click(*CHINESE_ITEM)
        chinese_page = self.session.rendered("settings-page-zh")
        chinese = window.wait_for_pixels(
            lambda s: all(s.crop(*r).difference(chinese_page.crop(*r)) < 0.005
                          for r in (TAB_STRIP, CAPTION_BAND)),
            "the tab captions and the page title in Chinese", name="chinese")
        for region in (TAB_STRIP, CAPTION_BAND):
            self.assertGreater(chinese.crop(*region).difference(english.crop(*region)), 0.002,
                               f"{region} changed from the English screenshot")
        self.assertEqual(self.session.settings().get("LCID"), "2052")

        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        _, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY, count=2)
        key_page = self.session.rendered("key-page-zh")
        window.wait_for_pixels(
            lambda s: all(s.crop(*r).difference(key_page.crop(*r)) < 0.005
                          for r in (TAB_STRIP, CAPTION_BAND)),
            "the restarted window in Chinese", name="restarted")
