#!/usr/bin/env python3
"""How soon the keyboard has its state back after a re-plug and after a resume, in a private
Xvfb run.

  bench/restore_state.py [--bin build/bin] [--runs 20]

The running program is `tervane --simulate` (the private HOME and XDG folders of tests/e2e's
Session, a private bus standing in for the system bus); the second profile, which disables one
key, is current and the lighting is in the scan mode. Each re-plug run unplugs the simulated
keyboards, waits until the program noticed, then times from just before the plug-in request to
the moment both the light report and the profile's key filter table are in their traces again
(the traces are polled every 2 ms). Each resume run times the same from just before the fake
logind emits PrepareForSleep(false). Medians over the runs, the first left out as warm-up.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import KEY_CODE_A, Session, Trace, poll  # noqa: E402

SCAN = 9
LIGHT = rf"^set-feature 07f7{SCAN - 1:02x}"


def timed(session, filter_trace, event):
    sent = len(session.trace.matching(LIGHT))
    tables = len(filter_trace.lines())
    start = time.monotonic()
    event()
    if not poll(lambda: len(session.trace.matching(LIGHT)) > sent and
                len(filter_trace.lines()) > tables, 10, interval=0.002):
        raise SystemExit("the state was not sent again within 10 s")
    return (time.monotonic() - start) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join("build", "bin"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    session = Session(tempfile.mkdtemp(prefix="bench-restore-"), os.path.abspath(args.bin),
                      system_bus=True)
    try:
        db = session.disable_key_a_in_profile_two()
        names = [n for (n,) in db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        filter_trace = Trace(session, os.path.join(session.folder, "key-filter-trace.txt"))
        program = session.start("--simulate", env={"TERVANE_KEY_FILTER_TRACE": filter_trace.path})
        program.window()
        session.trace.wait_for(r"^get-feature 070106")
        # The pages are reloaded after the firmware check: until then a profile is refused.
        if not poll(lambda: session.run("--profile", names[1])[0] == 0, 10):
            raise SystemExit(f"tervane --profile {names[1]} failed")
        if session.run("--light-mode", str(SCAN))[0] != 0:
            raise SystemExit("tervane --light-mode failed")
        time.sleep(1)

        def replug():
            session.request("sim-unplug")
            if not poll(lambda: '"connected":false' in session.request("status"), 10):
                raise SystemExit("the unplug was not noticed")
            return timed(session, filter_trace, lambda: session.request("sim-plug"))

        for what, run in (("re-plug", replug),
                          ("resume", lambda: timed(session, filter_trace,
                                                   session.wake_from_sleep))):
            times = []
            for _ in range(args.runs + 1):
                times.append(run())
                time.sleep(0.3)
            times = times[1:]
            print(f"{what}, {len(times)} runs: event to state re-applied median "
                  f"{statistics.median(times):.0f} ms, min {min(times):.0f} ms, "
                  f"max {max(times):.0f} ms")
    finally:
        session.close()


if __name__ == "__main__":
    main()
