// The properties of X windows that the focus watcher and the window list read.
// Every read is bounded; a property that is missing, of another type or
// malformed, or a window that is gone, reads as absent.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct X11Atoms {
  Atom active_window;
  Atom client_list;
  Atom client_list_stacking;
  Atom wm_name;  // _NET_WM_NAME
  Atom utf8_string;
  Atom wm_icon;
  Atom wm_pid;
  Atom client_leader;

  static X11Atoms Intern(Display* display);
};

// At most `max_items` items of a 32-bit property of `type`, each in a long as
// Xlib hands them.
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type,
                                     long max_items);
std::optional<Window> ReadWindow(Display* display, Window window, Atom property);

// The class of the window's WM_CLASS, or of its client leader's when the
// window has none; empty when neither has one.
std::string ReadAppId(Display* display, Window window, const X11Atoms& atoms);
// _NET_WM_NAME, else WM_NAME, as valid UTF-8; empty when the window has neither.
std::string ReadTitle(Display* display, Window window, const X11Atoms& atoms);

struct X11Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// The icon nearest `size` pixels square from the data of _NET_WM_ICON (width,
// height, then width * height ARGB pixels, again and again); the larger one
// on a tie. Reading stops at the first entry that is malformed or runs past
// the data.
X11Icon PickIcon(std::span<const unsigned long> data, int size);
