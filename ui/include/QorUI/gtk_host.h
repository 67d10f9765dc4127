// The desktop host: GTK 3 windows, native on a Wayland session and X11 elsewhere.
#pragma once

#include <memory>

#include "QorUI/host.h"

// Opens the display; null when there is none (neither a Wayland compositor nor
// an X server). May be called again for a new host after the previous one was
// uninstalled.
std::unique_ptr<Host> CreateGtkHost();
