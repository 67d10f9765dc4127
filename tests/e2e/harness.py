"""Drives the real program under a private X server, as a user would.

A Scenario (a unittest.TestCase) gets a Session: its own Xvfb, HOME, XDG
config, data, cache and runtime folders, HID trace file and, when asked, a
private PulseAudio server and D-Bus session bus. The session starts programs,
finds their windows, clicks and types at window coordinates, reads the HID
trace, queries the profile database with sqlite3 and takes screenshots. Every
wait has a timeout; when one runs out, the failure names what was awaited and
shows the last trace lines, the programs' stderr and a screenshot kept in the
scenario's folder (under the build folder when run by CTest). See README.md.
"""

import contextlib
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import tempfile
import threading
import time
import unittest

# Long enough for a loaded 2-core CI machine; a wait that passes returns at once.
DEFAULT_TIMEOUT = 15.0
POLL_INTERVAL = 0.05
KEY_CODE_A, KIND_DISABLED = 0x04, 1
SCREEN_SIZE = (1280, 800)
NEEDED_TOOLS = ("Xvfb", "xdotool", "xwininfo", "xclip", "import", "convert")


class WaitTimeout(AssertionError):
    """A wait ran out; the message says what was awaited and what was seen."""


def missing_tools(tools=NEEDED_TOOLS):
    return [t for t in tools if shutil.which(t) is None]


def poll(condition, timeout, interval=POLL_INTERVAL):
    """The first truthy value of condition() within timeout seconds, else None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def _tail(text, lines):
    return "\n".join(text.splitlines()[-lines:])


class Image:
    """RGB pixels of a PNG (read through ImageMagick), for pixel checks."""

    def __init__(self, width, height, rgb, path=None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @classmethod
    def load(cls, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        # P6 header: magic, width, height, maximum value, one whitespace byte.
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        width, height = int(fields.group(1)), int(fields.group(2))
        return cls(width, height, ppm[fields.end():], path)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, left, top, right, bottom):
        """The half-open rectangle (left, top, right, bottom) as a new image."""
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
                for y in range(top, bottom)]
        return Image(right - left, bottom - top, b"".join(rows))

    def difference(self, other, tolerance=8):
        """Fraction of pixels where a channel differs by more than tolerance."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError(f"sizes differ: {self.width}x{self.height} and "
                             f"{other.width}x{other.height}")
        a, b, differing = self.rgb, other.rgb, 0
        for i in range(0, len(a), 3):
            if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                    or abs(a[i + 2] - b[i + 2]) > tolerance):
                differing += 1
        return differing / max(1, self.width * self.height)

    def count(self, predicate):
        """How many pixels (r, g, b) satisfy predicate."""
        return sum(1 for i in range(0, len(self.rgb), 3)
                   if predicate(self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]))

    def bright_pixels(self, level=200):
        """Pixels with every channel at or above level: light text on the dark skin."""
        return self.count(lambda r, g, b: r >= level and g >= level and b >= level)


class TraceLine:
    """One line of TERVANE_HID_TRACE: '<ms since start> <op> <hex bytes>'."""

    def __init__(self, text):
        self.text = text
        ms, self.op, self.hex = (text.split(" ", 2) + ["", ""])[:3]
        self.ms = float(ms)
        self.data = bytes.fromhex(self.hex)

    def __repr__(self):
        return self.text


class Trace:
    """The HID trace file the session's programs append to."""

    def __init__(self, session, path):
        self.session, self.path = session, path

    def lines(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="ascii") as f:
            return [TraceLine(line.rstrip("\n")) for line in f if line.strip()]

    def matching(self, pattern):
        """Lines whose '<op> <hex>' part matches the regular expression."""
        regex = re.compile(pattern)
        return [line for line in self.lines() if regex.search(f"{line.op} {line.hex}")]

    def wait_for(self, pattern, timeout=DEFAULT_TIMEOUT, count=1):
        """The count-th line matching pattern (see matching), waiting for it."""
        def enough():
            found = self.matching(pattern)
            return found if len(found) >= count else None

        found = poll(enough, timeout)
        if not found:
            self.session.fail_wait(f"{count} HID trace line(s) matching {pattern!r}", timeout)
        return found[count - 1]


class Database:
    """A profile database of the session, read with sqlite3 while the program runs."""

    def __init__(self, session, path):
        self.session, self.path = session, path

    def exists(self):
        return os.path.isfile(self.path)

    def query(self, sql, params=()):
        # Read-only, so the test never takes a write lock the program waits on.
        with contextlib.closing(sqlite3.connect(f"file:{self.path}?mode=ro", uri=True,
                                                timeout=5)) as db:
            return db.execute(sql, params).fetchall()

    def tables(self):
        return {row[0] for row in self.query("SELECT name FROM sqlite_master WHERE type='table'")}

    def wait_for(self, sql, expected, params=(), timeout=DEFAULT_TIMEOUT):
        """Waits until query(sql) returns expected (a list of tuples); returns it."""
        seen = []

        def matches():
            if not self.exists():
                return False
            try:
                seen[:] = [self.query(sql, params)]
            except sqlite3.OperationalError as e:
                seen[:] = [f"error: {e}"]
                return False
            return seen[0] == expected

        if not poll(matches, timeout):
            self.session.fail_wait(f"{sql!r} to return {expected!r} (last: {seen[-1:]})", timeout)
        return expected


class Program:
    """One started process; stdout and stderr go to files in the session folder."""

    def __init__(self, session, args, env, name):
        self.session, self.args, self.name = session, args, name
        self.out_path = os.path.join(session.folder, name + ".out")
        self.err_path = os.path.join(session.folder, name + ".err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, cwd=session.folder)
        self.pid = self.process.pid

    def stdout(self):
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The exit code; fails the scenario if the program is still running."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.session.fail_wait(f"{self.name} (pid {self.pid}) to end", timeout)

    def wait_for_output(self, pattern, timeout=DEFAULT_TIMEOUT, stream="stdout"):
        """The first match of the regular expression in stdout or stderr."""
        read = self.stdout if stream == "stdout" else self.stderr
        match = poll(lambda: re.search(pattern, read(), re.MULTILINE), timeout)
        if not match:
            self.session.fail_wait(f"{pattern!r} on the {stream} of {self.name}", timeout)
        return match

    def visible_windows(self, title="."):
        """Ids of this process's mapped windows whose title matches, now (found by
        _NET_WM_PID, which GTK sets; Session.window finds windows of other toolkits)."""
        return self.session.visible_windows(title, "--pid", str(self.pid))

    def window(self, title="^Tervane$", timeout=DEFAULT_TIMEOUT):
        """The visible window of this process whose title matches, once it is mapped."""
        ids = poll(lambda: self.visible_windows(title), timeout)
        if not ids:
            state = "running" if self.running() else f"ended with {self.process.returncode}"
            self.session.fail_wait(f"a visible window titled {title!r} of {self.name} "
                                   f"({state})", timeout)
        return Window(self.session, ids[0])

    def warnings(self, ignore=()):
        """GLib/GTK warning and critical lines of stderr, except those matching ignore."""
        lines = re.findall(r"^.*-(?:WARNING|CRITICAL) \*\*.*$", self.stderr(), re.MULTILINE)
        return [line for line in lines if not any(re.search(p, line) for p in ignore)]

    def stop(self):
        """SIGTERM (the program's exit sequence), then SIGKILL if it lingers."""
        if not self.running():
            return
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Window:
    """An X window; coordinates are the window's own, as the program's layout gives them."""

    def __init__(self, session, wid):
        self.session, self.id = session, wid

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        out = self.session.xdotool("getwindowgeometry", "--shell", str(self.id))
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def mapped(self):
        out = subprocess.run(["xwininfo", "-id", str(self.id)], env=self.session.env,
                             capture_output=True, text=True).stdout
        return "Map State: IsViewable" in out

    def wait_mapped(self, mapped=True, timeout=DEFAULT_TIMEOUT):
        if not poll(lambda: self.mapped() == mapped, timeout):
            self.session.fail_wait(f"window {self.id} to be {'' if mapped else 'un'}mapped",
                                   timeout)

    def move_to(self, x, y):
        self.session.xdotool("mousemove", "--window", str(self.id), str(x), str(y))

    def click(self, x, y, button=1, repeat=1):
        self.session.xdotool("mousemove", "--window", str(self.id), str(x), str(y),
                             "click", "--repeat", str(repeat), str(button))

    def click_until(self, x, y, done, what, timeout=DEFAULT_TIMEOUT, settle=1.0):
        """Clicks at (x, y) until done() is truthy and returns its value. While the
        worker runs a device job the program disables its window and drops clicks,
        as it would a user's; so a click right after a job is queued may need a
        second one. Only for clicks that are harmless to repeat until done."""
        deadline = time.monotonic() + timeout
        while True:
            self.click(x, y)
            value = poll(done, min(settle, max(0.0, deadline - time.monotonic())))
            if value:
                return value
            if time.monotonic() >= deadline:
                self.session.fail_wait(f"{what} after clicks at ({x}, {y})", timeout)

    def right_click(self, x, y):
        self.click(x, y, button=3)

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def key(self, *keys):
        """xdotool key names, e.g. key('ctrl+a', 'Return'), to the focused window.
        (Keys sent to a window id arrive as synthetic events, which GTK ignores.)"""
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types text into the focused field: ASCII through xdotool, anything else
        through the clipboard and Ctrl+V (xdotool cannot type CJK reliably)."""
        if text.isascii():
            self.session.xdotool("type", "--delay", "20", "--clearmodifiers", text)
        else:
            self.session.set_clipboard(text)
            self.key("ctrl+v")

    def screenshot(self, name):
        """The window's pixels now, saved as <name>.png in the session's shots folder."""
        return self.session.screenshot(name, self.id)

    def showing(self, check, name="wait"):
        """A screenshot if check(image) is true of it now, else None."""
        shot = self.screenshot(name)
        return shot if check(shot) else None

    def wait_for_pixels(self, check, what, timeout=DEFAULT_TIMEOUT, name="wait"):
        """Screenshots until check(image) is true; returns that image."""
        image = poll(lambda: self.showing(check, name), timeout, interval=0.2)
        if not image:
            self.session.fail_wait(f"the window's pixels to show {what}", timeout)
        return image


class Session:
    """Private X server, folders and optional services for one scenario."""

    def __init__(self, folder, bin_dir, language="en", pulse=False, session_bus=False,
                 system_bus=False, window_manager=False):
        self.folder = os.path.abspath(folder)
        self.bin_dir = bin_dir
        self.programs = []
        self._services = []
        self._clipboard = None
        self._rendered = None
        self._logind = None
        self._watcher = None
        self._watcher_lines = []
        self.shots = os.path.join(self.folder, "shots")
        home = os.path.join(self.folder, "home")
        for sub in ("shots", "home/.config/pulse", "home/.local/share", "home/.cache"):
            os.makedirs(os.path.join(self.folder, sub), exist_ok=True)
        # Socket paths may have at most 107 bytes, so the runtime folder is
        # short and in /tmp rather than under the build folder.
        self.runtime = tempfile.mkdtemp(prefix="tervane-e2e-")
        # libpulse would otherwise start a PulseAudio daemon of its own that
        # outlives the scenario.
        with open(os.path.join(home, ".config/pulse/client.conf"), "w") as f:
            f.write("autospawn = no\n")
        self.trace = Trace(self, os.path.join(self.folder, "hid-trace.txt"))
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "zh_CN.UTF-8" if language == "zh" else "C.UTF-8",
            "TERVANE_HID_TRACE": self.trace.path,
            # No session bus unless asked for, as on CI machines; never the
            # bus of the desktop the tests happen to run on.
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.runtime}/no-bus",
            "NO_AT_BRIDGE": "1",
            # The update check of every start goes to a closed port on loopback, never to the
            # server of config.xml, even where the suite runs on the machine's network.
            "http_proxy": "http://127.0.0.1:9",
            "https_proxy": "http://127.0.0.1:9",
        }
        try:
            self._start_x_server()
            if window_manager:
                self._start_window_manager()
            if pulse:
                self._start_pulseaudio()
            if session_bus:
                self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus("bus")
            if system_bus:
                # The program's resume watcher takes this bus for the system bus.
                self.env["TERVANE_TEST_SYSTEM_BUS"] = self._start_bus("system-bus")
        except BaseException:
            self.close()
            raise

    # Services

    def _start_x_server(self):
        # -displayfd: the server picks a free display number and writes it here,
        # so parallel scenarios never race for one.
        read_fd, write_fd = os.pipe()
        with open(os.path.join(self.folder, "xvfb.log"), "wb") as log:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset",
                 "-screen", "0", f"{SCREEN_SIZE[0]}x{SCREEN_SIZE[1]}x24"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_fd)
        self._services.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start; see xvfb.log")
        self.env["DISPLAY"] = ":" + number

    def _start_window_manager(self):
        """openbox on the session's X server; returns once it manages the screen (it names
        itself on the root window, as window managers do for the programs that ask)."""
        log = open(os.path.join(self.folder, "openbox.log"), "wb")
        self._services.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=log, stderr=log))
        log.close()

        def managing():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True).stdout
            return "window id" in out

        if not poll(managing, DEFAULT_TIMEOUT):
            raise RuntimeError("openbox did not start; see openbox.log")

    def _start_pulseaudio(self):
        log = os.path.join(self.folder, "pulseaudio.log")
        self._services.append(subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "-n",
             "--load=module-null-sink", "--load=module-native-protocol-unix",
             f"--log-target=file:{log}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        native = os.path.join(self.runtime, "pulse", "native")
        if not poll(lambda: os.path.exists(native), DEFAULT_TIMEOUT):
            raise RuntimeError(f"PulseAudio did not start; see {log}")

    def _start_bus(self, name):
        """A private dbus-daemon listening at the runtime folder's `name`; its address."""
        path = os.path.join(self.runtime, name)
        address = f"unix:path={path}"
        self._services.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={address}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not poll(lambda: os.path.exists(path), DEFAULT_TIMEOUT):
            raise RuntimeError("dbus-daemon did not start")
        return address

    def wake_from_sleep(self):
        """logind on the private system bus (session made with system_bus=True) reports
        PrepareForSleep(false), as after a resume; returns once the signal is sent."""
        if self._logind is None:
            self._logind = subprocess.Popen(
                [os.path.join(self.bin_dir, "fake_logind"), self.env["TERVANE_TEST_SYSTEM_BUS"]],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            self._services.append(self._logind)
            if self._logind.stdout.readline().strip() != "ready":
                raise RuntimeError("fake_logind could not own logind's name")
        self._logind.stdin.write("wake\n")
        self._logind.stdin.flush()
        if self._logind.stdout.readline().strip() != "sent":
            raise RuntimeError("fake_logind could not send PrepareForSleep")

    def tray_host(self, shown):
        """The desktop's StatusNotifierWatcher on the private session bus (session made with
        session_bus=True), with a panel that shows tray icons registered (shown) or none;
        returns once the watcher was told. The first call starts the watcher."""
        if self._watcher is None:
            self._watcher = subprocess.Popen(
                [os.path.join(self.bin_dir, "fake_sni_watcher"),
                 self.env["DBUS_SESSION_BUS_ADDRESS"]],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            self._services.append(self._watcher)
            threading.Thread(target=self._read_watcher, daemon=True).start()
            self._wait_watcher_line("ready", 0)
        start = len(self._watcher_lines)
        self._watcher.stdin.write("host\n" if shown else "nohost\n")
        self._watcher.stdin.flush()
        self._wait_watcher_line("done", start)
        self._host_told = len(self._watcher_lines)

    def wait_tray_host_read(self):
        """Waits until a program read, since the last tray_host(), whether a host is
        registered."""
        self._wait_watcher_line("read", self._host_told)

    def _read_watcher(self):
        for line in self._watcher.stdout:
            self._watcher_lines.append(line.strip())

    def _wait_watcher_line(self, line, start):
        if not poll(lambda: line in self._watcher_lines[start:], DEFAULT_TIMEOUT):
            self.fail_wait(f"the tray watcher to say '{line}'", DEFAULT_TIMEOUT)

    def play_sound(self, seconds=2, frequency=440):
        """Plays a sine into the private PulseAudio server (session made with pulse=True)."""
        wav = os.path.join(self.folder, f"sine-{frequency}.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                        str(seconds), "sine", str(frequency), "vol", "0.5"], check=True)
        player = subprocess.Popen(["paplay", wav], env=self.env)
        self._services.append(player)
        return player

    # Programs

    def tervane(self):
        return os.path.join(self.bin_dir, "tervane")

    def start(self, *args, env=None, program=None):
        """Starts the program (tervane unless given) with the session's environment."""
        full_env = dict(self.env, **(env or {}))
        name = f"{os.path.basename(program or 'tervane')}-{len(self.programs) + 1}"
        started = Program(self, [program or self.tervane(), *args], full_env, name)
        self.programs.append(started)
        return started

    def first_database(self):
        """Starts the program once, so that it makes its database with the three default
        profiles, and stops it: the database, for rows written while no program runs."""
        first = self.start("--simulate")
        first.window()
        db = self.database()
        db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        first.stop()
        return db

    def disable_key_a_in_profile_two(self):
        """first_database, with key A disabled in profile 2 as the key page stores it, so
        that profile's key filter table ("04") differs from profile 1's empty one."""
        db = self.first_database()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            writer.execute(
                "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                "VALUES (2, 0, ?, 0, '', ?, 1, 0, 0, '')", (KEY_CODE_A, KIND_DISABLED))
        return db

    def run(self, *args, timeout=DEFAULT_TIMEOUT):
        """Runs the program to its end: (exit code, stdout, stderr)."""
        done = self.start(*args)
        code = done.wait_exit(timeout)
        return code, done.stdout(), done.stderr()

    def request(self, line, timeout=DEFAULT_TIMEOUT):
        """One request line on the running instance's socket, as a later start sends it
        (also those no command-line option sends, such as sim-unplug); its answer line."""
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as channel:
            channel.settimeout(timeout)
            channel.connect(os.path.join(self.runtime, "Tervane.sock"))
            channel.sendall(line.encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                part = channel.recv(4096)
                if not part:
                    break
                answer += part
        return answer.decode().strip()

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def visible_windows(self, title=".", *criteria):
        """Ids of mapped windows whose title matches and that meet further xdotool
        search criteria; --all, since xdotool otherwise takes any one criterion."""
        return [int(wid) for wid in self.xdotool(
            "search", "--all", "--onlyvisible", *criteria, "--name", title,
            check=False).split()]

    def window(self, title, timeout=DEFAULT_TIMEOUT):
        """A visible window of any program whose title matches, once it is mapped."""
        ids = poll(lambda: self.visible_windows(title), timeout)
        if not ids:
            self.fail_wait(f"a visible window titled {title!r}", timeout)
        return Window(self, ids[0])

    def stacking(self):
        """Ids of the mapped top-level windows, bottom to top."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                             capture_output=True, text=True).stdout
        # xwininfo lists the children top first.
        ids = [int(wid, 16) for wid in re.findall(r"^\s+(0x[0-9a-f]+) ", out, re.MULTILINE)]
        return ids[::-1]

    def set_clipboard(self, text):
        """Owns the CLIPBOARD selection with text until the next call or the end."""
        if self._clipboard:
            self._clipboard.kill()
            self._clipboard.wait()
        # -quiet keeps xclip in the foreground, so it can be stopped by its pid.
        self._clipboard = subprocess.Popen(
            ["xclip", "-quiet", "-selection", "clipboard", "-i"], env=self.env,
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._clipboard.stdin.write(text.encode("utf-8"))
        self._clipboard.stdin.close()
        owned = poll(lambda: subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], env=self.env,
            capture_output=True).stdout == text.encode("utf-8"), DEFAULT_TIMEOUT)
        if not owned:
            self.fail_wait("xclip to own the clipboard", DEFAULT_TIMEOUT)

    def screenshot(self, name, wid=None):
        """Pixels of a window (default: the whole screen), kept as shots/<name>.png."""
        path = os.path.join(self.shots, name + ".png")
        target = str(wid) if wid is not None else "root"
        subprocess.run(["import", "-window", target, path], env=self.env, check=True,
                       capture_output=True)
        return Image.load(path)

    def rendered(self, state):
        """A picture of `tervane --render-pages`, e.g. 'home-connected-en'."""
        folder = os.path.join(self.folder, "rendered")
        if self._rendered is None:
            code, _, err = self.run("--render-pages", folder, timeout=60)
            if code != 0:
                raise AssertionError(f"--render-pages ended with {code}: {err}")
            self._rendered = folder
        return Image.load(os.path.join(folder, state + ".png"))

    # Files the program writes

    def data_folder(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "Tervane Files")

    def database(self, model="Tervane K201"):
        return Database(self, os.path.join(self.data_folder(), "db", f"{model}_data_v1.db"))

    def settings(self):
        """settings.ini as a dict (empty when absent)."""
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "Tervane", "settings.ini")
        if not os.path.exists(path):
            return {}
        with open(path, encoding="utf-8") as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)

    # Failures

    def fail_wait(self, what, timeout):
        """Raises WaitTimeout with what the scenario can show of the moment."""
        parts = [f"timed out after {timeout:g} s waiting for {what}"]
        try:
            shot = self.screenshot(f"timeout-{int(time.time() * 1000) % 100000}")
            parts.append(f"screenshot: {shot.path}")
        except (subprocess.CalledProcessError, OSError, AttributeError) as e:
            parts.append(f"no screenshot: {e}")
        lines = self.trace.lines()
        parts.append(f"last HID trace lines ({len(lines)} in all, {self.trace.path}):")
        parts.extend("  " + line.text for line in lines[-12:])
        for p in self.programs:
            state = "running" if p.running() else f"exit code {p.process.returncode}"
            parts.append(f"{p.name} {' '.join(p.args[1:])} ({state}), stderr tail:")
            parts.extend("  " + line for line in _tail(p.stderr(), 10).splitlines())
        raise WaitTimeout("\n".join(parts))

    def close(self):
        for p in self.programs:
            p.stop()
        if self._clipboard:
            self._clipboard.kill()
            self._clipboard.wait()
        for service in reversed(self._services):
            service.terminate()
            try:
                service.wait(5)
            except subprocess.TimeoutExpired:
                service.kill()
                service.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Scenario(unittest.TestCase):
    """Base of every scenario: a fresh Session in self.session.

    Class attributes choose the session: language ('en' or 'zh', through LANG
    at the first start), pulse (a private PulseAudio server), session_bus (a
    private D-Bus session bus; without it, there is none, as on CI machines), system_bus (a
    private bus the program takes for the system bus, where session.wake_from_sleep() plays
    logind), window_manager (openbox manages the windows; without it there is none, and the
    keyboard goes to the window under the pointer).
    """

    language = "en"
    pulse = False
    session_bus = False
    system_bus = False
    window_manager = False

    def setUp(self):
        needed = list(NEEDED_TOOLS)
        needed += ["pulseaudio", "paplay", "sox"] if self.pulse else []
        needed += ["dbus-daemon"] if self.session_bus or self.system_bus else []
        needed += ["openbox", "xprop"] if self.window_manager else []
        missing = missing_tools(needed)
        if missing:
            raise unittest.SkipTest("not installed: " + ", ".join(missing))
        folder = os.environ.get("TERVANE_E2E_FOLDER") or tempfile.mkdtemp(prefix="e2e-")
        bin_dir = os.environ.get("TERVANE_BIN_DIR", os.path.join(os.getcwd(), "build", "bin"))
        self.session = Session(folder, bin_dir, self.language, self.pulse, self.session_bus,
                               self.system_bus, self.window_manager)
        self.addCleanup(self.session.close)

    def start_simulated(self, *args):
        """`tervane --simulate` and its main window, once mapped."""
        program = self.session.start("--simulate", *args)
        return program, program.window()

    def choose_file(self, program, title, path):
        """Answers the desktop's file chooser titled `title` with `path`: the pointer on the
        dialog (it then has the keyboard), the path pasted where a name goes (typed, a lost
        key makes the chooser open a folder that does not exist and stop at its error box),
        then Return, once more if the first came before the pasted text (the paste reaches
        the entry asynchronously)."""
        dialog = program.window(f"^{title}$")
        _, _, width, height = dialog.geometry()
        dialog.move_to(width // 2, height // 2)
        dialog.key("ctrl+l")
        dialog.key("ctrl+a")
        self.session.set_clipboard(path)
        dialog.key("ctrl+v")
        for _ in range(2):
            dialog.key("Return")
            if poll(lambda: not dialog.mapped(), 3):
                return
        dialog.wait_mapped(False)
