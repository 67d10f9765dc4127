"""The harness's typing reaches a real text entry: ASCII through xdotool, other
text through the clipboard. The toolkit's demo dialog reports what its entry
(opened by a click on its edit field) holds when Return is pressed."""

import os

from harness import Scenario

EDIT_FIELD = (120, 160)


class Typing(Scenario):

    def typed(self, text):
        demo = self.session.start(program=os.path.join(self.session.bin_dir, "qorui_demo"))
        window = demo.window(title="^QorUI Demo$")
        demo.wait_for_output(r"^ready$")
        window.click(*EDIT_FIELD)
        demo.wait_for_output(r"^notify 1004 2")
        window.key("ctrl+a")
        window.type(text)
        window.key("Return")
        return demo.wait_for_output(r"^entry (.*)$").group(1)

    def test_ascii_text_is_typed(self):
        self.assertEqual(self.typed("Profile 2"), "Profile 2")

    def test_chinese_text_is_pasted_through_the_clipboard(self):
        self.assertEqual(self.typed("配置方案 二"), "配置方案 二")
