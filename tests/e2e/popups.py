"""Drop-downs, menus, tips and dialogs behave as on a desktop, with and without a window manager:
one drop-down or menu at a time, closed by a press elsewhere (which goes no further) or Escape;
tips beside their control inside the screen that go at a press and when the pointer leaves;
Escape and Return answer a message box; Tab moves a visible focus that Space and Return use.
Each scenario runs twice: bare Xvfb, where the keyboard follows the pointer, and under openbox."""

import contextlib
import sqlite3
import time

from harness import DEFAULT_TIMEOUT, KEY_CODE_A, KIND_DISABLED, Scenario, poll

FIRMWARE_REPLY = r"^get-feature 070106"
KEY_TAB, LIGHTING_TAB, SETTINGS_TAB = (40, 180), (40, 340), (40, 640)
PAGE_TITLE = (130, 5, 260, 45)
MODE_ROW = (200, 66, 32)                  # x, centre of the first row, row height
STATIC, MUSIC = 4, 12
# The music panel's two drop-downs: the effect's opens below its face, the period's above.
EFFECT_COMBO, EFFECT_FACE_BOTTOM = (470, 535), 550
PERIOD_COMBO, PERIOD_FACE_TOP = (470, 681), 666
PANEL_SPACE = (1000, 680)                 # an empty place of the panel
PROFILE_ROW = (200, 116)
KEY_A, KEY_G = (428, 260), (588, 260)
KEY_A_TOP = 244                           # the key's outline
CLOSE_BUTTON, CLOSE_BUTTON_RECT = (1245, 35), (1230, 20, 1260, 50)
CAPTION_SPACE = (900, 30)
RESET_KEYS = (200, 324)
CLOSE_DIALOG_APPLY = (290, 165)
ACCENT = (0x36, 0xCF, 0xC6)               # the skin's accent: the focus mark's colour
SCREEN = (1280, 800)


def accent_pixels(image):
    return image.count(lambda r, g, b: abs(r - ACCENT[0]) < 40 and abs(g - ACCENT[1]) < 40
                       and abs(b - ACCENT[2]) < 40)


class Checks:
    """The scenarios; the two classes below run each one without and with a window manager."""

    # --- helpers ---

    def start(self):
        program, window = self.start_simulated()
        self.program = program
        self.session.trace.wait_for(FIRMWARE_REPLY)
        return window

    def shown(self, title):
        """How many windows titled `title` are mapped (tips are override-redirect windows,
        which carry no process id)."""
        return len(self.session.visible_windows(f"^{title}$"))

    def expect_open(self, title, count, what):
        """Waits until `count` windows titled `title` show, checking that never more than
        one does meanwhile."""
        seen = []

        def settled():
            seen.append(self.shown(title))
            return seen[-1] == count

        if not poll(settled, DEFAULT_TIMEOUT):
            self.session.fail_wait(f"{count} {title} ({what}); last seen {seen[-1:]}",
                                   DEFAULT_TIMEOUT)
        # Still so a moment later: nothing opens or closes behind it.
        time.sleep(0.3)
        seen.append(self.shown(title))
        self.assertEqual(seen[-1], count, what)
        self.assertLessEqual(max(seen), 1, f"{what}: never two at once")

    def hover_until(self, window, point, title, what):
        """Moves the pointer onto `point` until a window titled `title` shows: the program
        drops input while its worker runs a device job, as after the start."""
        x, y = point
        for step in range(int(DEFAULT_TIMEOUT * 2)):
            window.move_to(x + step % 2, y)
            if poll(lambda: self.shown(title) == 1, 0.5):
                self.expect_open(title, 1, what)
                return
        self.session.fail_wait(f"{title} ({what})", DEFAULT_TIMEOUT)

    def geometry_of(self, title):
        ids = self.session.visible_windows(f"^{title}$")
        self.assertEqual(len(ids), 1, title)
        out = self.session.xdotool("getwindowgeometry", "--shell", str(ids[0]))
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def active_mode(self):
        rows = self.session.database().query("SELECT mode FROM t_light_data WHERE status = 1")
        return rows[0][0] if rows else None

    def press_until_closed(self, dialog, key):
        """The dialog's keyboard is the pointer's window without a window manager, which a
        key sent at once after the pointer came may miss: sends `key` until the dialog
        closes (once it has, the key means nothing to the main window)."""
        _, _, width, height = dialog.geometry()
        dialog.move_to(width // 2, height // 2)
        for _ in range(int(DEFAULT_TIMEOUT)):
            dialog.key(key)
            if poll(lambda: not dialog.mapped(), 1.0):
                return
        self.session.fail_wait(f"{key} to close the dialog", DEFAULT_TIMEOUT)

    def open_page(self, window, tab, right_of_title):
        """Clicks a tab until its page's title, which reaches past `right_of_title`, shows."""
        left, top, right, bottom = PAGE_TITLE
        window.click_until(*tab, lambda: window.showing(
            lambda s: s.crop(right_of_title, top, right_of_title + 27, bottom).bright_pixels()
            > 10, "page"), f"the page of the tab at {tab}")

    # --- scenarios ---

    def check_drop_downs(self):
        window = self.start()
        self.open_page(window, LIGHTING_TAB, 188)
        x, y, step = MODE_ROW
        window.click_until(x, y + (MUSIC - 1) * step, lambda: self.active_mode() == MUSIC,
                           "the music mode chosen")
        _, window_top, _, _ = window.geometry()

        window.click_until(*EFFECT_COMBO, lambda: self.shown("ComboWnd") == 1, "the effect list")
        _, top, _, _ = self.geometry_of("ComboWnd")
        self.assertEqual(top, window_top + EFFECT_FACE_BOTTOM + 2, "just below its face")
        # Into the list and out again (without a window manager the keyboard, and with it the
        # activation, follows the pointer): the list stays.
        window.move_to(EFFECT_COMBO[0], EFFECT_FACE_BOTTOM + 20)
        window.move_to(*PANEL_SPACE)
        self.expect_open("ComboWnd", 1, "the list after the pointer went in and out")

        window.click(*PERIOD_COMBO)
        self.expect_open("ComboWnd", 0, "a press on the other drop-down closes the open one")
        window.click(*PERIOD_COMBO)
        self.expect_open("ComboWnd", 1, "the other drop-down opens at its next press")
        _, top, _, height = self.geometry_of("ComboWnd")
        self.assertEqual(top + height, window_top + PERIOD_FACE_TOP - 2, "above its face")
        window.move_to(*PANEL_SPACE)
        window.key("Escape")
        self.expect_open("ComboWnd", 0, "Escape")

        window.click(*EFFECT_COMBO)
        self.expect_open("ComboWnd", 1, "the effect list again")
        window.click(x, y + (STATIC - 1) * step)
        self.expect_open("ComboWnd", 0, "a press on the mode list closes the drop-down")
        time.sleep(0.5)
        self.assertEqual(self.active_mode(), MUSIC, "and chooses no mode")

    def check_menus(self):
        window = self.start()
        window.click_until(*KEY_TAB, lambda: window.showing(lambda s: True), "the key page")
        self.session.database().wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        window.right_click(*PROFILE_ROW)
        self.expect_open("Menu Window", 1, "the profile menu")
        window.right_click(*KEY_A)
        self.expect_open("Menu Window", 0, "a press on a key closes the profile menu")
        window.right_click(*KEY_A)
        self.expect_open("Menu Window", 1, "the key menu opens at the next press")
        window.move_to(*CAPTION_SPACE)
        window.key("Escape")
        self.expect_open("Menu Window", 0, "Escape")
        window.right_click(*PROFILE_ROW)
        self.expect_open("Menu Window", 1, "the profile menu again")
        window.click(*CAPTION_SPACE)
        self.expect_open("Menu Window", 0, "a press on the caption")

    def check_tips(self):
        window = self.start()
        wx, wy, _, _ = window.geometry()
        # The close button sits in the window's top right corner, at the screen's edge.
        self.hover_until(window, CLOSE_BUTTON, "Tooltip", "the close button's tip")
        left, top, width, height = self.geometry_of("Tooltip")
        _, _, _, button_bottom = CLOSE_BUTTON_RECT
        self.assertLessEqual(left + width, SCREEN[0], "inside the screen")
        self.assertGreaterEqual(left, 0)
        self.assertTrue(wy + button_bottom <= top <= wy + button_bottom + 8,
                        f"just below the button: top {top}")
        self.session.xdotool("mousedown", "1")
        window.move_to(CLOSE_BUTTON[0] - 2, CLOSE_BUTTON[1] + 2)
        self.expect_open("Tooltip", 0, "a press closes the tip while the pointer stays")
        window.move_to(*CAPTION_SPACE)
        self.session.xdotool("mouseup", "1")         # released elsewhere: no click
        window.move_to(*CLOSE_BUTTON)
        self.expect_open("Tooltip", 1, "back over the button after leaving it")
        window.move_to(*CAPTION_SPACE)
        self.expect_open("Tooltip", 0, "the pointer left the button")

        # A key's tip on the key page: above the key, gone at a click on the key.
        window.click_until(*KEY_TAB, lambda: window.showing(lambda s: True), "the key page")
        self.hover_until(window, KEY_A, "KeyboardTip Window", "the key's tip")
        left, top, width, height = self.geometry_of("KeyboardTip Window")
        self.assertEqual(top + height, wy + KEY_A_TOP, "right above the key")
        self.assertTrue(left <= wx + KEY_A[0] <= left + width, "centred over it")
        window.click(KEY_A[0] + 1, KEY_A[1])
        window.move_to(KEY_A[0] + 2, KEY_A[1])
        self.expect_open("KeyboardTip Window", 0, "a click on the key closes its tip")
        window.move_to(*KEY_G)
        window.move_to(KEY_G[0] + 1, KEY_G[1])
        self.expect_open("KeyboardTip Window", 1, "the next key has its tip")
        window.move_to(*CAPTION_SPACE)
        self.expect_open("KeyboardTip Window", 0, "the pointer left the keyboard")

    def check_message_box_keys(self):
        db = self.session.first_database()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            writer.execute(
                "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                "VALUES (1, 0, ?, 0, '', ?, 1, 0, 0, '')", (KEY_CODE_A, KIND_DISABLED))
        assigned = "SELECT COUNT(*) FROM t_key_macro_data WHERE profile = 1 AND key_code = ?"
        window = self.start()
        self.open_page(window, SETTINGS_TAB, 188)
        for key, left in (("Escape", [(1,)]), ("Return", [(0,)])):
            window.click_until(*RESET_KEYS, lambda: self.shown("MessageBox") == 1,
                               "the reset question")
            self.press_until_closed(self.program.window("^MessageBox$"), key)
            db.wait_for(assigned, left, (KEY_CODE_A,))
        self.assertEqual(db.query(assigned, (KEY_CODE_A,)), [(0,)])

    def check_tab_focus(self):
        window = self.start()
        window.move_to(*CAPTION_SPACE)
        left, top, right, bottom = CLOSE_BUTTON_RECT
        around = (left - 4, top - 4, right + 4, bottom + 4)
        before = accent_pixels(window.screenshot("before-tab").crop(*around))
        window.key("Tab")                            # the close button is the first stop
        shot = window.wait_for_pixels(
            lambda s: accent_pixels(s.crop(*around)) > before + 60, "the focus mark",
            name="focus-mark")
        self.assertGreater(accent_pixels(shot.crop(*around)), before + 60)
        window.key("space")                          # as a click: the close question
        # Return presses its default button: keep running, as checked. No tray icon can show
        # here, so the window is minimised: a window manager unmaps it, without one it stays.
        self.press_until_closed(self.program.window("^Close button behaviour$"), "Return")
        if getattr(self, "window_manager", False):
            window.wait_mapped(False)
        self.assertTrue(self.program.running())
        self.assertEqual(self.session.settings().get("exit_mode"), "1")


class WithoutWindowManager(Checks, Scenario):

    def test_drop_downs_one_at_a_time(self):
        self.check_drop_downs()

    def test_menus_one_at_a_time(self):
        self.check_menus()

    def test_tips_beside_their_control(self):
        self.check_tips()

    def test_message_box_keys(self):
        self.check_message_box_keys()

    def test_tab_moves_a_visible_focus(self):
        self.check_tab_focus()


class UnderOpenbox(Checks, Scenario):
    window_manager = True

    def test_drop_downs_one_at_a_time_openbox(self):
        self.check_drop_downs()

    def test_menus_one_at_a_time_openbox(self):
        self.check_menus()

    def test_tips_beside_their_control_openbox(self):
        self.check_tips()

    def test_message_box_keys_openbox(self):
        self.check_message_box_keys()

    def test_tab_moves_a_visible_focus_openbox(self):
        self.check_tab_focus()
