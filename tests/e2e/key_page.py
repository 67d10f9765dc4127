"""The key page as a user works it: keys disabled and given functions, profiles added, renamed
and deleted, a profile exported, deleted and imported back."""

import contextlib
import os
import sqlite3
import time

from harness import Scenario, Trace, poll

# Window coordinates of the key page for the 1280 x 720 client area.
KEY_TAB = (40, 180)
ADD, DELETE, RENAME, IMPORT, EXPORT = ((125 + 35 * i, 75) for i in range(5))
PROFILE_ROW_TOP, PROFILE_ROW_HEIGHT = 100, 32
KEY_A, KEY_G = (428, 260), (588, 260)
VOLUME_UP = (811, 463)
# The key menu opens at the pointer, one item every 35 pixels from 22 below it.
MENU_MACRO, MENU_SHORTCUT, MENU_DISABLED, MENU_NEXT_PROFILE = (
    (40, 22 + i * 35) for i in (1, 2, 3, 4))
# The custom key dialog's apply button (its first value is chosen when it opens).
DIALOG_APPLY = (560, 312)
# The message box's yes button, for a question of one or two lines.
BOX_YES = (120, 175)

KEY_CODE_A, KEY_CODE_G = 0x04, 0x0A
KIND_DISABLED, KIND_MEDIA, KIND_MACRO, KIND_SHORTCUT, KIND_SWITCH_PROFILE = 1, 2, 3, 7, 11
# The stored parameter of a "next profile" action.
NEXT_PROFILE = "-1"
VOLUME_UP_VALUE = 234

ROWS = ("SELECT key_code, fn_layer, layout_value, layout_desc, macro_type, macro_value, "
        "macro_value2, macro_value3, macro_desc FROM t_key_macro_data WHERE profile = ? "
        "ORDER BY key_code")


def row_point(row):
    return 200, PROFILE_ROW_TOP + PROFILE_ROW_HEIGHT * row + PROFILE_ROW_HEIGHT // 2


class KeyPage(Scenario):

    def start(self):
        """The program on the key page, with the key filter's trace."""
        self.filter_trace = Trace(self.session, os.path.join(self.session.folder,
                                                             "key-filter-trace.txt"))
        program = self.session.start("--simulate", env={
            "TERVANE_KEY_FILTER_TRACE": self.filter_trace.path})
        window = program.window()
        self.session.trace.wait_for(r"^get-feature 070106")
        self.settle()
        window.click(*KEY_TAB)
        self.db = self.session.database()
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        return program, window

    def add_macro(self, name):
        """A macro of one key press and release, written while the program is not running;
        returns its id."""
        db = self.session.first_database()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            macro = writer.execute(
                "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) "
                "VALUES (1, 1, 0, 0, ?)", (name,)).lastrowid
            writer.executemany(
                "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
                "VALUES (?, ?, ?, 'B', 66, 10)", [(macro, 2, 0), (macro, 3, 1)])
        return macro

    def assign_through_dialog(self, program, window, key, item):
        """Right-clicks `key`, chooses the menu `item` and applies the custom key dialog's
        first value."""
        window.right_click(*key)
        window.click(key[0] + item[0], key[1] + item[1])
        dialog = program.window("^CustomKeyDlg$")
        dialog.click(*DIALOG_APPLY)
        dialog.wait_mapped(False)

    def settle(self, quiet=0.5, timeout=10):
        """Waits until the keyboard has had no report for `quiet` seconds: the worker's
        device job is over and the window, which drops clicks while one runs, takes them."""
        deadline = time.monotonic() + timeout
        count, since = len(self.session.trace.lines()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = len(self.session.trace.lines())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
        self.session.fail_wait("the keyboard's reports to end", timeout)

    def filter_holds(self, *keys):
        """The key filter's last table holds exactly `keys`. Without a virtual keyboard
        (remapping off) the filter is given the table and says it does not take it."""
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        wanted = "".join(f"{k:02x}" for k in keys)
        last = poll(lambda: (lambda lines: lines and lines[-1].op == op
                             and lines[-1].hex == wanted and lines[-1])(
                                 self.filter_trace.lines()), 10)
        if not last:
            self.session.fail_wait(f"the key filter's table {op} {wanted!r}", 10)

    def profiles(self):
        return self.db.query("SELECT profile, name FROM t_profile_data ORDER BY profile")

    def current_profile(self):
        return self.db.query("SELECT profile FROM t_profile_data WHERE status = 1")[0][0]

    def answer_yes(self, program):
        box = program.window("^MessageBox$")
        box.click(*BOX_YES)
        box.wait_mapped(False)

    def disable(self, window, key):
        window.right_click(*key)
        window.click(key[0] + MENU_DISABLED[0], key[1] + MENU_DISABLED[1])

    def test_disabled_key_is_stored_and_taken_by_the_filter(self):
        program, window = self.start()
        profile = self.current_profile()
        self.disable(window, KEY_A)
        self.db.wait_for("SELECT key_code, macro_type FROM t_key_macro_data WHERE profile = ?",
                         [(KEY_CODE_A, KIND_DISABLED)], (profile,))
        self.filter_holds(KEY_CODE_A)
        self.assertTrue(program.running())

    def test_macro_and_shortcut_are_assigned_through_the_custom_key_dialog(self):
        macro = self.add_macro("Macro 1")
        program, window = self.start()
        profile = self.current_profile()
        self.assign_through_dialog(program, window, KEY_A, MENU_MACRO)
        self.db.wait_for(
            "SELECT key_code, macro_type, macro_value FROM t_key_macro_data WHERE profile = ?",
            [(KEY_CODE_A, KIND_MACRO, macro)], (profile,))
        self.filter_holds(KEY_CODE_A)
        self.assign_through_dialog(program, window, KEY_G, MENU_SHORTCUT)
        self.db.wait_for(
            "SELECT key_code, macro_type, macro_value FROM t_key_macro_data WHERE profile = ? "
            "ORDER BY key_code", [(KEY_CODE_A, KIND_MACRO, macro),
                                  (KEY_CODE_G, KIND_SHORTCUT, 1)], (profile,))
        self.filter_holds(KEY_CODE_A, KEY_CODE_G)
        self.assertTrue(program.running())

    def test_picked_media_function_is_stored_for_the_selected_key(self):
        program, window = self.start()
        profile = self.current_profile()
        window.click(*KEY_G)
        window.click(*VOLUME_UP)
        self.db.wait_for(
            "SELECT key_code, macro_type, macro_value FROM t_key_macro_data WHERE profile = ?",
            [(KEY_CODE_G, KIND_MEDIA, VOLUME_UP_VALUE)], (profile,))
        self.filter_holds(KEY_CODE_G)

    def test_next_profile_is_given_to_a_key_through_the_key_menu(self):
        program, window = self.start()
        profile = self.current_profile()
        window.right_click(*KEY_G)
        window.click(KEY_G[0] + MENU_NEXT_PROFILE[0], KEY_G[1] + MENU_NEXT_PROFILE[1])
        self.db.wait_for(
            "SELECT k.key_code, k.macro_type, o.param, o.type FROM t_key_macro_data k "
            "JOIN t_key_otherdata o ON o.macro_value = k.macro_value WHERE k.profile = ?",
            [(KEY_CODE_G, KIND_SWITCH_PROFILE, NEXT_PROFILE, KIND_SWITCH_PROFILE)], (profile,))
        self.filter_holds(KEY_CODE_G)
        self.assertTrue(program.running())

    def test_profiles_are_added_renamed_and_deleted(self):
        program, window = self.start()
        window.click(*ADD)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(4,)])
        self.settle()
        added = self.profiles()[-1][0]
        self.assertEqual(self.current_profile(), added, "the added profile is current")

        window.click(*RENAME)
        window.key("ctrl+a")
        window.type("Work")
        window.key("Return")
        self.db.wait_for("SELECT name FROM t_profile_data WHERE profile = ?", [("Work",)],
                         (added,))
        window.click(*RENAME)
        window.key("ctrl+a")
        window.type("工作 配置")
        window.key("Return")
        self.db.wait_for("SELECT name FROM t_profile_data WHERE profile = ?", [("工作 配置",)],
                         (added,))

        window.click(*DELETE)
        self.answer_yes(program)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        self.settle()
        self.assertNotIn(added, [p for p, _ in self.profiles()])
        self.assertEqual(self.current_profile(), self.profiles()[-1][0],
                         "the entry before the deleted one is current")
        self.assertTrue(program.running())

    def test_exported_profile_deleted_and_imported_comes_back_the_same(self):
        program, window = self.start()
        first = self.current_profile()
        self.disable(window, KEY_A)
        window.click(*KEY_G)
        window.click(*VOLUME_UP)
        self.db.wait_for("SELECT COUNT(*) FROM t_key_macro_data WHERE profile = ?", [(2,)],
                         (first,))
        exported_rows = self.db.query(ROWS, (first,))
        name = self.db.query("SELECT name FROM t_profile_data WHERE profile = ?", (first,))[0][0]

        # The imported profile is named after the file, so the second export names it alike.
        # Short paths, as they are typed.
        files = os.path.join(self.session.runtime, "files")
        os.makedirs(files)
        exported = os.path.join(files, name + ".xml")
        window.click(*EXPORT)
        self.choose_file(program, "Export", exported)
        self.assertTrue(poll(lambda: os.path.exists(exported), 10), "the file was written")

        window.click(*row_point(0))
        self.settle()
        window.click(*DELETE)
        self.answer_yes(program)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data WHERE profile = ?", [(0,)],
                         (first,))
        self.settle()

        window.click(*IMPORT)
        self.choose_file(program, "Import", exported)
        self.db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        self.settle()
        imported = self.profiles()[-1][0]
        self.assertEqual(self.current_profile(), imported, "the imported profile is current")
        self.assertEqual(self.db.query(ROWS, (imported,)), exported_rows)
        self.filter_holds(KEY_CODE_A, KEY_CODE_G)

        again_folder = os.path.join(files, "again")
        os.makedirs(again_folder)
        again = os.path.join(again_folder, name + ".xml")
        window.click(*EXPORT)
        self.choose_file(program, "Export", again)
        self.assertTrue(poll(lambda: os.path.exists(again), 10), "the second file was written")
        with open(exported, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read(), "the second export is byte for byte the first")
        self.assertTrue(program.running())
