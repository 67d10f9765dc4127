"""Per-application profiles on the desktops whose compositors keep the focus to themselves: a
real KWin (kwin_wayland --virtual) with the program's script, and a real GNOME Shell (--headless)
with the extension, each on the scenario's private session bus, and native Wayland windows
(native_window) taking the focus. The program's window stays on the session's Xvfb; its focus
watcher hears the shell over the bus, and the key filter takes the linked profile's table while
the linked application's native window has the focus."""

import contextlib
import os
import shutil
import sqlite3
import subprocess

from harness import KEY_CODE_A, Scenario, Trace, poll

ALPHA, BETA = "tervane_test_alpha", "tervane_test_beta"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXTENSION = "tervane-focus@tervane.org"
DRIVER = "tervane-test-driver@tervane.org"
# A shell on a loaded 2-core machine takes its time to start.
SHELL_TIMEOUT = 60


class DesktopFocus(Scenario):
    session_bus = True
    system_bus = True

    def setUp(self):
        super().setUp()
        self.processes = []

    def tearDown(self):
        for process in reversed(self.processes):
            with contextlib.suppress(OSError):
                if process.stdin:
                    process.stdin.close()
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        super().tearDown()

    def spawn(self, args, env, log):
        out = open(os.path.join(self.session.folder, log), "wb")
        self.addCleanup(out.close)
        process = subprocess.Popen(args, env=env, stdin=subprocess.PIPE, stdout=out, stderr=out)
        self.processes.append(process)
        return process

    def gdbus(self, *args):
        result = subprocess.run(["gdbus", "call", "--session", *args], env=self.session.env,
                                capture_output=True, text=True, timeout=20)
        return result.stdout.strip() if result.returncode == 0 else None

    def has_owner(self, name):
        return self.gdbus("--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method",
                          "org.freedesktop.DBus.NameHasOwner", name) == "(true,)"

    def wayland_env(self, display):
        return dict(self.session.env, WAYLAND_DISPLAY=display)

    def open_window(self, display, app_id):
        """A native window of app_id on the compositor, once it is mapped."""
        process = subprocess.Popen([os.path.join(self.session.bin_dir, "native_window"), app_id,
                                    f"{app_id} window"], env=self.wayland_env(display),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.processes.append(process)
        self.assertEqual(process.stdout.readline().strip(), "ready", f"{app_id} did not map")
        return process

    def close_window(self, process):
        process.stdin.close()
        process.wait(10)

    def start_program(self):
        """The program linking profile 2 (key A disabled) to ALPHA, with the key filter's
        trace; the shell is on the bus before it starts, as a desktop session's is."""
        db = self.session.disable_key_a_in_profile_two()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            writer.execute("UPDATE t_profile_data SET app = ? WHERE profile = 2", (ALPHA,))
        self.filter_trace = Trace(self.session, os.path.join(self.session.folder,
                                                             "key-filter-trace.txt"))
        program = self.session.start("--simulate", env={
            "TERVANE_KEY_FILTER_TRACE": self.filter_trace.path})
        program.window()
        self.session.trace.wait_for(r"^get-feature 070106")
        return program

    def filter_holds(self, *keys):
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        wanted = "".join(f"{k:02x}" for k in keys)
        if not poll(lambda: (lambda lines: lines and lines[-1].op == op and
                             lines[-1].hex == wanted)(self.filter_trace.lines()), 15):
            self.session.fail_wait(f"the key filter's table {op} {wanted!r}", 15)

    def test_kwin_script_reports_native_windows(self):
        kwin = shutil.which("kwin_wayland")
        if not kwin:
            self.skipTest("kwin_wayland is not installed")
        # Debian gives kwin_wayland a file capability that a container's bounding set may lack,
        # and then refuses to run it; a copy has none. KWin wants its own name for the copy.
        folder = os.path.join(self.session.folder, "kwin")
        os.makedirs(folder)
        copy = shutil.copy(kwin, os.path.join(folder, "kwin_wayland"))
        display = "wayland-kwin"
        self.spawn([copy, "--virtual", "--no-lockscreen", "--no-global-shortcuts", "--socket",
                    display, "--width", "1280", "--height", "720"], self.session.env, "kwin.log")
        if not poll(lambda: self.has_owner("org.kde.KWin") and
                    os.path.exists(os.path.join(self.session.runtime, display)), SHELL_TIMEOUT):
            self.fail("KWin did not start; see kwin.log")
        self.start_program()
        self.filter_holds()

        # A new window takes KWin's focus; the one before gets it back when it closes.
        self.open_window(display, ALPHA)
        self.filter_holds(KEY_CODE_A)
        beta = self.open_window(display, BETA)
        self.filter_holds()
        self.close_window(beta)
        self.filter_holds(KEY_CODE_A)

    def test_gnome_extension_reports_native_windows(self):
        if not shutil.which("gnome-shell"):
            self.skipTest("gnome-shell is not installed")
        extensions = os.path.join(self.session.env["XDG_DATA_HOME"], "gnome-shell", "extensions")
        shutil.copytree(os.path.join(SOURCE, "install", "desktop", "gnome-shell", EXTENSION),
                        os.path.join(extensions, EXTENSION))
        shutil.copytree(os.path.join(SOURCE, "tests", "e2e", "gnome-shell", DRIVER),
                        os.path.join(extensions, DRIVER))
        display = "wayland-gnome"
        # GNOME Shell asks logind on the system bus; the scenario's private one stands in.
        env = dict(self.session.env,
                   DBUS_SYSTEM_BUS_ADDRESS=self.session.env["TERVANE_TEST_SYSTEM_BUS"])
        self.spawn(["gnome-shell", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                    "1280x720", f"--wayland-display={display}"], env, "gnome-shell.log")
        shell = ("--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell")
        if not poll(lambda: self.gdbus(*shell, "--method",
                                       "org.gnome.Shell.Extensions.ListExtensions"),
                    SHELL_TIMEOUT):
            self.fail("GNOME Shell did not start; see gnome-shell.log")
        for uuid in (EXTENSION, DRIVER):
            self.gdbus(*shell, "--method", "org.gnome.Shell.Extensions.EnableExtension", uuid)
            if not poll(lambda: "'state': <1.0>" in (self.gdbus(
                    *shell, "--method", "org.gnome.Shell.Extensions.GetExtensionInfo",
                    uuid) or ""), SHELL_TIMEOUT):
                self.fail(f"GNOME Shell did not enable {uuid}; see gnome-shell.log")
        self.start_program()
        self.filter_holds()

        def activate(app_id):
            """The shell may learn of a window a little after the client saw it mapped."""
            if not poll(lambda: self.gdbus("--dest", "org.gnome.Shell", "--object-path",
                                           "/org/tervane/TestDriver", "--method",
                                           "org.tervane.TestDriver.Activate",
                                           app_id) == "(true,)", 15):
                self.fail(f"GNOME Shell has no window of {app_id}")

        # The headless shell has no pointer to click with: the driver activates each window
        # once it is there (a new window may take the focus by itself, as on a desktop).
        for app_id, keys, opens in ((ALPHA, (KEY_CODE_A,), True), (BETA, (), True),
                                    (ALPHA, (KEY_CODE_A,), False)):
            with self.subTest(focus=app_id):
                if opens:
                    self.open_window(display, app_id)
                activate(app_id)
                self.filter_holds(*keys)
