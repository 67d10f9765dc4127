"""What the program leaves on disk, as a user finds it: after every ordinary way out (--quit, the
termination signals, the close button set to quit) and after a switch to another model, the
database file alone, copied without its log as a backup is made, holds every table and row; a
settings file that cannot be read leaves the window in the locale's language."""

import contextlib
import os
import shutil
import signal
import sqlite3

from harness import Scenario, poll

FIRMWARE_REPLY = r"^get-feature 070106"
CLOSE_BUTTON = (1245, 35)        # the close button at (W - 50, 20, W - 20, 50)
HOME_TAB = (40, 100)
DEVICE_LIST = (460, 318, 832, 580)
DEVICE_ROW_HEIGHT = 50           # K201 in the first row, K101 in the second
TAB_STRIP = (1, 60, 79, 710)
TABLES = {"t_configdata", "t_profile_data", "t_key_macro_data", "t_key_otherdata",
          "t_macro_data", "t_macrorecord", "t_light_data", "t_key_light_data",
          "t_musiclayer_data"}


class ExitPaths(Scenario):

    def start(self, env=None):
        """The program, connected, with its new database's three profiles stored; their
        names."""
        program = self.session.start("--simulate", env=env)
        window = program.window()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        db = self.session.database()
        db.wait_for("SELECT count(*) FROM t_profile_data", [(3,)])
        names = [n for (n,) in db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        return program, window, names

    def choose(self, name):
        """Makes a profile current through the socket: stored before the command returns (asked
        again while the key page does not list the profiles yet)."""
        answers = []

        def chosen():
            answers[:] = [self.session.run("--profile", name)]
            return answers[0][0] == 0 or "still starting" not in answers[0][2]
        poll(chosen, 15)
        code, out, err = answers[0]
        self.assertEqual(code, 0, f"{out!r} {err!r}")

    def file_alone(self, model="Tervane K201"):
        """The database file alone, copied as a backup is (its log left behind) and read
        as it is: its tables and (profile names, the active profile)."""
        copy = os.path.join(self.session.folder, f"backup-{len(os.listdir(self.session.folder))}")
        shutil.copyfile(self.session.database(model).path, copy)
        with contextlib.closing(sqlite3.connect(f"file:{copy}?immutable=1", uri=True)) as db:
            tables = {n for (n,) in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}
            if not TABLES <= tables:
                return tables, None
            names = [n for (n,) in db.execute("SELECT name FROM t_profile_data ORDER BY profile")]
            active = db.execute("SELECT name FROM t_profile_data WHERE status = 1").fetchall()
            return tables, (names, active)

    def assert_whole(self, names, active, model="Tervane K201"):
        tables, rows = self.file_alone(model)
        self.assertTrue(TABLES <= tables, f"the file alone holds only the tables {tables}")
        self.assertEqual(rows, (names, [(active,)]))

    def test_quit_leaves_everything_in_the_database_file(self):
        program, _, names = self.start()
        self.choose(names[1])
        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        self.assert_whole(names, names[1])

    def test_termination_signals_leave_everything_in_the_database_file(self):
        for number, sig in enumerate((signal.SIGTERM, signal.SIGINT, signal.SIGHUP)):
            with self.subTest(signal=sig.name):
                program, _, names = self.start()
                chosen = names[(number + 1) % len(names)]
                self.choose(chosen)
                program.process.send_signal(sig)
                self.assertEqual(program.wait_exit(), 0, program.stderr())
                self.assert_whole(names, chosen)

    def test_the_close_button_set_to_quit_leaves_everything_in_the_database_file(self):
        settings = os.path.join(self.session.env["XDG_CONFIG_HOME"], "Tervane", "settings.ini")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write("[settings]\nexit_mode=2\n")
        program, window, names = self.start()
        self.choose(names[2])
        # A click while the worker holds the window is dropped; once it quits, nothing is left
        # to click.
        window.click_until(*CLOSE_BUTTON, lambda: not program.running(), "the program to quit")
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        self.assert_whole(names, names[2])

    def test_a_model_switch_leaves_the_first_models_database_whole(self):
        program, window, names = self.start()
        self.choose(names[1])
        home = window.click_until(*HOME_TAB, lambda: window.showing(
            lambda s: s.crop(*DEVICE_LIST).bright_pixels() > 0, "home"), "the home page")
        home = home.crop(*DEVICE_LIST)
        left, top, right, _ = DEVICE_LIST
        k101 = ((left + right) // 2, top + DEVICE_ROW_HEIGHT + DEVICE_ROW_HEIGHT // 2)
        window.click_until(*k101, lambda: window.showing(
            lambda s: s.crop(*DEVICE_LIST).difference(home) > 0.05, "chosen"),
            "the window to leave the home page for the K101")
        self.session.database("Tervane K101").wait_for(
            "SELECT count(*) FROM t_profile_data", [(3,)])
        self.assertTrue(program.running())
        self.assert_whole(names, names[1])

        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        k101_names = [n for (n,) in self.session.database("Tervane K101").query(
            "SELECT name FROM t_profile_data ORDER BY profile")]
        self.assert_whole(k101_names, k101_names[0], "Tervane K101")


class UnreadableSettings(Scenario):

    def test_a_settings_file_that_is_a_folder_leaves_the_locales_language(self):
        settings = os.path.join(self.session.env["XDG_CONFIG_HOME"], "Tervane", "settings.ini")
        os.makedirs(settings)
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        english = self.session.rendered("key-page-en")
        chinese = self.session.rendered("key-page-zh")
        shot = window.wait_for_pixels(
            lambda s: s.crop(*TAB_STRIP).difference(english.crop(*TAB_STRIP)) < 0.005,
            "the tab captions in English, the locale's language", name="key-page")
        self.assertGreater(shot.crop(*TAB_STRIP).difference(chinese.crop(*TAB_STRIP)), 0.01)
        self.assertIn(f"{settings} is a folder: the language follows the locale",
                      program.stderr())
        self.assertTrue(os.path.isdir(settings), "left as it was")
