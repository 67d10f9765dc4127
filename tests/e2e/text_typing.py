"""The type-a-text key action on an X server with a German layout: the keys it plans on the
layout (through GDK's keymap, as the program does) type the text into a real text entry, and a
text the layout cannot type is left to the clipboard. Without /dev/uinput here, the keys the
virtual keyboard would carry (printed by text_keystrokes_probe) are played through XTEST."""

import os
import subprocess

from harness import Scenario, missing_tools

EDIT_FIELD = (120, 160)


class TextTyping(Scenario):

    def setUp(self):
        super().setUp()
        if missing_tools(["setxkbmap"]):
            self.skipTest("not installed: setxkbmap")
        subprocess.run(["setxkbmap", "de"], env=self.session.env, check=True)

    def probe(self, text):
        """The probe's lines for `text`: "key <code> <1|0>" ..., "typed"; or "paste"."""
        result = subprocess.run([os.path.join(self.session.bin_dir, "text_keystrokes_probe"),
                                 text], env=self.session.env, capture_output=True, text=True,
                                timeout=30, check=True)
        return result.stdout.split()

    def test_text_is_typed_on_a_german_layout(self):
        demo = self.session.start(program=os.path.join(self.session.bin_dir, "qorui_demo"))
        window = demo.window(title="^QorUI Demo$")
        demo.wait_for_output(r"^ready$")
        window.click(*EDIT_FIELD)
        demo.wait_for_output(r"^notify 1004 2")
        window.key("ctrl+a")
        words = self.probe("ÄöüZ@")
        self.assertEqual(words[-1], "typed")
        events = [words[i:i + 3] for i in range(0, len(words) - 1, 3)]
        # XTEST keycodes are the kernel's key codes moved up by 8, as the X server reads uinput.
        self.session.xdotool(*[arg for _, code, value in events
                               for arg in ("keydown" if value == "1" else "keyup",
                                           str(int(code) + 8))])
        window.key("Return")
        self.assertEqual(demo.wait_for_output(r"^entry (.*)$").group(1), "ÄöüZ@")

    def test_text_the_layout_cannot_type_is_left_to_the_clipboard(self):
        self.assertEqual(self.probe("Grüße ✓"), ["paste"])
