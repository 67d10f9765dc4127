/*
 * Reads X window properties with a bounded size and turns them into windows, app ids, titles and
 * icons. ReadRaw is the one place that calls XGetWindowProperty, and X11Data owns the buffer it
 * returns. ReadLongs, ReadTitle and ReadLegacyName then check the type and format of what came
 * back. Titles come from _NET_WM_NAME, or else from WM_NAME converted through Xlib, and both pass
 * through g_utf8_make_valid. The atoms used here are interned once by X11Atoms::Intern and passed
 * in by the caller.
 */
#include "platform/x11_window_props.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/x11_handles.h"

namespace {

// A side longer than this is taken for garbage, not an icon.
constexpr unsigned long kMaxIconSide = 1024;
// Longs of text read: 16 KiB of a title is more than any window shows.
constexpr long kMaxTextLongs = 4096;

// `items` counts items of `format` bits, not bytes; `data` is freed with XFree.
struct RawProperty {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  X11Data<unsigned char> data;
};

// Reads from offset 0 without deleting, up to `max_longs` 32-bit units. Anything past that is
// dropped, because bytes_after is not looked at.
std::optional<RawProperty> ReadRaw(Display* display, Window window, Atom property, Atom type,
                                   long max_longs) {
  RawProperty raw;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  // Not Success when the window is gone: the error went to the error watch.
  if (XGetWindowProperty(display, window, property, 0, max_longs, False, type, &raw.type,
                         &raw.format, &raw.items, &bytes_after, &data) != Success) {
    return std::nullopt;
  }
  raw.data.reset(data);
  // A type of None means the window has no such property.
  if (raw.type == None || !raw.data) return std::nullopt;
  return raw;
}

// Invalid sequences are replaced rather than rejected. `length` bounds the read, so the text needs
// no terminator.
std::string ValidUtf8(const char* text, std::size_t length) {
  gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
  std::string result(valid);
  g_free(valid);
  return result;
}

std::string ReadClass(Display* display, Window window) {
  XClassHint hint{};
  // Both strings of the hint are taken into owners so both are freed, though only the class is
  // returned.
  if (!XGetClassHint(display, window, &hint)) return {};
  const X11Data<char> name(hint.res_name);
  const X11Data<char> app_class(hint.res_class);
  return app_class ? std::string(app_class.get()) : std::string();
}

std::string ReadLegacyName(Display* display, Window window) {
  std::optional<RawProperty> raw =
      ReadRaw(display, window, XA_WM_NAME, AnyPropertyType, kMaxTextLongs);
  // The text may be STRING, COMPOUND_TEXT or another 8-bit encoding. Xlib converts it, and a
  // positive result (characters it could not convert) is still accepted.
  if (!raw || raw->format != 8) return {};
  XTextProperty text{raw->data.get(), raw->type, raw->format, raw->items};
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &text, &list, &count) < Success || !list) return {};
  std::string name = count > 0 && list[0] ? ValidUtf8(list[0], std::strlen(list[0])) : "";
  XFreeStringList(list);
  return name;
}

}  // namespace

// All eight atoms are fetched in one round trip. The names must stay in the order of the X11Atoms
// fields, because they are returned by position.
X11Atoms X11Atoms::Intern(Display* display) {
  char* names[] = {const_cast<char*>("_NET_ACTIVE_WINDOW"),
                   const_cast<char*>("_NET_CLIENT_LIST"),
                   const_cast<char*>("_NET_CLIENT_LIST_STACKING"),
                   const_cast<char*>("_NET_WM_NAME"),
                   const_cast<char*>("UTF8_STRING"),
                   const_cast<char*>("_NET_WM_ICON"),
                   const_cast<char*>("_NET_WM_PID"),
                   const_cast<char*>("WM_CLIENT_LEADER")};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display, names, static_cast<int>(std::size(names)), False, atoms);
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7]};
}

std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type,
                                     long max_items) {
  std::optional<RawProperty> raw = ReadRaw(display, window, property, type, max_items);
  // With format 32 each item is one 32-bit unit, so `max_items` serves directly as the length in
  // longs.
  if (!raw || raw->type != type || raw->format != 32) return {};
  const auto* items = reinterpret_cast<const unsigned long*>(raw->data.get());
  return {items, items + raw->items};
}

std::optional<Window> ReadWindow(Display* display, Window window, Atom property) {
  const std::vector<unsigned long> items = ReadLongs(display, window, property, XA_WINDOW, 1);
  if (items.empty()) return std::nullopt;
  return static_cast<Window>(items.front());
}

std::string ReadAppId(Display* display, Window window, const X11Atoms& atoms) {
  std::string app_id = ReadClass(display, window);
  if (!app_id.empty()) return app_id;
  const std::optional<Window> leader = ReadWindow(display, window, atoms.client_leader);
  // A leader that is None or the window itself is not read, so the same WM_CLASS is never read
  // twice.
  if (!leader || *leader == None || *leader == window) return {};
  return ReadClass(display, *leader);
}

std::string ReadTitle(Display* display, Window window, const X11Atoms& atoms) {
  if (std::optional<RawProperty> raw =
          ReadRaw(display, window, atoms.wm_name, atoms.utf8_string, kMaxTextLongs);
      raw && raw->type == atoms.utf8_string && raw->format == 8 && raw->items > 0) {
    return ValidUtf8(reinterpret_cast<const char*>(raw->data.get()), raw->items);
  }
  return ReadLegacyName(display, window);
}

X11Icon PickIcon(std::span<const unsigned long> data, int size) {
  // `best` equal to data.size() means no entry has been taken yet.
  std::size_t best = data.size();
  unsigned long best_width = 0;
  unsigned long best_height = 0;
  // Distance is the sum of the differences in width and height. For example, with a size of 32,
  // both 16x16 and 48x48 are 32 away, and 48x48 wins the tie because it is larger.
  const auto distance = [size](unsigned long w, unsigned long h) {
    return std::labs(static_cast<long>(w) - size) + std::labs(static_cast<long>(h) - size);
  };
  // `at` never passes data.size(), since each step is checked to fit first, so the subtraction
  // cannot wrap.
  for (std::size_t at = 0; data.size() - at >= 2;) {
    const unsigned long width = data[at];
    const unsigned long height = data[at + 1];
    // Both sides are at most 1024, so width * height cannot overflow before the compare.
    if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide ||
        width * height > data.size() - at - 2) {
      break;
    }
    if (best == data.size() || distance(width, height) < distance(best_width, best_height) ||
        (distance(width, height) == distance(best_width, best_height) &&
         width * height > best_width * best_height)) {
      best = at;
      best_width = width;
      best_height = height;
    }
    at += 2 + width * height;
  }
  X11Icon icon;
  if (best == data.size()) return icon;
  icon.width = static_cast<int>(best_width);
  icon.height = static_cast<int>(best_height);
  const auto pixels = data.subspan(best + 2, best_width * best_height);
  icon.argb.reserve(pixels.size());
  // Each pixel came in a long, 64 bits on amd64, of which only the low 32 count.
  for (unsigned long pixel : pixels) icon.argb.push_back(static_cast<std::uint32_t>(pixel));
  return icon;
}
