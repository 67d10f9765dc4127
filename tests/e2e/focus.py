"""Per-application profiles in the real window: a profile linked to an application through the
profile list's menu and the link dialog, then a stand-in desktop (fake_desktop) focusing two
applications in turn; the key filter takes the linked profile's table and then the user's again,
the stored active profile stays the user's choice, and --status names the profile in effect."""

import contextlib
import json
import os
import subprocess

from harness import KEY_CODE_A, Scenario, Trace, poll

KEY_TAB = (40, 180)
PROFILE_ROW_TOP, PROFILE_ROW_HEIGHT = 100, 32
# The profile menu opens at the pointer, one item every 35 pixels from 22 below it; the link item
# is the fifth.
MENU_LINK = (40, 22 + 4 * 35)
# The link dialog (600 x 480): its rows of 52 pixels from 112, and its OK button.
DIALOG_ROW_TOP, DIALOG_ROW_HEIGHT = 112, 52
DIALOG_OK = (500, 432)
GAME, EDITOR = "GameOne", "Editor"


def row_point(row):
    return 200, PROFILE_ROW_TOP + PROFILE_ROW_HEIGHT * row + PROFILE_ROW_HEIGHT // 2


class FakeDesktop:
    """fake_desktop with its command pipe: focus and close windows by class."""

    def __init__(self, session, *windows):
        self.session = session
        args = [os.path.join(session.bin_dir, "fake_desktop")]
        for spec in windows:
            args += ["--window", spec]
        self.err = open(os.path.join(session.folder, "fake_desktop.err"), "wb")
        self.process = subprocess.Popen(args, env=session.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.err, text=True,
                                        bufsize=1)
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError("fake_desktop did not get ready")

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if not answer.startswith("ok"):
            raise AssertionError(f"fake_desktop {line!r}: {answer!r}")
        return answer

    def close(self):
        with contextlib.suppress(OSError, ValueError):
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.err.close()


class Focus(Scenario):

    def start(self):
        """The desktop's two applications, then the program, with the key filter's trace;
        profile 2 has key A disabled (written while the program was not running). The
        desktop's windows are mapped first, so the program's window lies above them (there
        is no window manager) until one of them is focused."""
        self.db = self.session.disable_key_a_in_profile_two()
        self.desktop = FakeDesktop(self.session, f"{GAME}:The Game:E04040",
                                   f"{EDITOR}:Text Editor:40A0E0")
        self.addCleanup(self.desktop.close)
        self.filter_trace = Trace(self.session, os.path.join(self.session.folder,
                                                             "key-filter-trace.txt"))
        program = self.session.start("--simulate", env={
            "TERVANE_KEY_FILTER_TRACE": self.filter_trace.path})
        window = program.window()
        self.session.trace.wait_for(r"^get-feature 070106")
        return program, window

    def filter_holds(self, *keys):
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        wanted = "".join(f"{k:02x}" for k in keys)
        if not poll(lambda: (lambda lines: lines and lines[-1].op == op and
                             lines[-1].hex == wanted)(self.filter_trace.lines()), 10):
            self.session.fail_wait(f"the key filter's table {op} {wanted!r}", 10)

    def status_profile(self):
        code, out, err = self.session.run("--status")
        self.assertEqual(code, 0, err)
        return json.loads(out)["profile"]

    def active_profile(self):
        return self.db.query("SELECT profile FROM t_profile_data WHERE status = 1")

    def test_a_linked_profile_follows_the_focused_application(self):
        program, window = self.start()
        desktop = self.desktop
        names = [n for (n,) in self.db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        window.click_until(*KEY_TAB, lambda: window.showing(lambda s: True), "the key page")

        # The link: the menu of the second profile, the game's row, OK.
        window.right_click(*row_point(1))
        menu_at = row_point(1)
        window.click(menu_at[0] + MENU_LINK[0], menu_at[1] + MENU_LINK[1])
        dialog = program.window("^AppLinkDlg$")
        dialog.click(300, DIALOG_ROW_TOP + DIALOG_ROW_HEIGHT // 2)
        dialog.screenshot("link-dialog")
        dialog.click(*DIALOG_OK)
        dialog.wait_mapped(False)
        self.db.wait_for("SELECT app FROM t_profile_data WHERE profile = 2", [(GAME,)])

        # The user chooses the first profile again.
        window.click_until(*row_point(0), lambda: self.active_profile() == [(1,)],
                           "the first profile chosen")
        self.filter_holds()

        for focused, keys, shown in ((GAME, (KEY_CODE_A,), names[1]), (EDITOR, (), names[0]),
                                     (GAME, (KEY_CODE_A,), names[1]), ("none", (), names[0])):
            with self.subTest(focus=focused):
                desktop.command(f"focus {focused}")
                self.filter_holds(*keys)
                self.assertEqual(self.status_profile(), shown)
                self.assertEqual(self.active_profile(), [(1,)], "the user's choice stays stored")
        # No GTK or X warnings from the watcher (without a bus the tray library warns).
        self.assertEqual(program.warnings(ignore=("session bus",)), [])
