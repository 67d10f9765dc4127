"""Values keep their limits wherever they are typed or imported, profile names stay unique in the
window, in imports and for scripts, a macro that keys play is deleted only after a question and
the key page follows at once, and refusals say why."""

import contextlib
import json
import os
import sqlite3

from harness import Scenario, poll

FIRMWARE_REPLY = r"^get-feature 070106"
KEYS_TAB, MACROS_TAB = (40, 180), (40, 260)
KEYS_ITEM, MACROS_ITEM = (1, 140, 79, 220), (1, 220, 79, 300)  # tab items, red when chosen
# The key page.
RENAME, IMPORT = (195, 75), (230, 75)
PROFILE_ROW = lambda row: (200, 100 + 32 * row + 16)  # noqa: E731
KEY_A, KEY_G = (428, 260), (588, 260)
KEY_BOX = 22  # half the side of the square around a key's centre that holds its outline
# The macro page.
MACRO_NEW, MACRO_DELETE, MACRO_IMPORT = (405, 169), (525, 169), (525, 214)
MACRO_ROW = lambda row: (200, 80 + 32 * row + 16)  # noqa: E731
INSERT_FIELD, INSERT = (430, 581), (590, 581)
RECORD_DELAY = lambda row: (1100, 180 + 41 * row + 20)  # noqa: E731
RECORD_ROW = lambda row: (830, 180 + 41 * row + 20)  # noqa: E731
START_RECORDING = (1030, 679)

KEY_CODE_A, KIND_MACRO = 0x04, 3
MACROS = "SELECT name, play_times, delay_type, delay_time FROM t_macro_data ORDER BY macro_id"
RECORDS = ("SELECT r.type, r.value, r.delay_time FROM t_macrorecord r JOIN t_macro_data m "
           "ON m.macro_id = r.macro_id WHERE m.name = ? ORDER BY r.record_index")
PROFILE_NAMES = "SELECT name FROM t_profile_data ORDER BY profile"


def chosen(shot, item):
    """Whether the tab item's icon and label are drawn in the chosen item's red."""
    return shot.crop(*item).count(lambda r, g, b: r > 180 and g < 90 and b < 90) > 50


def around(point):
    x, y = point
    return x - KEY_BOX, y - KEY_BOX, x + KEY_BOX, y + KEY_BOX


class ValuesNames(Scenario):

    def start(self):
        """The connected keyboard's key page, once the window shows it."""
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        window.wait_for_pixels(lambda s: chosen(s, KEYS_ITEM), "the key page chosen",
                               name="keys")
        return program, window

    def open_tab(self, window, tab, item, name):
        window.click_until(*tab, lambda: chosen(window.screenshot(name), item),
                           f"the {name} page chosen")

    def answer(self, program, yes=True, name="box"):
        """Answers the message box (OK, or yes or no to a question) wherever its text puts its
        buttons; returns its picture."""
        box = program.window("^MessageBox$")
        shot = box.screenshot(name)
        _, _, width, height = box.geometry()
        box.click(width // 2 - (70 if yes else -70), height - 25)
        box.wait_mapped(False)
        return shot

    def ok(self, program, name="box"):
        box = program.window("^MessageBox$")
        shot = box.screenshot(name)
        _, _, width, height = box.geometry()
        box.click(width // 2, height - 25)
        box.wait_mapped(False)
        return shot

    def write(self, name, text):
        """A file in a short folder, as a user types its path."""
        folder = os.path.join(self.session.runtime, "files")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def macro_on_key_a(self):
        """A macro "Jump" that profile 1's key A plays, written while no program runs."""
        db = self.session.first_database()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            macro = writer.execute(
                "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) "
                "VALUES (1, 1, 0, 0, 'Jump')").lastrowid
            writer.execute(
                "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                "VALUES (1, 0, ?, 0, '', ?, ?, 0, 0, 'Jump')", (KEY_CODE_A, KIND_MACRO, macro))
        return db

    def test_deleting_a_macro_keys_play_asks_and_the_key_page_follows(self):
        db = self.macro_on_key_a()
        program, window = self.start()
        plain = window.screenshot("unassigned").crop(*around(KEY_G))
        outlined = window.screenshot("assigned").crop(*around(KEY_A))
        self.assertGreater(outlined.difference(plain), 0.02, "key A is outlined")

        self.open_tab(window, MACROS_TAB, MACROS_ITEM, "macros")
        window.click(*MACRO_ROW(0))
        window.click(*MACRO_DELETE)
        self.answer(program, yes=False, name="question")
        self.assertEqual(db.query("SELECT COUNT(*) FROM t_macro_data"), [(1,)], "no: kept")
        window.click(*MACRO_DELETE)
        self.answer(program, yes=True)
        db.wait_for("SELECT COUNT(*) FROM t_macro_data", [(0,)])
        db.wait_for("SELECT COUNT(*) FROM t_key_macro_data", [(0,)])

        # Straight back to the keys: key A looks as a key with its own function.
        self.open_tab(window, KEYS_TAB, KEYS_ITEM, "keys-again")
        window.wait_for_pixels(
            lambda s: s.crop(*around(KEY_A)).difference(plain) < 0.1 and
            s.crop(*around(KEY_A)).difference(outlined) > 0.02, "key A without its outline",
            name="after-delete")
        self.assertTrue(program.running())

    def test_typed_and_imported_macro_values_keep_their_limits(self):
        program, window = self.start()
        db = self.session.database()
        self.open_tab(window, MACROS_TAB, MACROS_ITEM, "macros")
        window.click(*MACRO_NEW)
        db.wait_for("SELECT name FROM t_macro_data", [("Macro 1",)])
        window.click(*INSERT_FIELD)
        window.key("b")
        window.click(*INSERT)
        db.wait_for(RECORDS, [(2, 66, 10), (3, 66, 10)], ("Macro 1",))
        # A delay of 31.7 years typed in place is the longest a record keeps.
        window.click(*RECORD_ROW(0))
        window.click(*RECORD_DELAY(0))
        window.key("ctrl+a")
        window.type("999999999999")
        window.click(*RECORD_ROW(1))
        db.wait_for(RECORDS, [(2, 66, 31000), (3, 66, 10)], ("Macro 1",))

        path = self.write(
            "odd.xml", '<macro><macroinfo name="x" times="-5" type="9" delaytime="-100"/>'
            '<macroitems><item desc="A" type="2" value="65" delay_time="-100"/>'
            '<item desc="A" type="7" value="65" delay_time="99999"/></macroitems></macro>')
        window.click(*MACRO_IMPORT)
        self.choose_file(program, "Import", path)
        # A new macro keeps no fixed delay; the file's values are brought within the limits of
        # typed ones.
        db.wait_for(MACROS, [("Macro 1", 1, 1, 0), ("odd", 1, 1, 10)])
        self.assertEqual(db.query(RECORDS, ("odd",)), [(2, 65, 0), (1, 0, 31000)])
        self.assertTrue(program.running())

    def test_profile_names_stay_unique_for_the_window_imports_and_scripts(self):
        program, window = self.start()
        db = self.session.database()
        names = [n for (n,) in db.query(PROFILE_NAMES)]
        window.click(*PROFILE_ROW(1))
        window.click(*RENAME)
        window.key("ctrl+a")
        window.type(names[0])
        window.key("Return")
        self.ok(program, name="name-taken")
        self.assertEqual([n for (n,) in db.query(PROFILE_NAMES)], names, "nothing renamed")

        path = self.write(names[0] + ".xml", '<profile><keyitems><item key_code="4" '
                          'macro_type="1" macro_value="1"/></keyitems></profile>')
        window.click(*IMPORT)
        self.choose_file(program, "Import", path)
        taken = names[0] + " (2)"
        db.wait_for(PROFILE_NAMES, [(n,) for n in names + [taken]])

        code, out, err = self.session.run("--list-profiles")
        self.assertEqual((code, out), (0, json.dumps(names + [taken], separators=(",", ":"),
                                                     ensure_ascii=False) + "\n"), err)
        self.assertEqual(self.session.run("--profile", names[1])[0], 0)
        code, out, err = self.session.run("--status")
        self.assertEqual(code, 0, err)
        self.assertTrue(out.endswith("}\n"), repr(out))
        self.assertEqual(json.loads(out)["profile"], names[1])
        code, _, err = self.session.run("--profile", "n" * 201)
        self.assertEqual(code, 2)
        self.assertIn("at most 200 bytes", err)
        self.assertTrue(program.running())

    def test_a_profile_for_a_larger_keyboard_imports_the_keys_that_fit(self):
        program, window = self.start()
        db = self.session.database()
        # F13 is on no keyboard of the family; kind 99 is no function the program has.
        path = self.write("big.xml", '<profile><keyitems>'
                          '<item key_code="4" macro_type="1" macro_value="1"/>'
                          '<item key_code="104" macro_type="1" macro_value="1"/>'
                          '<item key_code="5" macro_type="99" macro_value="1"/>'
                          '</keyitems></profile>')
        window.click(*IMPORT)
        self.choose_file(program, "Import", path)
        self.answer(program, yes=True, name="import-without-keys")
        self.ok(program, name="unknown-function")
        db.wait_for("SELECT p.name, k.key_code, k.macro_type FROM t_key_macro_data k "
                    "JOIN t_profile_data p ON p.profile = k.profile", [("big", KEY_CODE_A, 1)])
        self.assertTrue(program.running())

    def test_a_refused_recording_says_why(self):
        program, window = self.start()
        db = self.session.database()
        self.open_tab(window, MACROS_TAB, MACROS_ITEM, "macros")
        window.click(*MACRO_NEW)
        db.wait_for("SELECT name FROM t_macro_data", [("Macro 1",)])
        before = window.screenshot("before").crop(*START_BUTTON)
        window.click(*START_RECORDING)
        # The simulated keyboard has no key input: the program says so rather than record, in the
        # words --render-pages draws for that case.
        box = program.window("^MessageBox$")
        _, _, width, height = box.geometry()
        rendered = self.session.rendered("macro-page-cannot-record-en")
        left, top = (rendered.width - width) // 2, (rendered.height - height) // 2
        inside = (BOX_CORNER, BOX_CORNER, width - BOX_CORNER, height - BOX_CORNER)
        expected = rendered.crop(left, top, left + width, top + height).crop(*inside)
        self.assertLess(box.screenshot("cannot-record").crop(*inside).difference(expected), 0.01,
                        "the message that the key input was not found")
        self.ok(program, name="cannot-record")
        self.assertLess(window.screenshot("after").crop(*START_BUTTON).difference(before), 0.02,
                        "the start button is shown again")
        self.assertTrue(program.running())


BOX_CORNER = 30  # the message box's rounded corners show what lies beneath
START_BUTTON = (START_RECORDING[0] - 60, START_RECORDING[1] - 19, START_RECORDING[0] + 60,
                START_RECORDING[1] + 19)


class ValuesNamesChinese(Scenario):
    language = "zh"

    def test_scripts_name_default_profiles_as_stored_or_as_shown(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        db = self.session.database()
        db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        # A database made in Chinese stores 配置方案 names; the English one shows them as Profile.
        with contextlib.closing(sqlite3.connect(db.path)) as reader:
            stored = [n for (n,) in reader.execute(PROFILE_NAMES)]
        shown = [n.replace("配置方案", "Profile") for n in stored]
        for name, profile in ((shown[1], 2), (stored[2], 3), (stored[0], 1)):
            code, _, err = self.session.run("--profile", name)
            self.assertEqual(code, 0, err)
            db.wait_for("SELECT profile FROM t_profile_data WHERE status = 1", [(profile,)])
        self.assertTrue(program.running())
