#!/usr/bin/env python3
"""Main window benchmarks against a bare GTK 3 window, in one private Xvfb run.

  bench/main_window.py [--bin build/bin] [--baseline OTHER/bin] [--runs 15] [--cold-runs 5]
                       [--tab-rounds 5] [--idle-seconds 60] [--only first-paint,tabs,idle]

Both programs run with the private HOME and XDG folders of tests/e2e's
Session and a private PulseAudio server, as a desktop has one; the program
runs `--simulate`, so it is connected. Times come from
the paint log both write (QORUI_PAINT_LOG: CLOCK_MONOTONIC microseconds of
every finished draw handler and mouse button event).

- First painted frame: from just before exec (this script's CLOCK_MONOTONIC
  before it starts the process) to the return of the first draw handler of
  the window. Runs alternate between the bare window, the program connected
  to its simulated keyboards and the program without keyboards (which shows
  the share of the device scan), and the floor of a skinned window: the bare
  window showing the skin's 1280 x 720 background picture, decoded while it
  maps, with a few Pango labels over it (bench_qorui_bare_window --picture);
  one warm-up run each is left out (the
  program's first start creates its database and settings). Also the CPU
  time of the process by then (all threads, from schedstat, read when the
  line appears, so slightly late). The first GTK client of an X server
  probes GLX (GDK loads Mesa, about 50 MB) and leaves the result on the root
  window (GDK_VISUALS) for later clients, as on any desktop; --cold-runs
  repeat the measure with that property removed before each start.
- --baseline: a second build (a copy of an earlier bin folder) measured in
  the same run, its starts alternating with this build's, so that a change
  is judged pair by pair on a loaded machine ("before" lines and the
  ratios after/before).
- RSS: VmRSS one second after the first frame; for the program, once it is
  connected (the firmware reply is in the HID trace).
- Tab switch: xdotool moves the pointer onto a tab item, waits until no draw
  came for 300 ms (the hover frame), clicks; the time is from the button
  release event (the tab strip switches on release) to the end of the first
  draw after it. First visits: each of macros, lighting, settings once after
  a fresh start (repeated over --tab-rounds starts); later visits: the rounds
  that follow in the same process.
- Idle: voluntary context switches of every thread of the process over
  --idle-seconds, connected, with the window shown and then unmapped
  (xdotool windowunmap: the X server unmaps it, as a desktop does when it is
  hidden), per second, with the threads that woke; once with the sound
  server, once without one.
"""

import argparse
import os
import statistics
import sys
import subprocess
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session, poll  # noqa: E402

# Tab strip items in window coordinates: 80 x 80 from y = 60, the settings
# item pinned 106 to 36 pixels above the strip's bottom (710).
TAB_ITEMS = {"macros": (40, 260), "lighting": (40, 340), "settings": (40, 639),
             "keys": (40, 180)}
FIRMWARE_REPLY = r"^get-feature 070106"
# The main window's background in the data set beside the program.
SKIN_PICTURE = os.path.join("skins", "theme1", "main_bkg.png")


def read_log(path):
    """[(µs, event)] of a paint log."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [(int(t), e) for t, e in (line.split() for line in f if line.strip())]


def cpu_ms(pid):
    """CPU time of every thread of pid so far, in ms (schedstat: ns on CPU)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e6


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def switches_by_thread(pid):
    """{(tid, name): voluntary context switches} of every thread of pid."""
    result = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        result[(tid, name)] = int(line.split()[1])
        except OSError:
            pass
    return result


class Bench:
    def __init__(self, session, bare, baseline=None):
        self.session, self.bare, self.baseline = session, bare, baseline
        self.run_number = 0

    def start(self, kind):
        """Starts one of KINDS with a fresh paint log: (program, log, t0 µs)."""
        self.run_number += 1
        log = os.path.join(self.session.folder, f"paint-{self.run_number}.log")
        env = {"QORUI_PAINT_LOG": log}
        before = kind.endswith("-before")
        tervane = os.path.join(self.baseline, "tervane") if before else None
        if before:
            # The build's run path names its own folder: the baseline's QorUI is taken instead.
            env["LD_LIBRARY_PATH"] = self.baseline
        t0 = time.monotonic_ns() // 1000
        if kind.startswith("connected"):
            program = self.session.start("--simulate", env=env, program=tervane)
        elif kind.startswith("no-keyboard"):
            program = self.session.start(env=env, program=tervane)
        elif kind == "skinned-floor":
            picture = os.path.join(os.path.dirname(self.bare), SKIN_PICTURE)
            program = self.session.start("--stay", "--picture", picture, env=env, program=self.bare)
        else:
            program = self.session.start("--stay", env=env, program=self.bare)
        return program, log, t0

    def start_connected(self, kind="connected"):
        """The program started, its window mapped and the keyboard connected."""
        replies = len(self.session.trace.matching(FIRMWARE_REPLY))
        program, log, _ = self.start(kind)
        window = program.window()
        self.session.trace.wait_for(FIRMWARE_REPLY, count=replies + 1)
        return program, window, log

    def forget_gl_visuals(self):
        """Makes the next GTK client the first on this X server: GDK probes GLX
        (loading Mesa) unless an earlier client left its result on the root window."""
        subprocess.run(["xprop", "-root", "-remove", "GDK_VISUALS"], env=self.session.env,
                       check=True)

    def first_frame(self, kind, cold=False):
        """(ms to first frame, CPU ms by then, RSS MB a second later), None if it ended."""
        if cold:
            self.forget_gl_visuals()
        replies = len(self.session.trace.matching(FIRMWARE_REPLY))
        program, log, t0 = self.start(kind)
        drawn = poll(lambda: [t for t, e in read_log(log) if e == "draw"] or
                     not program.running(), 30, interval=0.002)
        if drawn is True or not drawn:
            print(f"  {kind}: no frame ({'ended' if drawn else 'timed out'}); stderr: "
                  f"{program.stderr().strip()[-300:]}")
            program.stop()
            return None
        cpu = cpu_ms(program.pid)
        if kind.startswith("connected"):
            self.session.trace.wait_for(FIRMWARE_REPLY, count=replies + 1)
        time.sleep(1)
        rss = status_kb(program.pid, "VmRSS") / 1024
        program.stop()
        return (drawn[0] - t0) / 1000, cpu, rss

    def tab_switch(self, window, log, tab):
        """ms from the release of a click on the tab item to the end of the next draw."""
        x, y = TAB_ITEMS[tab]
        window.move_to(x, y)

        def quiet():
            last = max([t for t, _ in read_log(log)] or [0])
            return time.monotonic_ns() // 1000 - last > 300_000

        poll(quiet, 10, interval=0.05)
        seen = len(read_log(log))
        window.click(x, y)

        def frame():
            events = read_log(log)[seen:]
            releases = [t for t, e in events if e == "release"]
            draws = [t for t, e in events if e == "draw" and releases and t > releases[0]]
            return (draws[0] - releases[0]) / 1000 if draws else None

        elapsed = poll(frame, 10, interval=0.005)
        if elapsed is None:
            raise SystemExit(f"no frame after a click on the {tab} tab")
        return elapsed


def median(values):
    return statistics.median(values) if values else float("nan")


KINDS = {"bare": "bare GTK window         ", "skinned-floor": "bare window, skin + text",
         "connected": "main window, connected  ",
         "no-keyboard": "main window, no keyboard",
         "connected-before": "before, connected       ",
         "no-keyboard-before": "before, no keyboard     "}


def print_first_frames(results, title):
    print(title)

    def column(kind, i):
        return [r[i] for r in results[kind] if r]

    for kind, runs in results.items():
        if not column(kind, 0):
            continue
        print(f"  {KINDS[kind]}: first frame median {median(column(kind, 0)):6.1f} ms "
              f"(min {min(column(kind, 0)):6.1f}), CPU by then {median(column(kind, 1)):6.1f} ms, "
              f"RSS median {median(column(kind, 2)):5.1f} MB")
    for kind in results:
        if kind != "bare" and column(kind, 0):
            ratio = [median(column(kind, i)) / median(column("bare", i)) for i in range(3)]
            print(f"  ratios {kind}/bare: first frame {ratio[0]:.2f} (goal <= 1.3), "
                  f"CPU {ratio[1]:.2f}, RSS {ratio[2]:.2f} (goal <= 1.5)")
    for kind in results:
        if kind.startswith("connected") and column(kind, 0) and column("skinned-floor", 0):
            ratio = [median(column(kind, i)) / median(column("skinned-floor", i)) for i in range(3)]
            print(f"  ratios {kind}/skinned floor: first frame {ratio[0]:.2f}, CPU {ratio[1]:.2f}, "
                  f"RSS {ratio[2]:.2f}")
    for kind in results:
        before = kind + "-before"
        if before in results and column(kind, 0) and column(before, 0):
            pairs = [(a, b) for a, b in zip(results[kind], results[before]) if a and b]
            ratio = [median([a[i] / b[i] for a, b in pairs]) for i in range(3)]
            print(f"  ratios {kind}/before, median of {len(pairs)} pairs: first frame "
                  f"{ratio[0]:.2f}, CPU {ratio[1]:.2f}, RSS {ratio[2]:.2f}")


def bench_first_paint(bench, runs, cold_runs):
    kinds = [k for k in KINDS if bench.baseline or not k.endswith("-before")]
    for kind in kinds:
        bench.first_frame(kind)  # warm-up; also leaves GDK_VISUALS on the root window
    warm = {kind: [] for kind in kinds}
    for _ in range(runs):
        for kind in kinds:
            warm[kind].append(bench.first_frame(kind))
    print_first_frames(warm, f"First painted frame and RSS, {runs} runs each, alternating, "
                             "GL visuals known (any earlier GTK client on the display):")
    cold = {kind: [] for kind in ("bare", "skinned-floor", "connected", "connected-before")
            if kind in kinds}
    for _ in range(cold_runs):
        for kind in cold:
            cold[kind].append(bench.first_frame(kind, cold=True))
    if cold_runs:
        print_first_frames(cold, f"The same as the display's first GTK client (GDK probes "
                                 f"GLX, loading Mesa), {cold_runs} runs each:")


def bench_tabs(bench, rounds):
    kinds = ["connected"] + (["connected-before"] if bench.baseline else [])
    first = {k: {t: [] for t in ("macros", "lighting", "settings")} for k in kinds}
    later = {k: [] for k in kinds}
    for _ in range(rounds):
        for kind in kinds:
            program, window, log = bench.start_connected(kind)
            for tab in first[kind]:
                first[kind][tab].append(bench.tab_switch(window, log, tab))
            for _ in range(3):
                for tab in ("keys", "macros", "lighting", "settings"):
                    later[kind].append(bench.tab_switch(window, log, tab))
            program.stop()
    print(f"Tab switch, button release to the end of the next draw (xdotool clicks, "
          f"{rounds} starts{' each, alternating' if bench.baseline else ''}):")
    for kind in kinds:
        for tab, times in first[kind].items():
            print(f"  {kind}: first visit of {tab:8}: median {median(times):5.1f} ms "
                  f"(max {max(times):5.1f})")
        all_first = [t for times in first[kind].values() for t in times]
        print(f"  {kind}: first visits: median {median(all_first):5.1f} ms (goal < 50); "
              f"later visits: median {median(later[kind]):5.1f} ms over {len(later[kind])} "
              f"(goal < 16), 90th percentile {statistics.quantiles(later[kind], n=10)[-1]:5.1f} ms")


def idle_window(pid, seconds):
    before = switches_by_thread(pid)
    time.sleep(seconds)
    after = switches_by_thread(pid)
    per_thread = {key: after[key] - before.get(key, 0) for key in after}
    total = sum(per_thread.values())
    busy = sorted(((n, key) for key, n in per_thread.items() if n), reverse=True)
    threads = ", ".join(f"{name}[{tid}] {n}" for n, (tid, name) in busy[:6]) or "none"
    return total / seconds, threads, len(after)


def bench_idle(bench, seconds, sound_server):
    for kind in ["connected"] + (["connected-before"] if bench.baseline else []):
        program, window, _ = bench.start_connected(kind)
        time.sleep(3)
        print(f"Idle, {kind}, no music or screen mode, {sound_server} ({seconds} s each; "
              f"goal < 2 wake-ups/s):")
        rate, threads, count = idle_window(program.pid, seconds)
        print(f"  window shown:  {rate:5.2f} voluntary switches/s over {count} threads "
              f"({threads})")
        bench.session.xdotool("windowunmap", "--sync", str(window.id))
        time.sleep(2)
        rate, threads, count = idle_window(program.pid, seconds)
        print(f"  window hidden: {rate:5.2f} voluntary switches/s over {count} threads "
              f"({threads})")
        program.stop()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"))
    parser.add_argument("--baseline", help="a second bin folder measured alternately")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--cold-runs", type=int, default=5)
    parser.add_argument("--tab-rounds", type=int, default=5)
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--only", default="first-paint,tabs,idle")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)
    baseline = os.path.abspath(args.baseline) if args.baseline else None
    parts = args.only.split(",")
    print(f"load average {' '.join(open('/proc/loadavg').read().split()[:3])}, "
          f"{os.cpu_count()} CPUs")
    # A desktop has a sound server, which the program's level capture connects to.
    with tempfile.TemporaryDirectory(prefix="bench-main-window-") as folder:
        session = Session(folder, bin_dir, pulse=True)
        try:
            bench = Bench(session, os.path.join(bin_dir, "bench_qorui_bare_window"), baseline)
            if "first-paint" in parts:
                bench_first_paint(bench, args.runs, args.cold_runs)
            if "tabs" in parts:
                bench_tabs(bench, args.tab_rounds)
            if "idle" in parts:
                bench_idle(bench, args.idle_seconds, "PulseAudio running, nothing playing")
        finally:
            session.close()
    if "idle" in parts:
        with tempfile.TemporaryDirectory(prefix="bench-main-window-") as folder:
            session = Session(folder, bin_dir)
            try:
                bench_idle(Bench(session, None, baseline), args.idle_seconds, "no sound server")
            finally:
                session.close()

if __name__ == "__main__":
    main()
