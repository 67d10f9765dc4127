"""The profile list as a user scrolls it in the real window: a profile added at the end of a
long list is scrolled into view, one notch of the wheel scrolls one row, and the highlight
stays on the row under the pointer."""

from harness import Scenario, poll

ADD = (125, 75)                       # the profile list's add button
LIST = (80, 100, 320, 719)            # the profile list, 32-pixel rows
ROW_HEIGHT = 32
FIRMWARE_REPLY = r"^get-feature 070106"
PROFILES = 23                         # 736 pixels of rows in a list of 619
END_OFFSET = PROFILES * ROW_HEIGHT - (LIST[3] - LIST[1])   # scrolled to the last row


HIGHLIGHT = (0x28, 0x50, 0x55)        # the hover and selection fill of QorUI's lists


def row_top(y, offset):
    """The window y where the row under `y` starts, with the rows scrolled by `offset`."""
    return y - (y - LIST[1] + offset) % ROW_HEIGHT


def highlighted(shot, top):
    """Whether the row band from `top` is filled with the list's highlight, sampled right of
    the names, where no text is drawn."""
    band = shot.crop(250, top + 6, 300, top + ROW_HEIGHT - 6)
    return all(band.pixel(x, y) == HIGHLIGHT for x in range(band.width)
               for y in range(band.height))


class ProfileList(Scenario):

    def test_an_added_profile_is_shown_and_a_notch_scrolls_one_row_under_the_pointer(self):
        program, window = self.start_simulated()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        db = self.session.database()
        count = lambda: db.query("SELECT COUNT(*) FROM t_profile_data")[0][0]
        # The window drops clicks while the keyboard is written to: added until there are enough.
        while count() < PROFILES:
            window.click(*ADD)
            poll(lambda: count() >= PROFILES, 0.3)
        self.assertEqual(count(), PROFILES)

        # The list's last row, the new profile, is selected and shown at the list's bottom.
        last_top = LIST[3] - ROW_HEIGHT
        window.move_to(200, LIST[1] + 300)
        window.wait_for_pixels(lambda s: highlighted(s, last_top),
                               "the added profile selected at the bottom of the list",
                               name="added")

        # The pointer on a row near the top: that row is highlighted.
        pointer = (200, LIST[1] + 16)
        window.move_to(*pointer)
        hover_top = row_top(pointer[1], END_OFFSET)
        # A row's scrolling keeps the pointer's place within its row.
        self.assertEqual(row_top(pointer[1], END_OFFSET - ROW_HEIGHT), hover_top)
        before = window.wait_for_pixels(lambda s: highlighted(s, hover_top),
                                        "the row under the pointer highlighted", name="before")
        window.click(*pointer, button=4)      # one notch up
        after = window.wait_for_pixels(
            lambda s: s.crop(82, 212, 300, 592).difference(before.crop(82, 180, 300, 560)) < 0.001,
            "the rows one row lower after one notch", name="after")
        self.assertTrue(highlighted(after, hover_top),
                        "the highlight stays on the row under the pointer")
        self.assertFalse(highlighted(after, hover_top + ROW_HEIGHT),
                         "the row that was under the pointer is no longer highlighted")
        self.assertTrue(program.running())
