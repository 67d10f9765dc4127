#!/usr/bin/env python3
"""How long a focus change takes to bring the linked profile's table into the key filter, in a
private Xvfb run.

  bench/focus_profile.py [--bin build/bin] [--changes 60] [--desktop x11|kwin|gnome]

With --desktop kwin or gnome the focus comes over a private session bus from fake_shell, which
speaks the interface of KWin's script or GNOME Shell's extension (its `focus APP` command
returns once the program has answered the call), in place of fake_desktop's X11 property.

The running program is `tervane --simulate` (connected, with the private HOME and XDG folders
of tests/e2e's Session) beside fake_desktop with two applications; profile 2 has one key
disabled and is linked to the first application, so each focus change alternates the key
filter's table between profile 2's and profile 1's (the user's choice). Each change is timed
from fake_desktop's answer to `focus CLASS` (the root's _NET_ACTIVE_WINDOW is set and synced)
to the moment the new table's line is in the filter's trace (TERVANE_KEY_FILTER_TRACE, polled
every half millisecond), and also from just before the command is written (which adds
fake_desktop's own round trip, and bounds the time from above: the program may already have the
property change when the answer comes). The first two changes are left out as warm-up.
"""

import argparse
import contextlib
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from focus import FakeDesktop  # noqa: E402
from harness import KEY_CODE_A, Session, Trace  # noqa: E402

GAME, EDITOR = "GameOne", "Editor"


class FakeShell:
    """fake_shell on the session's bus, answering `focus APP` once the program took the call."""

    def __init__(self, session, kind):
        self.process = subprocess.Popen([os.path.join(session.bin_dir, "fake_shell"), kind],
                                        env=session.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        if self.process.stdout.readline().strip() != "ready":
            raise SystemExit("fake_shell did not get ready")

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise SystemExit(f"fake_shell {line!r}: {answer!r}")

    def close(self):
        self.process.stdin.close()
        self.process.wait(5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join("build", "bin"))
    parser.add_argument("--changes", type=int, default=60)
    parser.add_argument("--desktop", choices=("x11", "kwin", "gnome"), default="x11")
    args = parser.parse_args()
    session = Session(tempfile.mkdtemp(prefix="bench-focus-profile-"), os.path.abspath(args.bin),
                      session_bus=args.desktop != "x11")
    desktop = None
    try:
        db = session.disable_key_a_in_profile_two()
        with contextlib.closing(sqlite3.connect(db.path)) as writer, writer:
            writer.execute("UPDATE t_profile_data SET app = ? WHERE profile = 2", (GAME,))
        if args.desktop == "x11":
            desktop = FakeDesktop(session, f"{GAME}:The Game:E04040",
                                  f"{EDITOR}:Text Editor:40A0E0")
        else:
            desktop = FakeShell(session, args.desktop)
        filter_trace = Trace(session, os.path.join(session.folder, "key-filter-trace.txt"))
        program = session.start("--simulate", env={"TERVANE_KEY_FILTER_TRACE": filter_trace.path})
        program.window()
        session.trace.wait_for(r"^get-feature 070106")
        time.sleep(1)
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        times, sent_times = [], []
        for change in range(args.changes + 2):
            linked = change % 2 == 0
            wanted = f"{KEY_CODE_A:02x}" if linked else ""
            before = len(filter_trace.lines())
            sent = time.monotonic()
            desktop.command(f"focus {GAME if linked else EDITOR}")
            start = time.monotonic()
            deadline = start + 5
            while True:
                lines = filter_trace.lines()
                if len(lines) > before:
                    break
                if time.monotonic() > deadline:
                    raise SystemExit(f"change {change}: no table in the key filter within 5 s")
                time.sleep(0.0005)
            now = time.monotonic()
            elapsed, since_sent = now - start, now - sent
            if lines[-1].op != op or lines[-1].hex != wanted:
                raise SystemExit(f"change {change}: the filter took {lines[-1]!r}")
            if change >= 2:
                times.append(elapsed * 1000)
                sent_times.append(since_sent * 1000)
        for what, values in (("answer", times), ("command", sent_times)):
            print(f"focus {what} to the key filter's table, {len(values)} changes: median "
                  f"{statistics.median(values):.1f} ms, min {min(values):.1f} ms, "
                  f"max {max(values):.1f} ms")
    finally:
        if desktop:
            desktop.close()
        session.close()


if __name__ == "__main__":
    main()
