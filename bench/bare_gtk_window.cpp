// The floor of a GTK 3 program's start: an undecorated 1280 x 720 GtkWindow
// with a GtkDrawingArea that fills itself. It writes the same paint log as the
// QorUI host (QORUI_PAINT_LOG), so bench/main_window.sh compares the program's
// first frame, RSS and click-to-frame times with this window's, started the
// same way in the same X server. It runs until it is closed or killed.
#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/paint_log.h"

namespace {

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer log) {
  cairo_set_source_rgb(cr, 0.035, 0.05, 0.075);
  cairo_paint(cr);
  if (log) static_cast<PaintLog*>(log)->Note("draw");
  return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer log) {
  if (log && e->type == GDK_BUTTON_PRESS) static_cast<PaintLog*>(log)->Note("press");
  if (log && e->type == GDK_BUTTON_RELEASE) static_cast<PaintLog*>(log)->Note("release");
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 1;
  std::unique_ptr<PaintLog> log = PaintLog::FromEnvironment();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare GTK window");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), log.get());
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), log.get());
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), log.get());
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
