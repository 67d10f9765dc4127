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
    ("app/device/hid_device_manager.h", "shell/device_sinks.h", "only shell/ includes shell/"),
    ("app/state/shared_state.h", "device/clock.h", "state/ may include only "),
    ("app/store/profile_store.h", "device/reports.h", "store/ may include only state/"),
    ("app/keys/layout_file.cpp", "xml/xml_document.h", None),
    ("app/keys/layout_file.cpp", "interchange/profile_file.h",
     "keys/ may include only language/, platform/, state/, store/, xml/"),
    ("app/keys/profile_session.cpp", "vkeyboard/key_filter.h", "keys/ may include only "),
    ("app/macros/worker_jobs.h", "update/update_jobs.h",
     "macros/ may include only device/, keys/, language/, platform/, state/, store/, vkeyboard/"),
    ("app/update/update_jobs.cpp", "shell/paths.h", "only shell/ includes shell/"),
    ("app/platform/hidapi_backend.h", "platform/hid_backend.h", None),
    ("app/platform/udev_monitor.cpp", "device/hid_device_manager.h",
     "platform/ may include only state/"),
    ("app/main.cpp", "shell/application.h", None),
    ("app/jobs/worker_jobs.h", "update/update_jobs.h", None),
    ("app/jobs/worker_jobs.h", "pages/keys/key_page.h", "jobs/ may include only "),
    ("app/shell/hid_backend_factory.h", "sim/keyboard_simulator.h", None),
    ("app/device/hid_device_manager.cpp", "sim/keyboard_simulator.h",
     "only shell/ chooses the simulator"),
    ("sim/keyboard_simulator.h", "platform/hid_backend.h", None),
    ("sim/hid_backend_factory.cpp", "keys/keyboard_layout.h",
     "the simulator presents itself through platform/ and device/ alone"),
    ("app/page/keyboard_ctrl_picture.cpp", "QorUI/keyboard_ctrl.h", None),
    ("app/lighting/stream_colours.h", "QorUI/types.h", None),
    # The name of a file gives it no licence: a "picture" or "page" file in a domain folder is
    # judged by its folder.
    ("app/lighting/stream_picture.cpp", "QorUI/keyboard_ctrl.h",
     "only shell/, page/ and pages/ include QorUI beyond its types and texts"),
    ("app/keys/key_page.cpp", "QorUI/list_box.h",
     "only shell/, page/ and pages/ include QorUI beyond its types and texts"),
    ("app/keys/build_panel.h", "page/page.h", "keys/ may include only "),
    ("app/vkeyboard/vhidev.cpp", "QorUI/manager.h",
     "only shell/, page/ and pages/ include QorUI beyond its types and texts"),
    ("app/pages/macros/macro_page.cpp", "interchange/interchange_commands.h", None),
    ("app/pages/macros/macro_page.cpp", "pages/macros/macro_page_ids.h", None),
    ("app/pages/macros/macro_page.cpp", "pages/keys/key_page.h", "pages never include each other"),
    ("app/pages/keys/custom_key_dlg.cpp", "pages/lighting/light_page.h",
     "pages never include each other"),
    ("app/pages/lighting/light_page.cpp", "shell/main_window/page.h",
     "only shell/ includes shell/"),
    ("app/pages/lighting/light_page.h", "page/page.h", None),
    ("app/pages/lighting/light_page.cpp", "jobs/worker.h", "pages/ may include only "),
    ("app/lighting/stream_step.h", "page/page.h",
     "lighting/ may include only device/, keys/, language/, platform/, state/, store/"),
    ("app/page/page_requests.h", "shell/paths.h", "only shell/ includes shell/"),
    ("app/shell/main_window/keyboard_dlg.cpp", "pages/home/home_page.h", None),
    # Libraries outside the runtimes belong to platform/ folders and their own layers.
    ("app/platform/pulse_loopback.cpp", "pulse/pulseaudio.h", None),
    ("app/update/archive_checksum.cpp", "glib.h", "only platform/ folders include system libraries"),
    ("app/store/sqlite_db.cpp", "sqlite3.h", None),
    ("app/lighting/music_spectrum.cpp", "sqlite3.h",
     "only platform/ folders include system libraries"),
    ("app/update/zip_extractor.cpp", "unistd.h", None),
    ("ui/framework/canvas.cpp", "cairo.h", None),
    ("ui/framework/host.cpp", "gtk/gtk.h", "only platform/ folders include system libraries"),
    ("ui/platform/gtk/gtk_host.cpp", "gtk/gtk.h", None),
    # ui/ knows nothing of the program, and its framework nothing of its controls or hosts.
    ("ui/controls/list_box.cpp", "state/shared_state.h", "ui/ includes nothing of the program"),
    ("ui/framework/paint_manager.cpp", "QorUI/list_box.h",
     "the framework includes no control headers"),
    ("ui/framework/paint_manager.cpp", "platform/gtk/gtk_host.h",
     "the framework includes neither controls nor hosts"),
    ("ui/include/QorUI/panel.h", "QorUI/combo_box.h", "the framework includes no control headers"),
    ("ui/include/QorUI/controls.h", "QorUI/combo_box.h", None),
    ("ui/platform/gtk/gtk_window.cpp", "platform/gtk/gtk_host.h", None),
    ("ui/controls/list_box.cpp", "QorUI/panel.h", None),
]

ANGLED = ("glib.h", "sqlite3.h", "cairo.h", "gtk/gtk.h", "pulse/pulseaudio.h", "unistd.h")


class IncludeChecker(unittest.TestCase):
    def test_each_include_is_judged_by_its_layer(self):
        for file, header, reason in CASES:
            with self.subTest(file=file, header=header), tempfile.TemporaryDirectory() as root:
                path = Path(root) / file
                path.parent.mkdir(parents=True)
                include = f"<{header}>" if header in ANGLED else f'"{header}"'
                path.write_text(f"// one include\n#include <vector>\n#include {include}\n")
                (Path(root) / "sim").mkdir(exist_ok=True)
                (Path(root) / "ui").mkdir(exist_ok=True)
                found = check_includes.violations(root)
                if reason is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(f"{file}:3: includes {header}: {reason}"),
                                    found[0])

    def test_the_exit_status_tells_a_wrong_include(self):
        with tempfile.TemporaryDirectory() as root:
            for d in ("app/update", "sim", "ui"):
                (Path(root) / d).mkdir(parents=True)
            self.assertEqual(check_includes.main(["check", root]), 0)
            (Path(root) / "app/update/a.cpp").write_text('#include "shell/paths.h"\n')
            self.assertEqual(check_includes.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
