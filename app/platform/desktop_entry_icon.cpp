// Desktop entries through GIO, their icons' files through GTK's icon theme,
// which also takes an icon given as a file.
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
  const GObjectPtr<GtkIconInfo> info(gtk_icon_theme_lookup_by_gicon(theme, icon, kIconSize, {}));
  // Icons built into GTK's resources have no file; no desktop entry names them.
  const gchar* file = info.object ? gtk_icon_info_get_filename(info.object) : nullptr;
  if (file) window.icon_file = file;
}
