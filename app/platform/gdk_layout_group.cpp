// The layout group from XKB's core keyboard state on an X display.
#include "platform/gdk_layout_group.h"

#include <X11/XKBlib.h>
#include <gdk/gdkx.h>

int CurrentLayoutGroup(GdkDisplay* display) {
  if (!display || !GDK_IS_X11_DISPLAY(display)) return 0;
  XkbStateRec state{};
  if (XkbGetState(GDK_DISPLAY_XDISPLAY(display), XkbUseCoreKbd, &state) != Success) return 0;
  return state.group;
}
