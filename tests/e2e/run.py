"""Runs one scenario as one CTest entry: run.py <group> <scenario> [<output folder>].

The scenario is the method test_<scenario> of a Scenario class in <group>.py, in this folder
unless <group> is the path of a group file elsewhere (tests/wayland/window.py).
Its folder (screenshots, HID trace, stdout/stderr, HOME) is
<output folder>/<group>.<scenario>; it is removed when the scenario passes and
kept when it fails (TERVANE_E2E_KEEP=1 keeps it always). Exit codes: 0 passed,
1 failed, 77 skipped (a tool is missing).
"""

import importlib
import os
import shutil
import sys
import unittest

SKIPPED = 77


def find_test(module, method):
    for value in vars(module).values():
        if isinstance(value, type) and issubclass(value, unittest.TestCase) and \
                hasattr(value, method):
            return value(method)
    raise SystemExit(f"{module.__name__}.py has no scenario {method}")


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    group, scenario = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    if group.endswith(".py"):
        sys.path.insert(0, here)
        here, group = os.path.split(os.path.abspath(group[:-3]))
    output = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.getcwd(), "e2e")
    folder = os.path.join(output, f"{group}.{scenario}")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    os.environ["TERVANE_E2E_FOLDER"] = folder

    sys.path.insert(0, here)
    test = find_test(importlib.import_module(group), "test_" + scenario)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(test)
    if result.skipped and result.wasSuccessful():
        print("skipped: " + result.skipped[0][1])
        shutil.rmtree(folder, ignore_errors=True)
        return SKIPPED
    if result.wasSuccessful() and not os.environ.get("TERVANE_E2E_KEEP"):
        shutil.rmtree(folder, ignore_errors=True)
        return 0
    print(f"scenario folder kept: {folder}")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
