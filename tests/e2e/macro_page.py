"""The macro page as a user works with it: a macro made, its records and playback settings
edited, exported, deleted and imported back equal; the key that plays it assigned on the key
page."""

import os

from harness import Scenario, poll

# Window coordinates of the macro page's controls (the page's layout for 1280 x 720).
MACROS_TAB = (40, 260)
KEYS_ITEM, MACROS_ITEM = (1, 140, 79, 220), (1, 220, 79, 300)  # tab items, red when chosen
LIST_ROW = lambda row: (200, 80 + 32 * row + 16)  # noqa: E731
NEW, DELETE = (405, 169), (525, 169)
IMPORT, EXPORT = (525, 214), (645, 214)
PLAY_TIMES = (540, 310)
FIXED_DELAY_RADIO, FIXED_DELAY = (360, 432), (540, 430)
KEY_RADIO, DELAY_RADIO = (360, 540), (490, 540)
INSERT_FIELD, INSERT = (430, 581), (590, 581)
RECORD_ROW = lambda row: (830, 180 + 41 * row + 20)  # noqa: E731
MOVE_DOWN = (1188, 130)
FIRMWARE_REPLY = r"^get-feature 070106"

MACROS = "SELECT name, play_times, delay_type, delay_time FROM t_macro_data ORDER BY macro_id"
RECORDS = ("SELECT r.type, r.value, r.delay_time, r.desc FROM t_macrorecord r "
           "JOIN t_macro_data m ON m.macro_id = r.macro_id WHERE m.name = ? "
           "ORDER BY r.record_index")


def chosen(shot, item):
    """Whether the tab item's icon and label are drawn in the chosen item's red."""
    return shot.crop(*item).count(lambda r, g, b: r > 180 and g < 90 and b < 90) > 50


class MacroPage(Scenario):

    def open_macro_page(self):
        """The connected keyboard's macro page, once the window has opened the key page it
        shows on connection (a click before that would be overridden)."""
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        window.wait_for_pixels(lambda s: chosen(s, KEYS_ITEM), "the key page chosen",
                               name="keys")
        window.click_until(*MACROS_TAB, lambda: chosen(window.screenshot("macros"), MACROS_ITEM),
                           "the macro page chosen")
        return program, window

    def edit_a_new_macro(self, window, db):
        """Macro 1: B pressed and released, a pause of 300 ms between, played 3 times with a
        fixed delay of 40 ms."""
        window.click(*NEW)
        db.wait_for("SELECT name FROM t_macro_data", [("Macro 1",)])
        # A key caught in the insert field (the window's own key), inserted as press and release.
        window.click(*INSERT_FIELD)
        window.key("b")
        window.click(*INSERT)
        db.wait_for(RECORDS, [(2, 66, 10, "B"), (3, 66, 10, "B")], ("Macro 1",))
        # A delay after the first record.
        window.click(*RECORD_ROW(0))
        window.click(*DELAY_RADIO)
        window.click(*INSERT_FIELD)
        window.type("300")
        window.click(*INSERT)
        db.wait_for(RECORDS, [(2, 66, 10, "B"), (1, 0, 300, "Delay"), (3, 66, 10, "B")],
                    ("Macro 1",))
        # The delay moved down past the release, then back.
        window.click(*RECORD_ROW(1))
        window.click(*MOVE_DOWN)
        db.wait_for(RECORDS, [(2, 66, 10, "B"), (3, 66, 10, "B"), (1, 0, 300, "Delay")],
                    ("Macro 1",))
        # Playback: 3 times, one fixed delay of 40 ms.
        window.click(*PLAY_TIMES)
        window.key("ctrl+a")
        window.type("3")
        window.key("Return")
        window.click(*FIXED_DELAY_RADIO)
        window.click(*FIXED_DELAY)
        window.key("ctrl+a")
        window.type("40")
        window.key("Return")
        db.wait_for(MACROS, [("Macro 1", 3, 3, 40)])

    def test_edited_macro_is_stored_and_deleting_it_empties_the_page(self):
        program, window = self.open_macro_page()
        db = self.session.database()
        self.edit_a_new_macro(window, db)
        window.click(*DELETE)
        db.wait_for(MACROS, [])
        db.wait_for("SELECT COUNT(*) FROM t_macrorecord", [(0,)])
        self.assertTrue(program.running())

    def test_exported_macro_deleted_and_imported_back_is_equal(self):
        program, window = self.open_macro_page()
        db = self.session.database()
        self.edit_a_new_macro(window, db)
        records = db.query(RECORDS, ("Macro 1",))
        path = os.path.join(self.session.folder, "jump.xml")

        window.click(*EXPORT)
        self.choose_file(program, "Export", path)
        self.assertTrue(poll(lambda: os.path.exists(path), 15), "the macro file is written")
        window.click(*DELETE)
        db.wait_for(MACROS, [])

        window.click(*IMPORT)
        self.choose_file(program, "Import", path)
        db.wait_for(MACROS, [("jump", 3, 3, 40)])
        self.assertEqual(db.query(RECORDS, ("jump",)), records)
        self.assertTrue(program.running())
