// The baseline for the start-up comparison: the least a WebKitGTK program does to show
// the wallet address in a window of the main window's size (both read from the build's record of
// the main window). Nothing of the wallet program is linked.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "main_window_record.h"

namespace record = novra::main_window_record;

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal WebKitGTK");
  gtk_window_set_default_size(GTK_WINDOW(window), record::kWidth, record::kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* web_view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), record::kAddress);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
