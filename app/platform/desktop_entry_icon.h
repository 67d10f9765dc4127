// The icon of an application named by its desktop entry ("<app id>.desktop"),
// for desktops whose window lists carry no icons of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DesktopEntryIcon {
  int width = 0;
  int height = 0;
  // ARGB, alpha in the top byte, not premultiplied, row by row.
  std::vector<std::uint32_t> argb;
};

// The entry's icon drawn `size` pixels square through the icon theme; empty
// when there is no entry, it names no icon or the icon cannot be loaded.
DesktopEntryIcon LoadDesktopEntryIcon(const std::string& app_id, int size);
