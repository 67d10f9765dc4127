// native_window APP_ID TITLE: a native Wayland window (GTK on the compositor of WAYLAND_DISPLAY)
// whose app_id is APP_ID, for the scenarios that need a desktop's own focus to move. It prints
// "ready" once the window is mapped and ends when its standard input ends.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

namespace {

gboolean OnInput(gint fd, GIOCondition, gpointer) {
  char buffer[256];
  if (read(fd, buffer, sizeof buffer) <= 0) gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: native_window APP_ID TITLE\n");
    return 2;
  }
  // GTK names a Wayland window's app_id after the program.
  g_set_prgname(argv[1]);
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "native_window: no Wayland display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[2]);
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                     std::printf("ready\n");
                     std::fflush(stdout);
                     return FALSE;
                   }),
                   nullptr);
  g_unix_fd_add(0, G_IO_IN, &OnInput, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
