"""The close button and the tray as a user meets them: the first close asks what the close
button does; where the desktop shows a tray icon the window hides to it, and comes back when
the tray goes; where it shows none (no session bus, as on CI machines) the question offers to
minimise the window instead, so the window never goes where nothing brings it back; the
question can be cancelled."""

from harness import Scenario, poll

CLOSE_BUTTON = (1245, 35)            # the close button at (W - 50, 20, W - 20, 50)
DIALOG = "^Close button behaviour$"  # the close dialog, titled in the user's language
DIALOG_WIDTH = 360
TRAY_DIALOG_HEIGHT = 200             # 248 where the desktop shows no tray icon, with its note
NO_TRAY_DIALOG_HEIGHT = 248
FIRMWARE_REPLY = r"^get-feature 070106"


def apply_button(height):
    return DIALOG_WIDTH - 70, height - 35


def cancel_button(height):
    return DIALOG_WIDTH - 180, height - 35


def question_band(height):
    """The dialog's heading and choices, inside its rounded frame."""
    return 20, 8, DIALOG_WIDTH - 20, height - 60


class CloseScenario(Scenario):

    def open_question(self, program, window, rendered_state, height):
        """Clicks the close button until the question opens; checks that it is the one
        rendered as `rendered_state` (with or without the tray) and returns it."""
        window.click_until(*CLOSE_BUTTON, lambda: program.visible_windows(DIALOG),
                           "the close question")
        dialog = program.window(title=DIALOG)
        picture = self.session.rendered(rendered_state)
        left, top = (1280 - DIALOG_WIDTH) // 2, (720 - height) // 2
        expected = picture.crop(left, top, left + DIALOG_WIDTH, top + height)
        band = question_band(height)
        dialog.wait_for_pixels(
            lambda s: s.crop(*band).difference(expected.crop(*band)) < 0.01,
            f"the close question as {rendered_state} shows it", name=rendered_state)
        return dialog

    def stays_mapped(self, window, seconds=1.0):
        """The window is mapped, and still is `seconds` later."""
        self.assertTrue(window.mapped())
        self.assertIsNone(poll(lambda: not window.mapped(), seconds), "the window was unmapped")


class WithoutATrayIcon(CloseScenario):

    def test_the_close_question_can_be_cancelled_and_minimises_rather_than_hides(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)

        dialog = self.open_question(program, window, "close-dialog-no-tray-en",
                                    NO_TRAY_DIALOG_HEIGHT)
        dialog.click(*cancel_button(NO_TRAY_DIALOG_HEIGHT))
        dialog.wait_mapped(False)
        self.assertTrue(window.mapped())
        self.assertTrue(program.running(), "a cancelled close quits nothing")
        self.assertIsNone(self.session.settings().get("exit_mode"))

        dialog = self.open_question(program, window, "close-dialog-no-tray-en",
                                    NO_TRAY_DIALOG_HEIGHT)
        dialog.click(*apply_button(NO_TRAY_DIALOG_HEIGHT))   # the first choice is checked
        dialog.wait_mapped(False)
        self.assertEqual(self.session.settings().get("exit_mode"), "1")
        # Without a window manager a minimised window stays on the screen; it is never
        # hidden, since no tray icon could bring it back.
        self.stays_mapped(window)
        self.assertTrue(program.running())

        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())


class WithATrayHost(CloseScenario):
    session_bus = True

    def test_the_first_close_hides_to_the_tray_and_the_window_comes_back_when_the_tray_goes(self):
        self.session.tray_host(True)
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        self.session.wait_tray_host_read()

        dialog = self.open_question(program, window, "close-dialog-en", TRAY_DIALOG_HEIGHT)
        dialog.click(*apply_button(TRAY_DIALOG_HEIGHT))      # the first choice, hide, is checked
        window.wait_mapped(False)
        self.assertTrue(program.running())
        self.assertEqual(self.session.settings().get("exit_mode"), "1")

        second = self.session.start()
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        window.wait_mapped(True)

        window.click(*CLOSE_BUTTON)          # chosen once: hides without asking
        window.wait_mapped(False)
        self.assertEqual(program.visible_windows(DIALOG), [])

        self.session.tray_host(False)        # the panel that showed the icon ends
        window.wait_mapped(True)
        self.assertTrue(program.running())

        code, _, err = self.session.run("--quit")
        self.assertEqual(code, 0, err)
        self.assertEqual(program.wait_exit(), 0, program.stderr())
