"""Scripts control the running program through its socket: a profile switch, a light mode and a
brightness reach the database, the keyboard (or its key filter) and the window; --status and
--list-profiles say what the program shows; refusals and a missing instance have their exit
codes."""

import json
import os

from harness import KEY_CODE_A, Scenario, Trace, poll

FIRMWARE_REPLY = r"^get-feature 070106"
LIGHTING_TAB = (40, 340)
PAGE_TITLE = (130, 5, 260, 45)        # the caption band's page title
PROFILE_ROWS = (125, 100, 400, 196)   # the key page's first three profile rows
MODE_LIST = (140, 50, 400, 560)       # the lighting page's mode list
SCAN, STATIC = 9, 4


def light_feature(mode):
    return rf"^set-feature 07f7{mode - 1:02x}"


class CommandLine(Scenario):

    def start(self):
        """The program connected to its simulated keyboard, with the key filter's trace;
        profile 2 has key A disabled (written while the program was not running)."""
        self.db = self.session.disable_key_a_in_profile_two()
        self.filter_trace = Trace(self.session, os.path.join(self.session.folder,
                                                             "key-filter-trace.txt"))
        program = self.session.start("--simulate", env={
            "TERVANE_KEY_FILTER_TRACE": self.filter_trace.path})
        window = program.window()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        return program, window

    def command(self, *args, code=0):
        done, out, err = self.session.run(*args)
        self.assertEqual(done, code, f"tervane {' '.join(args)}: {out!r} {err!r}")
        return out, err

    def filter_holds(self, *keys):
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        wanted = "".join(f"{k:02x}" for k in keys)
        if not poll(lambda: (lambda lines: lines and lines[-1].op == op and
                             lines[-1].hex == wanted)(self.filter_trace.lines()), 10):
            self.session.fail_wait(f"the key filter's table {op} {wanted!r}", 10)

    def steady(self, window, area):
        """The area once two screenshots in a row show the same pixels."""
        last = [window.screenshot("before").crop(*area)]

        def same():
            now = window.screenshot("before").crop(*area)
            unchanged = now.difference(last[0]) == 0
            last[0] = now
            return unchanged
        if not poll(same, 10, interval=0.2):
            self.session.fail_wait("the window to settle", 10)
        return last[0]

    def changed(self, window, area, before, what):
        window.wait_for_pixels(lambda s: s.crop(*area).difference(before) > 0.001, what)

    def test_without_a_running_instance_a_command_says_so(self):
        out, err = self.command("--status", code=1)
        self.assertIn("is not running", err)
        out, err = self.command("--light-mode", "two", code=2)
        self.assertIn("whole number", err)

    def test_profile_switch_is_stored_applied_and_shown(self):
        program, window = self.start()
        names = [n for (n,) in self.db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        # Until the connected keyboard's profiles are loaded a script is told to try again.
        listed = []
        def loaded():
            done, out, err = self.session.run("--list-profiles")
            if done == 2 and "try again" in err:
                return False
            listed.append((done, out, err))
            return True
        if not poll(loaded, 10, interval=0.2):
            self.session.fail_wait("the profiles to be loaded", 10)
        done, out, err = listed[0]
        self.assertEqual(done, 0, err)
        self.assertEqual(json.loads(out), names)
        rows = self.steady(window, PROFILE_ROWS)

        self.command("--profile", names[1])
        # The switch is done when the command returns: stored and in the key filter.
        self.assertEqual(self.db.query("SELECT profile FROM t_profile_data WHERE status = 1"),
                         [(2,)])
        self.filter_holds(KEY_CODE_A)
        self.changed(window, PROFILE_ROWS, rows, "the second profile selected")
        self.assertEqual(json.loads(self.command("--status")[0])["profile"], names[1])

        _, err = self.command("--profile", "No such profile", code=2)
        self.assertIn('no profile named "No such profile"', err)
        self.command("--profile", names[0])
        self.filter_holds()
        self.assertTrue(program.running())

    def test_light_mode_and_brightness_are_stored_sent_and_shown(self):
        program, window = self.start()
        # The window drops clicks while the worker runs the connection's jobs; "Lighting" reaches
        # further right than "Keys", the title shown at first.
        left, top, right, bottom = PAGE_TITLE
        window.click_until(*LIGHTING_TAB, lambda: window.showing(
            lambda s: s.crop(188, top, 215, bottom).bright_pixels() > 10, "lighting"),
            "the lighting page")
        shown = self.steady(window, MODE_LIST)
        sent = len(self.session.trace.matching(light_feature(SCAN)))

        self.command("--light-mode", str(SCAN))
        self.assertEqual(self.db.query("SELECT mode FROM t_light_data WHERE status = 1 "
                                       "AND profile = 1"), [(SCAN,)])
        self.session.trace.wait_for(light_feature(SCAN), count=sent + 1)
        self.changed(window, MODE_LIST, shown, f"mode {SCAN} selected")

        self.command("--brightness", "2")
        self.assertEqual(self.db.query("SELECT brightness FROM t_light_data WHERE profile = 1 "
                                       "AND mode = ?", (SCAN,)), [(2,)])
        # The family 2 light report carries the brightness less one.
        poll(lambda: self.session.trace.matching(light_feature(SCAN))[-1].data[6] == 1, 10)
        self.assertEqual(self.session.trace.matching(light_feature(SCAN))[-1].data[6], 1)

        status = json.loads(self.command("--status")[0])
        self.assertEqual((status["connected"], status["keyboard"], status["keyboard_type"],
                          status["light_mode"], status["brightness"]),
                         (True, "Tervane K201", 201, SCAN, 2))
        # The lighting does not follow the key profile.
        second = self.db.query("SELECT name FROM t_profile_data WHERE profile = 2")[0][0]
        self.command("--profile", second)
        status = json.loads(self.command("--status")[0])
        self.assertEqual((status["profile"], status["light_mode"], status["brightness"]),
                         (second, SCAN, 2))
        for args, message in ((("--light-mode", "99"), "offers no light mode 99"),
                              (("--brightness", "0"), "brightness must be from 1 to"),
                              (("--brightness", "500"), "brightness must be from 1 to")):
            _, err = self.command(*args, code=2)
            self.assertIn(message, err)
        self.assertEqual(self.db.query("SELECT brightness FROM t_light_data WHERE profile = 1 "
                                       "AND mode = ?", (SCAN,)), [(2,)], "a refusal stores nothing")
        self.assertTrue(program.running())
