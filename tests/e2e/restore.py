"""A keyboard that was unplugged, or a system that slept, gets its state back: after the
simulated keyboard is plugged in again, and after logind on a private system bus reports the
wake-up, the stored light mode (with its colours for the custom mode) goes out again and the key
filter takes the current profile's table again, with no wait dialog left on screen."""

import json
import os
import time

from harness import DEFAULT_TIMEOUT, KEY_CODE_A, Scenario, Trace, poll

FIRMWARE_REPLY = r"^get-feature 070106"
SCAN, CUSTOM = 9, 11
CUSTOM_COLOURS = r"^write 008b"   # one of the eight reports of the custom colours


def light_feature(mode):
    return rf"^set-feature 07f7{mode - 1:02x}"


class Restore(Scenario):
    system_bus = True

    def setUp(self):
        super().setUp()
        db = self.session.disable_key_a_in_profile_two()
        self.names = [n for (n,) in db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        self.filter_trace = Trace(self.session, os.path.join(self.session.folder,
                                                             "key-filter-trace.txt"))
        self.program = self.session.start("--simulate", env={
            "TERVANE_KEY_FILTER_TRACE": self.filter_trace.path})
        self.window = self.program.window()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        # The pages are reloaded after the firmware check: until then the key page lists no
        # profile, and a quick script's choice is refused.
        if not poll(lambda: self.session.run("--profile", self.names[0])[0] == 0, DEFAULT_TIMEOUT):
            self.session.fail_wait("the key page's profile list", DEFAULT_TIMEOUT)
        self.table_op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"

    def command(self, *args):
        code, out, err = self.session.run(*args)
        self.assertEqual(code, 0, f"tervane {' '.join(args)}: {out!r} {err!r}")

    def tables(self):
        wanted = f"{KEY_CODE_A:02x}"
        return [line for line in self.filter_trace.lines()
                if line.op == self.table_op and line.hex == wanted]

    def choose(self, mode):
        """The second profile and `mode`, as a script chooses them."""
        self.command("--profile", self.names[1])
        self.command("--light-mode", str(mode))
        self.session.trace.wait_for(light_feature(mode))
        # The choice's own reports (the custom colours follow the mode) all sent.
        last = [-1]

        def quiet():
            count, last[0] = last[0], len(self.session.trace.lines())
            return count == last[0]
        if not poll(quiet, DEFAULT_TIMEOUT, interval=0.5):
            self.session.fail_wait("the keyboard's traffic to settle", DEFAULT_TIMEOUT)

    def expect_restored(self, event, sent_pattern, sent_count, what):
        """Runs `event` and waits until the keyboard got `sent_count` more reports matching
        `sent_pattern` and the key filter the profile's table once more; prints the time."""
        sent = len(self.session.trace.matching(sent_pattern))
        tables = len(self.tables())
        start = time.monotonic()
        event()

        def restored():
            return (len(self.session.trace.matching(sent_pattern)) >= sent + sent_count and
                    len(self.tables()) > tables)
        if not poll(restored, DEFAULT_TIMEOUT, interval=0.005):
            self.session.fail_wait(f"the state sent again after {what}", DEFAULT_TIMEOUT)
        print(f"{what}: state re-applied {(time.monotonic() - start) * 1000:.0f} ms after the "
              "event")
        # Nothing of the restore opens the wait dialog; nothing is left for the user to sit out.
        self.assertFalse(self.session.visible_windows("^WaitDlg$"))
        self.assertTrue(self.program.running())

    def test_a_replugged_keyboard_gets_its_light_mode_and_key_table_again(self):
        self.choose(SCAN)
        self.assertEqual(self.session.request("sim-unplug"), "ok")
        if not poll(lambda: '"connected":false' in self.session.request("status"),
                    DEFAULT_TIMEOUT):
            self.session.fail_wait("the keyboard's removal noticed", DEFAULT_TIMEOUT)
        status = json.loads(self.session.request("status")[len("ok "):])
        self.assertEqual((status["keyboard"], status["keyboard_type"]), (None, None))
        self.expect_restored(lambda: self.assertEqual(self.session.request("sim-plug"), "ok"),
                             light_feature(SCAN), 1, "re-plug")
        self.assertEqual(self.session.database().query(
            "SELECT mode FROM t_light_data WHERE status = 1 AND profile = 1"), [(SCAN,)])

    def test_after_a_resume_the_custom_colours_and_the_key_table_go_out_again(self):
        self.choose(CUSTOM)
        self.expect_restored(self.session.wake_from_sleep, CUSTOM_COLOURS, 8, "resume")
