// The keyboard layout (XKB group) the user switched to, for lookups in GDK's keymap.
#pragma once

#include <gdk/gdk.h>

// The group read from the X server's keyboard state; 0 (the first layout) on Wayland, whose
// compositors tell a client the layout only while it has the keyboard, and where it cannot be
// read.
int CurrentLayoutGroup(GdkDisplay* display);
