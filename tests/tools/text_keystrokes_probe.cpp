// Types a text as the type-a-text key action does, through the virtual keyboard's report and
// event path, but prints the evdev key events instead of writing them to /dev/uinput: one
// "key <code> <1|0>" line each, then "typed". A test plays them into the desktop (XTEST on an
// X server, a virtual keyboard on sway) where no uinput device can be made. Prints "paste" when
// the layout lacks a character and the action would paste the text instead.
//   text_keystrokes_probe TEXT
#include <gtk/gtk.h>
#include <linux/input-event-codes.h>

#include <cstdio>
#include <memory>

#include "device/clock.h"
#include "platform/input_event_sink.h"
#include "platform/keymap_lookup.h"
#include "vkeyboard/action_player.h"
#include "vkeyboard/text_keystrokes.h"
#include "vkeyboard/uinput_hid_device.h"
#include "vkeyboard/vhidev.h"

namespace {

class PrintingSink final : public InputEventSink {
 public:
  bool Emit(std::span<const InputEvent> events) override {
    for (const InputEvent& e : events)
      if (e.type == EV_KEY) std::printf("key %u %d\n", e.code, e.value);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "text_keystrokes_probe: no display\n");
    return 1;
  }
  // On Wayland the seat's keymap arrives a round trip after the keyboard is taken.
  for (int i = 0; i < 2; ++i) {
    gdk_display_sync(gdk_display_get_default());
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  const std::unique_ptr<KeymapLookup> keymap = MakeGdkKeymapLookup();
  Clock& clock = SteadyClock::Get();
  const auto plan = PlanTextKeystrokes(argv[1], *keymap, clock.Now());
  if (!plan) {
    std::printf("paste\n");
    return 0;
  }
  VHidev vhidev([] { return std::make_unique<UinputHidDevice>(std::make_unique<PrintingSink>()); });
  if (!vhidev.Open()) return 1;
  ActionPlayer(vhidev, clock).Play(*plan);
  std::printf("typed\n");
  return 0;
}
