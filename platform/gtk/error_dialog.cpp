#include "platform/gtk/error_dialog.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {
namespace {

std::string escaped(std::string_view text) {
  std::unique_ptr<char, GFreeDeleter> markup(
      g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return markup.get();
}

gboolean on_activate_link(GtkLabel*, const char* address, gpointer open_link) {
  return guarded("dialog link", [&] {
    (*static_cast<const std::function<void(std::string_view)>*>(open_link))(address);
    return TRUE;
  });
}

GtkWidget* first_label(GtkWidget* container) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  GtkWidget* label = nullptr;
  for (GList* child = children; child != nullptr && label == nullptr; child = child->next) {
    if (GTK_IS_LABEL(child->data)) label = GTK_WIDGET(child->data);
  }
  g_list_free(children);
  return label;
}

}  // namespace

std::string error_dialog_markup(const ErrorDialog& dialog) {
  const std::string_view text = dialog.text;
  const std::string_view address = dialog.link_address;
  if (address.empty()) return escaped(text);
  const std::string link = "<a href=\"" + escaped(address) + "\">" + escaped(address) + "</a>";
  std::string markup;
  std::size_t start = 0;
  for (std::size_t found = text.find(address); found != std::string_view::npos;
       found = text.find(address, start)) {
    markup += escaped(text.substr(start, found - start)) + link;
    start = found + address.size();
  }
  return markup + escaped(text.substr(start));
}

void run_error_dialog(const ErrorDialog& dialog, const std::function<void(std::string_view)>& open_link) {
  auto widget =
      retain(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, nullptr));
  gtk_window_set_title(GTK_WINDOW(widget.get()), dialog.title.c_str());
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(widget.get()), error_dialog_markup(dialog).c_str());

  SignalConnection link_connection;
  GtkWidget* message_area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(widget.get()));
  if (GtkWidget* label = first_label(message_area)) {
    // Our handler replaces the label's own, so the address goes through the same opener
    // as every other address the program hands to the browser.
    link_connection = SignalConnection(label, "activate-link", G_CALLBACK(on_activate_link),
                                       const_cast<std::function<void(std::string_view)>*>(&open_link));
  }
  gtk_dialog_run(GTK_DIALOG(widget.get()));
  link_connection.disconnect();
  gtk_widget_destroy(widget.get());
}

}  // namespace novra::platform
