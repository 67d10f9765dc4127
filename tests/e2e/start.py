"""Start, second start and quit of the program, as a user runs them."""

import os
import re
import socket
import threading

from harness import SCREEN_SIZE, Scenario, poll

# Window coordinates of the main window's layout for its 1280 x 720 client area.
WIDTH, HEIGHT = 1280, 720
HOME_TAB = (40, 100)             # tab strip item 0, the first 80 x 80 item from y = 60
STATUS_TEXT = (460, 280, 832, 318)
DEVICE_LIST = (460, 318, 832, 580)
DEVICE_ROW_HEIGHT = 50
TAB_STRIP = (1, 60, 79, 710)
CAPTION_BAND = (1, 1, 1279, 50)
# A firmware version read: the request (feature report id 7, command 0xFD),
# then the reply carrying the simulator's version 1.06.
FIRMWARE_REQUEST = r"^set-feature 07fd"
FIRMWARE_REPLY = r"^get-feature 070106"
# What a process maps once it has made an HTTP(S) request with libcurl.
HTTP_LIBRARIES = re.compile(r"/lib(curl|ssl|crypto|gnutls)[^/]*\.so")


class RecordingProxy:
    """A proxy on 127.0.0.1 that notes the first line of every request and answers none, so
    each request fails at once, as at the closed port the harness gives the program."""

    def __init__(self):
        self.requests = []
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.url = "http://127.0.0.1:%d" % self._listener.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            with connection:
                connection.settimeout(5)
                try:
                    self.requests.append(connection.recv(4096).split(b"\r\n")[0].decode())
                except OSError:
                    pass

    def close(self):
        self._listener.close()


class Start(Scenario):

    def test_window_maps_showing_both_models_with_k201_connected(self):
        program, window = self.start_simulated()
        x, y, width, height = window.geometry()
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertEqual((x, y), ((SCREEN_SIZE[0] - WIDTH) // 2, (SCREEN_SIZE[1] - HEIGHT) // 2),
                         "the window is centred on the screen")

        request = self.session.trace.wait_for(FIRMWARE_REQUEST)
        reply = self.session.trace.wait_for(FIRMWARE_REPLY)
        self.assertLess(request.ms, reply.ms)

        k201 = self.session.database("Tervane K201")
        self.assertIn("t_profile_data", k201.tables())
        self.assertFalse(self.session.database("Tervane K101").exists(),
                         "only the connected model's database is opened")

        # Connected, the window opens on a device page; the home tab shows the list.
        expected = self.session.rendered("home-connected-en")
        region = STATUS_TEXT[:2] + DEVICE_LIST[2:]
        shot = window.click_until(*HOME_TAB, lambda: window.showing(
            lambda s: s.crop(*region).difference(expected.crop(*region)) < 0.005, "home"),
            "the connected home page's status text and model list")
        not_connected = self.session.rendered("home-not-connected-en")
        self.assertGreater(shot.crop(*STATUS_TEXT).difference(not_connected.crop(*STATUS_TEXT)),
                           0.01, "the status text says connected")
        left, top, right, _ = DEVICE_LIST
        rows = [shot.crop(left, top + i * DEVICE_ROW_HEIGHT, right,
                          top + (i + 1) * DEVICE_ROW_HEIGHT) for i in range(3)]
        self.assertGreater(rows[0].bright_pixels(), 40, "a first model name is drawn")
        self.assertGreater(rows[1].bright_pixels(), 40, "a second model name is drawn")
        self.assertGreater(rows[0].difference(rows[1]), 0.01, "the two rows name two models")
        self.assertEqual(rows[2].bright_pixels(), 0, "no third row")
        self.assertTrue(program.running())

    def test_update_checks_run_outside_the_program(self):
        proxy = RecordingProxy()
        self.addCleanup(proxy.close)
        program = self.session.start("--simulate",
                                     env={"http_proxy": proxy.url, "https_proxy": proxy.url})
        program.window()
        # The program's check comes first; the firmware's follows the firmware read, once
        # connected.
        self.session.trace.wait_for(FIRMWARE_REPLY)
        if not poll(lambda: len(proxy.requests) >= 2, 10):
            self.session.fail_wait(f"both update checks at the proxy (seen: {proxy.requests})",
                                   10)
        with open(f"/proc/{program.pid}/maps") as maps:
            mapped = sorted({line.split()[-1] for line in maps if HTTP_LIBRARIES.search(line)})
        self.assertEqual(mapped, [], "the program mapped an HTTP or TLS library")
        self.assertTrue(program.running())

    def test_second_start_brings_the_window_forward_and_exits_0(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        cover = self.session.start("-geometry", "900x500+190+150", "another window",
                                   program="xmessage")
        cover_window = self.session.window("^xmessage$")
        self.assertTrue(cover.running())
        stacking = self.session.stacking()
        self.assertLess(stacking.index(window.id), stacking.index(cover_window.id))

        second = self.session.start()
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        self.assertTrue(program.running(), "the first instance keeps running")
        stacking = self.session.stacking()
        self.assertGreater(stacking.index(window.id), stacking.index(cover_window.id),
                           "the main window is raised above the other window")
        screen = self.session.screenshot("screen-after-second-start")
        own = window.screenshot("window-after-second-start")
        x, y, _, _ = window.geometry()
        covered = (190 - x, 150 - y, 190 - x + 900, 150 - y + 500)
        self.assertLess(screen.crop(190, 150, 1090, 650).difference(own.crop(*covered)), 0.005,
                        "the screen shows the main window where the other window was")



class ChineseStart(Scenario):
    language = "zh"

    def test_first_start_in_a_chinese_locale_shows_chinese_captions(self):
        _, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        self.assertEqual(self.session.settings().get("LCID"), "2052")
        chinese = self.session.rendered("key-page-zh")
        english = self.session.rendered("key-page-en")
        shot = window.wait_for_pixels(
            lambda s: s.crop(*TAB_STRIP).difference(chinese.crop(*TAB_STRIP)) < 0.005,
            "the tab captions in Chinese", name="key-page")
        self.assertLess(shot.crop(*CAPTION_BAND).difference(chinese.crop(*CAPTION_BAND)), 0.005,
                        "the page title in Chinese")
        self.assertGreater(shot.crop(*TAB_STRIP).difference(english.crop(*TAB_STRIP)), 0.01)


class OnADesktop(Scenario):
    """With a D-Bus session bus, as on a desktop, where the program prints no warnings
    (without one, as on CI machines, the tray library warns that it has no bus)."""

    session_bus = True

    def test_quit_ends_the_running_program_with_exit_code_0(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        self.assertFalse(window.mapped())
        self.assertFalse(os.path.exists(os.path.join(self.session.runtime, "Tervane.sock")),
                         "the socket is gone")
        self.assertEqual(program.warnings(), [])
