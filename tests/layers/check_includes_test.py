#!/usr/bin/env python3
"""The include checker itself: a small tree of files, each with one include, and what
the checker says of each."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import check_includes  # noqa: E402

# (file, the header it includes, the reason printed, or None when the include is fine)
CASES = [
    ("app/device/device_connection.cpp", "state/shared_state.h", None),
    ("app/device/store_key_source.h", "keys/keyboard_layout.h", None),
    ("app/device/hid_device_manager.h", "shell/device_sinks.h",
     "device/ may include only keys/, state/, store/"),
    ("app/state/shared_state.h", "device/clock.h", "state/ may include only "),
    ("app/store/profile_store.h", "device/reports.h", "store/ may include only state/"),
    ("app/keys/layout_file.cpp", "interchange/xml_document.h", None),
    ("app/keys/layout_file.cpp", "interchange/profile_file.h",
     "keys/ may include only language/, platform/, state/, store/"),
    ("app/macros/worker_jobs.h", "update/update_jobs.h",
     "macros/ may include only device/, keys/, language/, platform/, state/, store/, vkeyboard/"),
    ("app/update/update_jobs.cpp", "shell/paths.h", "update/ may include only language/, platform/, state/"),
    ("app/platform/hidapi_backend.h", "device/hid_backend.h", None),
    ("app/platform/udev_monitor.cpp", "device/hid_device_manager.h",
     "platform/ may include only state/"),
    ("app/main.cpp", "shell/application.h", None),
    ("app/jobs/worker_jobs.h", "update/update_jobs.h", None),
    ("app/shell/hid_backend_factory.h", "sim/keyboard_simulator.h", None),
    ("app/device/hid_device_manager.cpp", "sim/keyboard_simulator.h",
     "only shell/ chooses the simulator"),
    ("sim/keyboard_simulator.h", "device/hid_backend.h", None),
    ("sim/hid_backend_factory.cpp", "platform/hidapi_backend.h",
     "the simulator presents itself through device/ alone"),
    ("app/page/keyboard_ctrl_picture.cpp", "QorUI/keyboard_ctrl.h", None),
    ("app/lighting/stream_colours.h", "QorUI/types.h", None),
    ("app/lighting/stream_step.cpp", "QorUI/keyboard_ctrl.h",
     "only shell/, pages and pictures include QorUI control headers"),
    ("app/pages/macros/macro_page.cpp", "interchange/interchange_commands.h", None),
    ("app/pages/macros/macro_page.cpp", "macros/macro_page.h", None),
    ("app/pages/macros/macro_page.cpp", "keys/key_page.h", "pages never include each other"),
    ("app/pages/keys/custom_key_dlg.cpp", "keys/key_page.h", "pages never include each other"),
    ("app/pages/lighting/light_page.cpp", "shell/main_window/page.h",
     "pages reach the window only through their interfaces"),
    ("app/pages/lighting/light_page.h", "page/page.h", None),
    ("app/lighting/stream_step.h", "page/page.h",
     "lighting/ may include only device/, keys/, language/, platform/, state/, store/"),
    ("app/page/page_requests.h", "shell/paths.h", "page/ may include only language/, state/"),
    ("app/shell/main_window/keyboard_dlg.cpp", "shell/home_page.h", None),
    ("app/shell/main_window/keyboard_dlg.cpp", "keys/key_page.h", None),
    ("app/pages/home/home_page.cpp", "shell/settings_page.h", "pages never include each other"),
]


class IncludeChecker(unittest.TestCase):
    def test_each_include_is_judged_by_its_layer(self):
        for file, header, reason in CASES:
            with self.subTest(file=file, header=header), tempfile.TemporaryDirectory() as root:
                path = Path(root) / file
                path.parent.mkdir(parents=True)
                path.write_text(f'// one include\n#include <vector>\n#include "{header}"\n')
                (Path(root) / "sim").mkdir(exist_ok=True)
                found = check_includes.violations(root)
                if reason is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(f"{file}:3: includes {header}: {reason}"),
                                    found[0])

    def test_the_exit_status_tells_a_wrong_include(self):
        with tempfile.TemporaryDirectory() as root:
            for d in ("app/update", "sim"):
                (Path(root) / d).mkdir(parents=True)
            self.assertEqual(check_includes.main(["check", root]), 0)
            (Path(root) / "app/update/a.cpp").write_text('#include "shell/paths.h"\n')
            self.assertEqual(check_includes.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
