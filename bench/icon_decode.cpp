// What an application icon from a file costs: DecodeIconFile on a 48 px PNG, a 1024 px PNG (the
// largest raster picture taken) and a 30,000 x 30,000 PNG (refused from its header), medians of
// 21 runs each, and the process's peak memory. With --gtk it also loads the huge one the way the
// icons were loaded before, through GTK's icon theme at 32 px, once: that takes gigabytes.
// Usage: bench_icon_decode [--gtk]
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/icon_decoder.h"
#include "tests/support/huge_png.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

std::string WritePng(const TempDir& dir, const std::string& name, int side) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, side, side);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  const std::string path = dir.File(name);
  gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return path;
}

void Time(const char* what, const std::string& path) {
  std::vector<double> runs;
  bool decoded = false;
  for (int i = 0; i < 21; ++i) {
    const Clock::time_point start = Clock::now();
    decoded = !DecodeIconFile(path, 32).argb.empty();
    runs.push_back(Millis(Clock::now() - start));
  }
  std::sort(runs.begin(), runs.end());
  std::printf("%-28s median %9.3f ms  (%s)\n", what, runs[runs.size() / 2],
              decoded ? "decoded" : "refused");
}

}  // namespace

int main(int argc, char** argv) {
  const bool gtk = argc > 1 && std::strcmp(argv[1], "--gtk") == 0;
  TempDir dir;
  const std::string huge = dir.File("huge.png");
  WriteHugePng(huge, 30000);
  Time("48 px PNG", WritePng(dir, "icon.png", 48));
  Time("1024 px PNG", WritePng(dir, "large.png", 1024));
  Time("30000 px PNG", huge);
  std::printf("peak memory of the process: %ld MB\n", PeakMegabytes());
  if (!gtk) return 0;
  GFile* file = g_file_new_for_path(huge.c_str());
  GIcon* icon = g_file_icon_new(file);
  GtkIconTheme* theme = gtk_icon_theme_new();
  const Clock::time_point start = Clock::now();
  GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon(theme, icon, 32, GTK_ICON_LOOKUP_FORCE_SIZE);
  GdkPixbuf* pixbuf = info ? gtk_icon_info_load_icon(info, nullptr) : nullptr;
  std::printf("30000 px PNG through GTK's icon theme: %.0f ms (%s), peak memory %ld MB\n",
              Millis(Clock::now() - start), pixbuf ? "decoded" : "refused", PeakMegabytes());
  if (pixbuf) g_object_unref(pixbuf);
  if (info) g_object_unref(info);
  g_object_unref(theme);
  g_object_unref(icon);
  g_object_unref(file);
  return 0;
}
