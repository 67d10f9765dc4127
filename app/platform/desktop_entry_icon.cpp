#include "platform/desktop_entry_icon.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

GObjectPtr<GDesktopAppInfo> FindEntry(const std::string& app_id) {
  if (app_id.empty()) return nullptr;
  GObjectPtr<GDesktopAppInfo> entry(g_desktop_app_info_new((app_id + ".desktop").c_str()));
  if (entry) return entry;
  // Wayland app ids and X classes often differ from the entry's name in case alone.
  std::string lower = app_id;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  if (lower == app_id) return nullptr;
  return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new((lower + ".desktop").c_str()));
}

// The screen's theme when the toolkit has a display, else the default search path.
GObjectPtr<GtkIconTheme> IconTheme() {
  if (gdk_screen_get_default()) {
    return GObjectPtr<GtkIconTheme>(GTK_ICON_THEME(g_object_ref(gtk_icon_theme_get_default())));
  }
  return GObjectPtr<GtkIconTheme>(gtk_icon_theme_new());
}

}  // namespace

DesktopEntryIcon LoadDesktopEntryIcon(const std::string& app_id, int size) {
  const GObjectPtr<GDesktopAppInfo> entry = FindEntry(app_id);
  GIcon* icon = entry ? g_app_info_get_icon(G_APP_INFO(entry.get())) : nullptr;
  if (!icon) return {};
  const GObjectPtr<GtkIconTheme> theme = IconTheme();
  const GObjectPtr<GtkIconInfo> info(
      gtk_icon_theme_lookup_by_gicon(theme.get(), icon, size, GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!info) return {};
  const GObjectPtr<GdkPixbuf> loaded(gtk_icon_info_load_icon(info.get(), nullptr));
  if (!loaded) return {};
  // Into 8-bit RGBA whatever the file held, at the size asked for.
  const GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(loaded.get(), FALSE, 0, 0, 0));
  if (!rgba) return {};
  GObjectPtr<GdkPixbuf> scaled;
  GdkPixbuf* pixels = rgba.get();
  if (gdk_pixbuf_get_width(pixels) != size || gdk_pixbuf_get_height(pixels) != size) {
    scaled.reset(gdk_pixbuf_scale_simple(pixels, size, size, GDK_INTERP_BILINEAR));
    if (!scaled) return {};
    pixels = scaled.get();
  }
  DesktopEntryIcon result;
  result.width = gdk_pixbuf_get_width(pixels);
  result.height = gdk_pixbuf_get_height(pixels);
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const guchar* bytes = gdk_pixbuf_read_pixels(pixels);
  result.argb.reserve(static_cast<std::size_t>(result.width) * result.height);
  for (int y = 0; y < result.height; ++y) {
    const guchar* row = bytes + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < result.width; ++x) {
      const guchar* p = row + 4 * x;
      result.argb.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                            std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]});
    }
  }
  return result;
}
