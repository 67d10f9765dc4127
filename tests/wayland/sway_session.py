"""A headless sway session for tests: a real Wayland compositor with no GPU, no X server and no
input devices of its own.

sway refuses to run as root, so as root the compositor and the programs under test run as a
dedicated unprivileged user (made once with useradd); as any other user they run as that user.
`SwaySession.unavailable()` says why a session cannot be had here (the tests skip with it).

The seat gets its devices from this module, speaking the Wayland wire protocol itself (no
client library to install): a virtual pointer (wlr-virtual-pointer), so that clients see a
pointer and sway's `seat seat0 cursor ...` commands click them, and on request a virtual
keyboard (virtual-keyboard-unstable-v1) with a keymap made by libxkbcommon, which types key
codes into the focused client and is the keymap clients are given.

    with SwaySession(folder) as sway:
        program = sway.start(["tervane", "--simulate"], env={...})
        window = sway.wait_for_window(lambda w: w["app_id"] == "tervane")
        sway.click(x, y)                      # output coordinates
        sway.screenshot("shot.png")           # grim
"""

import array
import ctypes
import json
import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time

USER = "tervane-wayland"
OUTPUT = "HEADLESS-1"
TIMEOUT = 15.0


def _poll(condition, timeout=TIMEOUT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


class _Xkb:
    """What the virtual keyboard needs of libxkbcommon: a keymap from layout names as text,
    and the modifier state that key presses give under it."""

    class _Names(ctypes.Structure):
        _fields_ = [(name, ctypes.c_char_p)
                    for name in ("rules", "model", "layout", "variant", "options")]

    DEPRESSED, LATCHED, LOCKED, LAYOUT_EFFECTIVE = 1, 2, 4, 0x80

    def __init__(self, layout):
        lib = ctypes.CDLL("libxkbcommon.so.0")
        for name, restype in (("xkb_context_new", ctypes.c_void_p),
                              ("xkb_keymap_new_from_names", ctypes.c_void_p),
                              ("xkb_keymap_get_as_string", ctypes.c_void_p),
                              ("xkb_state_new", ctypes.c_void_p),
                              ("xkb_state_serialize_mods", ctypes.c_uint32),
                              ("xkb_state_serialize_layout", ctypes.c_uint32)):
            getattr(lib, name).restype = restype
        lib.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        lib.xkb_keymap_get_as_string.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.xkb_state_new.argtypes = [ctypes.c_void_p]
        lib.xkb_state_update_key.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int]
        lib.xkb_state_serialize_mods.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.xkb_state_serialize_layout.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._lib = lib
        context = lib.xkb_context_new(0)
        names = self._Names(b"evdev", b"pc105", layout.encode(), b"", b"")
        self._keymap = lib.xkb_keymap_new_from_names(context, ctypes.byref(names), 0)
        if not self._keymap:
            raise RuntimeError(f"libxkbcommon has no keymap for layout {layout!r}")
        text = lib.xkb_keymap_get_as_string(self._keymap, 1)
        self.keymap_text = ctypes.string_at(text)
        ctypes.CDLL(None).free(ctypes.c_void_p(text))
        self._state = lib.xkb_state_new(self._keymap)

    def key(self, code, pressed):
        """Presses or releases evdev key `code`; the modifiers then, as the wire sends them."""
        self._lib.xkb_state_update_key(self._state, code + 8, 1 if pressed else 0)
        return tuple(self._lib.xkb_state_serialize_mods(self._state, c)
                     for c in (self.DEPRESSED, self.LATCHED, self.LOCKED)) + (
            self._lib.xkb_state_serialize_layout(self._state, self.LAYOUT_EFFECTIVE),)


class WaylandClient:
    """A bare Wayland client on the wire protocol: binds globals and sends requests. Objects
    live as long as the connection; closing it removes the devices it made."""

    def __init__(self, socket_path):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.connect(socket_path)
        self._next_id = 2
        self._buffer = b""
        self.globals = {}
        self._registry = self._new_id()
        self._send(1, 1, struct.pack("<I", self._registry))  # wl_display.get_registry
        self.roundtrip()

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _send(self, obj, opcode, payload=b"", fds=()):
        header = struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode)
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
        self._sock.sendmsg([header + payload], ancillary)

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def roundtrip(self):
        """Sends wl_display.sync and reads events until its callback is done."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))
        while True:
            while len(self._buffer) >= 8:
                obj, word = struct.unpack_from("<II", self._buffer)
                size, opcode = word >> 16, word & 0xFFFF
                if len(self._buffer) < size:
                    break
                body, self._buffer = self._buffer[8:size], self._buffer[size:]
                if obj == 1 and opcode == 0:
                    _, code = struct.unpack_from("<II", body)
                    raise RuntimeError(f"Wayland protocol error {code}: {body[12:-1]!r}")
                if obj == self._registry and opcode == 0:
                    name, length = struct.unpack_from("<II", body)
                    interface = body[8:8 + length - 1].decode()
                    version, = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                    self.globals[interface] = (name, version)
                if obj == callback and opcode == 0:
                    return
            data = self._sock.recv(65536)
            if not data:
                raise RuntimeError("the compositor closed the connection")
            self._buffer += data

    def bind(self, interface, version=1):
        if interface not in self.globals:
            raise RuntimeError(f"the compositor offers no {interface}")
        obj = self._new_id()
        self._send(self._registry, 0, struct.pack("<I", self.globals[interface][0])
                   + self._string(interface) + struct.pack("<II", version, obj))
        return obj

    def add_pointer(self):
        """A virtual pointer on the default seat (zwlr_virtual_pointer_manager_v1); returns a
        function motion(dx, dy) that moves it as a mouse does."""
        manager = self.bind("zwlr_virtual_pointer_manager_v1")
        pointer = self._new_id()
        self._send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer(null seat)
        self.roundtrip()

        def motion(dx, dy):
            self._send(pointer, 0, struct.pack("<Iii", int(time.monotonic() * 1000) & 0xFFFFFFFF,
                                               int(dx * 256), int(dy * 256)))
            self._send(pointer, 4)  # frame
            self.roundtrip()

        return motion

    def add_keyboard(self, layout):
        """A virtual keyboard with the XKB layout `layout` (e.g. "de"); returns a function
        key(code, pressed) that types evdev key codes on it."""
        xkb = _Xkb(layout)
        seat = self.bind("wl_seat")
        manager = self.bind("zwp_virtual_keyboard_manager_v1")
        keyboard = self._new_id()
        self._send(manager, 0, struct.pack("<II", seat, keyboard))
        fd = os.memfd_create("keymap")
        os.write(fd, xkb.keymap_text + b"\0")
        self._send(keyboard, 0, struct.pack("<II", 1, len(xkb.keymap_text) + 1), fds=[fd])
        os.close(fd)
        self.roundtrip()

        def key(code, pressed):
            self._send(keyboard, 1, struct.pack("<III", int(time.monotonic() * 1000) & 0xFFFFFFFF,
                                                code, 1 if pressed else 0))
            self._send(keyboard, 2, struct.pack("<IIII", *xkb.key(code, pressed)))
            self.roundtrip()

        return key

    def close(self):
        self._sock.close()


class SwaySession:
    """sway on a headless output of `size`, its runtime folder under `folder`."""

    def __init__(self, folder, size=(1280, 720), config=""):
        self.folder = os.path.abspath(folder)
        self.size = size
        self._config = config
        self._processes = []
        self._client = None
        self._motion = None
        self.runtime = None
        self.env = {}

    @staticmethod
    def unavailable():
        """Why no session can be had here, or None."""
        for tool in ("sway", "swaymsg", "grim"):
            if shutil.which(tool) is None:
                return f"{tool} is not installed (scripts/bootstrap installs it)"
        if os.geteuid() == 0 and shutil.which("useradd") is None:
            return "sway refuses to run as root and there is no useradd to make a user for it"
        return None

    def __enter__(self):
        try:
            self.start_compositor()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    # The unprivileged user

    def _user(self):
        if os.geteuid() != 0:
            return pwd.getpwuid(os.geteuid())
        try:
            return pwd.getpwnam(USER)
        except KeyError:
            # A session started in parallel may add the user first.
            subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                            "--shell", "/usr/sbin/nologin", USER],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return pwd.getpwnam(USER)

    def make_folder(self, path):
        """A folder the session's user owns (for a program's HOME, trace, ...)."""
        os.makedirs(path, exist_ok=True)
        os.chown(path, self.user.pw_uid, self.user.pw_gid)
        return path

    def _as_user(self, argv):
        if os.geteuid() != 0:
            return argv
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
                "--clear-groups", "--"] + argv

    # The compositor

    def start_compositor(self):
        self.user = self._user()
        os.makedirs(self.folder, exist_ok=True)
        # Socket paths may have at most 107 bytes: the runtime folder is short, in /tmp.
        self.runtime = tempfile.mkdtemp(prefix="tervane-sway-")
        os.chown(self.runtime, self.user.pw_uid, self.user.pw_gid)
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(f"output {OUTPUT} resolution {self.size[0]}x{self.size[1]} position 0 0\n"
                    "xwayland disable\ndefault_border none\ndefault_floating_border none\n"
                    f"{self._config}\n")
        self.env = {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
            "HOME": self.runtime,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
        }
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                        WLR_LIBINPUT_NO_DEVICES="1")
        self.sway = self.start(["sway", "-c", config], env=sway_env, name="sway")
        display = _poll(lambda: next((n for n in sorted(os.listdir(self.runtime))
                                      if n.startswith("wayland-") and not n.endswith(".lock")),
                                     None))
        ipc = _poll(lambda: next((n for n in os.listdir(self.runtime)
                                  if n.startswith("sway-ipc.")), None))
        if not display or not ipc:
            raise RuntimeError("sway did not start: " + self.log("sway"))
        self.env["WAYLAND_DISPLAY"] = display
        self.env["SWAYSOCK"] = os.path.join(self.runtime, ipc)
        self._client = WaylandClient(os.path.join(self.runtime, display))
        self._motion = self._client.add_pointer()
        if not _poll(lambda: self.seat()["capabilities"] & 1):
            raise RuntimeError("the virtual pointer did not reach the seat")

    def add_keyboard(self, layout="us"):
        """A virtual keyboard of the given layout; its key(code, pressed) function."""
        key = self._client.add_keyboard(layout)
        if not _poll(lambda: self.seat()["capabilities"] & 2):
            raise RuntimeError("the virtual keyboard did not reach the seat")
        return key

    def start(self, argv, env=None, name=None):
        """Starts a program as the session's user, with the session's environment (plus env);
        its output goes to <folder>/<name>.out and .err."""
        name = name or os.path.basename(argv[0])
        with open(os.path.join(self.folder, name + ".out"), "wb") as out, \
                open(os.path.join(self.folder, name + ".err"), "wb") as err:
            process = subprocess.Popen(self._as_user(argv), env=dict(self.env, **(env or {})),
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       cwd=self.runtime)
        process.name = name
        self._processes.append(process)
        return process

    def log(self, name, stream="err"):
        with open(os.path.join(self.folder, f"{name}.{stream}"), errors="replace") as f:
            return f.read()

    def swaymsg(self, *command, kind="command"):
        """sway's answer (parsed JSON) to an IPC message of `kind` ("get_tree", ...)."""
        result = subprocess.run(["swaymsg", "-r", "-t", kind, "--", *command], env=self.env,
                                capture_output=True, text=True, timeout=TIMEOUT)
        if result.returncode != 0:
            raise RuntimeError(f"swaymsg {' '.join(command)}: {result.stdout}{result.stderr}")
        return json.loads(result.stdout) if result.stdout.strip() else None

    def seat(self):
        return next(s for s in self.swaymsg(kind="get_seats") if s["name"] == "seat0")

    def windows(self):
        """Every window (view) of the tree: dicts with name, app_id, shell, pid, rect, focused."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.swaymsg(kind="get_tree"))
        return found

    def wait_for_window(self, condition, what, timeout=TIMEOUT):
        window = _poll(lambda: next((w for w in self.windows() if condition(w)), None), timeout)
        if not window:
            raise AssertionError(f"no window {what} within {timeout} s; windows: "
                                 f"{[(w['name'], w['app_id'], w['shell']) for w in self.windows()]}")
        return window

    def cursor(self, *command):
        """A seat cursor command: ("set", x, y), ("move", dx, dy), ("press", "button1"), ..."""
        self.swaymsg("seat", "seat0", "cursor", *map(str, command))

    def click(self, x, y, button="button1"):
        """Moves the seat's cursor to output point (x, y) and clicks there."""
        self.cursor("set", x, y)
        self.cursor("press", button)
        self.cursor("release", button)

    def move_to(self, x, y):
        self.cursor("set", x, y)

    def move_by(self, dx, dy, steps=4):
        """Moves the pointer as a mouse does (sway's cursor commands only warp it, which no
        interactive move or resize follows)."""
        for _ in range(steps):
            self._motion(dx / steps, dy / steps)

    def screenshot(self, path):
        """The whole output as a PNG (grim, through the screencopy protocol)."""
        subprocess.run(["grim", path], env=self.env, check=True, timeout=TIMEOUT,
                       stderr=subprocess.PIPE)
        return path

    def close(self):
        if self._client:
            self._client.close()
        for process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
