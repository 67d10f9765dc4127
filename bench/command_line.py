#!/usr/bin/env python3
"""How long `tervane --profile NAME` takes against a running instance, in a private Xvfb run.

  bench/command_line.py [--bin build/bin] [--runs 40]

The running program is `tervane --simulate` (connected, with the private HOME and XDG folders
of tests/e2e's Session); profile 2 has one key disabled, so each switch changes the key
filter's table. Each run is timed from just before exec to the exit of the command, which
answers only once the profile is stored and its table is in the key filter; the table is then
checked in the filter's trace (outside the timing). Switches alternate between profiles 1
and 2; the first two runs are left out as warm-up.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import KEY_CODE_A, Session, Trace  # noqa: E402



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join("build", "bin"))
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    session = Session(tempfile.mkdtemp(prefix="bench-command-line-"), os.path.abspath(args.bin))
    try:
        db = session.disable_key_a_in_profile_two()
        names = [n for (n,) in db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        filter_trace = Trace(session, os.path.join(session.folder, "key-filter-trace.txt"))
        program = session.start("--simulate", env={"TERVANE_KEY_FILTER_TRACE": filter_trace.path})
        program.window()
        session.trace.wait_for(r"^get-feature 070106")
        time.sleep(1)
        op = "table" if os.access("/dev/uinput", os.W_OK) else "table-off"
        times = []
        for run in range(args.runs + 2):
            target = 1 if run % 2 == 0 else 0
            before = len(filter_trace.lines())
            start = time.monotonic()
            done = subprocess.run([session.tervane(), "--profile", names[target]], env=session.env,
                                  capture_output=True, timeout=10)
            elapsed = time.monotonic() - start
            if done.returncode != 0:
                raise SystemExit(f"--profile failed: {done.stderr.decode()}")
            lines = filter_trace.lines()
            wanted = f"{KEY_CODE_A:02x}" if target == 1 else ""
            if len(lines) <= before or lines[-1].op != op or lines[-1].hex != wanted:
                raise SystemExit(f"run {run}: the table was not in the key filter on return")
            if run >= 2:
                times.append(elapsed * 1000)
        print(f"tervane --profile, {len(times)} runs: median {statistics.median(times):.1f} ms, "
              f"min {min(times):.1f} ms, max {max(times):.1f} ms")
    finally:
        session.close()


if __name__ == "__main__":
    main()
