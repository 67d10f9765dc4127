// Desktop entries through GIO, their icons through GTK's icon theme, which
// also loads an icon given as a file.
#include "platform/desktop_entry_icon.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kIconSize = 32;

template <typename T>
struct GObjectPtr {
  explicit GObjectPtr(T* object) : object(object) {}
  ~GObjectPtr() {
    if (object) g_object_unref(object);
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  T* object;
};

GDesktopAppInfo* FindEntry(const std::string& app_id) {
  if (GDesktopAppInfo* info = g_desktop_app_info_new((app_id + ".desktop").c_str())) return info;
  std::string lower = app_id;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == app_id ? nullptr : g_desktop_app_info_new((lower + ".desktop").c_str());
}

// Without a display (no screen) the default theme cannot be had; a theme of
// its own reads the same folders.
GtkIconTheme* NewOrDefaultTheme(bool& owned) {
  owned = gdk_screen_get_default() == nullptr;
  return owned ? gtk_icon_theme_new() : gtk_icon_theme_get_default();
}

}  // namespace

void SetDesktopEntryIcon(AppWindow& window, const std::string& desktop_entry) {
  GDesktopAppInfo* found = desktop_entry.empty() ? nullptr : FindEntry(desktop_entry);
  if (!found && !window.app_id.empty()) found = FindEntry(window.app_id);
  const GObjectPtr<GDesktopAppInfo> entry(found);
  if (!entry.object) return;
  GIcon* icon = g_app_info_get_icon(G_APP_INFO(entry.object));
  if (!icon) return;
  bool owned = false;
  GtkIconTheme* theme = NewOrDefaultTheme(owned);
  const GObjectPtr<GtkIconTheme> own_theme(owned ? theme : nullptr);
  const GObjectPtr<GtkIconInfo> info(
      gtk_icon_theme_lookup_by_gicon(theme, icon, kIconSize, GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!info.object) return;
  const GObjectPtr<GdkPixbuf> pixbuf(gtk_icon_info_load_icon(info.object, nullptr));
  GdkPixbuf* image = pixbuf.object;
  if (!image || gdk_pixbuf_get_colorspace(image) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(image) != 8) {
    return;
  }
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const int channels = gdk_pixbuf_get_n_channels(image);
  const bool alpha = gdk_pixbuf_get_has_alpha(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  window.icon_argb.clear();
  window.icon_argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      const std::uint32_t a = alpha ? p[3] : 0xFF;
      window.icon_argb.push_back(a << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 |
                                 p[2]);
    }
  }
  window.icon_width = width;
  window.icon_height = height;
}
