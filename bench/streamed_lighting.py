#!/usr/bin/env python3
"""Music and screen lighting of the whole program, in one private Xvfb run.

  bench/streamed_lighting.py [--bin build/bin] [--baseline OTHER/bin] [--rounds 5]
                             [--seconds 10] [--only music,screen]

The program runs `--simulate` on a 1920 x 1080 Xvfb with a private PulseAudio
server and the private folders of tests/e2e's Session, as a user would try it:
the K101 chosen on the home page, the lighting page shown, then the mode
chosen with `tervane --light-mode` (9 music, 10 screen).

- Music: a 440 Hz tone plays into the server's null sink (its monitor is the
  default output's); the CPU of every thread of the program over --seconds.
- Screen: bench_changing_screen fills the whole screen, over every window, with
  a new colour every 50 ms; the CPU of the program and of the X server over
  --seconds (the X server's includes the changing screen's fills, measured
  alone as well so that they can be told apart).

With --baseline the same is measured for a second build (a copy of an earlier
bin folder) in the same run, the two alternating round by round, and the
median of the ratios of each round's pair is printed.

Then, for this build, where the share goes and what it cannot go below:
- the preview's repaints a second (QORUI_PAINT_LOG) and the program's share
  once the keys page is shown instead (the stream step and the preview run
  only while the lighting page is shown; capture and analysis go on);
- the floor of the preview: bench_qorui_bare_window --repaint, a bare GTK
  window painting the 104 keys of a keyboard-sized area in new colours as
  many times a second as the program repainted, with its X server share.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import Session, poll  # noqa: E402

HOME_TAB, K101_ROW, LIGHTING_TAB, KEYS_TAB = (40, 100), (646, 393), (40, 340), (40, 180)
FIRMWARE_REPLY = r"^get-feature 070106"
PAGE_TITLE = (130, 5, 260, 45)  # the caption band's page title; the home page has none
ACTIVE_DEVICE, K101_ID = r"^active ", "3554f101"
STREAM_FRAME = r"^aux-write 00f1"
MODES = {"music": 9, "screen": 10}


def cpu_seconds(pid):
    """CPU seconds of every live thread of a process so far, from the scheduler's
    nanosecond run times (the clock ticks of /proc/PID/stat are too coarse for a few
    per cent over seconds)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # the thread ended meanwhile
    return total / 1e9


def share(pid, seconds):
    """Percent of one core that pid used over the next `seconds`."""
    before, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / (time.monotonic() - t0)


def x_server_pid(session):
    return next(s.pid for s in session._services if "Xvfb" in " ".join(s.args))


def lighting_page_shown(session, tervane, env=None):
    """The program started with the K101 chosen and the lighting page shown."""
    replies = len(session.trace.matching(FIRMWARE_REPLY))
    # The build's run path names its own folder: a baseline's QorUI is taken from its own.
    program = session.start("--simulate", program=tervane,
                            env={"LD_LIBRARY_PATH": os.path.dirname(tervane), **(env or {})})
    window = program.window()
    session.trace.wait_for(FIRMWARE_REPLY, count=replies + 1)
    # While a device job runs the window drops clicks, as it would a user's.
    window.click_until(*HOME_TAB, lambda: window.showing(
        lambda shot: shot.crop(*PAGE_TITLE).bright_pixels() == 0, "home"), "the home page")

    def k101_connected():
        # The K101 made active and its firmware read since. A start may connect it by
        # itself, chosen in an earlier round, and a click on the chosen row does nothing.
        lines = [f"{line.op} {line.hex}" for line in session.trace.lines()]
        made = [i for i, line in enumerate(lines) if re.search(ACTIVE_DEVICE, line)]
        return bool(made) and lines[made[-1]].endswith(K101_ID) and any(
            re.search(FIRMWARE_REPLY, line) for line in lines[made[-1]:])

    window.click_until(*K101_ROW, k101_connected, "the K101 chosen")
    # "Lighting" reaches further right than "Keys", the title shown after a choice.
    _, top, _, bottom = PAGE_TITLE
    window.click_until(*LIGHTING_TAB, lambda: window.showing(
        lambda shot: shot.crop(188, top, 215, bottom).bright_pixels() > 10, "lighting"),
        "the lighting page")
    time.sleep(0.5)
    return program


def run_mode(session, tervane, mode, seconds, changer):
    program = lighting_page_shown(session, tervane)
    frames = len(session.trace.matching(STREAM_FRAME))
    subprocess.run([tervane, "--light-mode", str(MODES[mode])], env=session.env, check=True,
                   stdout=subprocess.DEVNULL)
    drawing = None
    if mode == "screen":
        drawing = subprocess.Popen([changer], env=session.env)
    if not poll(lambda: len(session.trace.matching(STREAM_FRAME)) > frames + 60, 20):
        raise SystemExit(f"{mode}: no stream frames from {tervane}")
    time.sleep(1)
    server = x_server_pid(session)
    server0, t0 = cpu_seconds(server), time.monotonic()
    program_share = share(program.pid, seconds)
    server_share = 100 * (cpu_seconds(server) - server0) / (time.monotonic() - t0)
    if drawing:
        drawing.terminate()
        drawing.wait()
    program.stop()
    return program_share, server_share


def draws(log):
    with open(log) as f:
        return sum(1 for line in f if line.split()[-1:] == ["draw"])


def where_it_goes(session, tervane, mode, seconds, changer):
    """(share with the lighting page shown, its repaints a second, share with the keys
    page shown instead) of one run of this build."""
    log = os.path.join(session.folder, f"paint-{mode}.log")
    program = lighting_page_shown(session, tervane, env={"QORUI_PAINT_LOG": log})
    frames = len(session.trace.matching(STREAM_FRAME))
    subprocess.run([tervane, "--light-mode", str(MODES[mode])], env=session.env, check=True,
                   stdout=subprocess.DEVNULL)
    drawing = subprocess.Popen([changer], env=session.env) if mode == "screen" else None
    if not poll(lambda: len(session.trace.matching(STREAM_FRAME)) > frames + 60, 20):
        raise SystemExit(f"{mode}: no stream frames from {tervane}")
    time.sleep(1)
    drawn, t0 = draws(log), time.monotonic()
    shown = share(program.pid, seconds)
    rate = (draws(log) - drawn) / (time.monotonic() - t0)
    window = program.window()
    _, top, _, bottom = PAGE_TITLE
    window.click_until(*KEYS_TAB, lambda: window.showing(
        lambda shot: shot.crop(188, top, 215, bottom).bright_pixels() == 0, "keys"), "the keys page")
    time.sleep(1)
    left = share(program.pid, seconds)
    if drawing:
        drawing.terminate()
        drawing.wait()
    program.stop()
    return shown, rate, left


def repaint_floor(session, bare, rate, seconds):
    """(bare window's share, X server's share) while it repaints the keys `rate` times a
    second."""
    window = session.start("--stay", "--repaint", str(max(1, round(rate))), program=bare)
    time.sleep(1)
    server = x_server_pid(session)
    server0, t0 = cpu_seconds(server), time.monotonic()
    own = share(window.pid, seconds)
    server_share = 100 * (cpu_seconds(server) - server0) / (time.monotonic() - t0)
    window.stop()
    return own, server_share


def changer_alone(session, changer, seconds):
    """X server CPU while only the changing screen runs (no program)."""
    drawing = subprocess.Popen([changer], env=session.env)
    time.sleep(1)
    result = share(x_server_pid(session), seconds)
    drawing.terminate()
    drawing.wait()
    return result


def endless_tone(session, frequency=440):
    """A sine played into the private PulseAudio server until stopped, streamed from
    sox to pacat (a file long enough for the whole run would fill the disk)."""
    synth = subprocess.Popen(["sox", "-n", "-t", "raw", "-r", "44100", "-c", "2", "-b", "16",
                              "-e", "signed", "-", "synth", "86400", "sine", str(frequency),
                              "vol", "0.5"], stdout=subprocess.PIPE, env=session.env)
    player = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=44100",
                               "--channels=2"], stdin=synth.stdout, env=session.env)
    synth.stdout.close()
    return synth, player


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"))
    parser.add_argument("--baseline", help="a second bin folder measured alternately")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--only", default="music,screen")
    args = parser.parse_args()
    builds = {"after": os.path.abspath(args.bin)}
    if args.baseline:
        builds["before"] = os.path.abspath(args.baseline)
    changer = os.path.join(builds["after"], "bench_changing_screen")
    bare = os.path.join(builds["after"], "bench_qorui_bare_window")
    print(f"load average {' '.join(open('/proc/loadavg').read().split()[:3])}, "
          f"{os.cpu_count()} CPUs")
    harness.SCREEN_SIZE = (1920, 1080)
    with tempfile.TemporaryDirectory(prefix="bench-streamed-") as folder:
        session = Session(folder, builds["after"], pulse=True)
        tone = ()
        try:
            tone = endless_tone(session)
            for mode in args.only.split(","):
                results = {name: [] for name in builds}
                alone = []
                for _ in range(args.rounds):
                    for name, bin_dir in builds.items():
                        results[name].append(run_mode(session, os.path.join(bin_dir, "tervane"),
                                                      mode, args.seconds, changer))
                    if mode == "screen":
                        alone.append(changer_alone(session, changer, args.seconds))
                print(f"{mode} lighting, lighting page shown, {args.rounds} rounds of "
                      f"{args.seconds:g} s{', alternating' if len(builds) > 1 else ''}:")
                for name, runs in results.items():
                    line = (f"  {name:6}: program {median([r[0] for r in runs]):5.2f} % of a core "
                            f"(min {min(r[0] for r in runs):5.2f}, max {max(r[0] for r in runs):5.2f})")
                    if mode == "screen":
                        extra = [r[1] - a for r, a in zip(runs, alone)]
                        line += (f", X server {median([r[1] for r in runs]):5.2f} % "
                                 f"({median(extra):5.2f} % beyond the fills alone), "
                                 f"together {median([r[0] + e for r, e in zip(runs, extra)]):5.2f} %")
                    print(line)
                if mode == "screen":
                    print(f"  the changing screen's fills alone: X server {median(alone):5.2f} %")
                shown, rate, left = where_it_goes(session, os.path.join(builds["after"], "tervane"),
                                                  mode, args.seconds, changer)
                own, server = repaint_floor(session, bare, rate, args.seconds)
                print(f"  where it goes (one run): {shown:5.2f} % with the preview repainted "
                      f"{rate:.1f} times a second; {left:5.2f} % with the keys page shown "
                      f"(capture and analysis only)")
                print(f"  floor of the preview: a bare GTK window repainting the keys {rate:.1f} "
                      f"times a second: {own:5.2f} %, X server {server:5.2f} %")
                if "before" in results:
                    ratios = [a[0] / b[0] for a, b in zip(results["after"], results["before"])]
                    print(f"  ratio after/before (program), median of {len(ratios)} pairs: "
                          f"{median(ratios):.2f}")
                    if mode == "screen":
                        both = [(a[0] + a[1] - x) / (b[0] + b[1] - x) for a, b, x in
                                zip(results["after"], results["before"], alone)]
                        print(f"  ratio after/before (program + X server beyond the fills), "
                              f"median of {len(both)} pairs: {median(both):.2f}")
        finally:
            for process in tone:
                process.terminate()
                process.wait()
            session.close()


if __name__ == "__main__":
    main()
