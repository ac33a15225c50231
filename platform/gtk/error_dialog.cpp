/*
 * Builds a modal error dialog whose text may contain links, and hands clicked addresses to the
 * caller's function. The text becomes markup first, then gtk_dialog_run blocks in a nested main
 * loop until the user responds. Clicks arrive during that loop, so the caller's open_link
 * reference is still valid when it is used.
 */
#include "platform/gtk/error_dialog.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/signal_connection.h"

namespace novra::platform {
namespace {

// The length is passed because a string_view need not end in a null character.
std::string escaped(std::string_view text) {
  std::unique_ptr<char, GFreeDeleter> markup(
      g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return markup.get();
}

gboolean on_activate_link(GtkLabel*, const char* address, gpointer open_link) {
  return guarded("dialog link", [&] {
    (*static_cast<const std::function<void(std::string_view)>*>(open_link))(address);
    // TRUE ends the emission, so GTK's default handler does not open the address as well.
    return TRUE;
  });
}

}  // namespace

std::string error_dialog_markup(const ErrorDialog& dialog) {
  const std::string_view text = dialog.text;
  const std::string_view address = dialog.link_address;
  // An empty address would be found at every position without moving start forward, and the loop
  // below would never end.
  if (address.empty()) return escaped(text);
  const std::string link = "<a href=\"" + escaped(address) + "\">" + escaped(address) + "</a>";
  std::string markup;
  std::size_t start = 0;
  for (std::size_t found = text.find(address); found != std::string_view::npos;
       found = text.find(address, start)) {
    // The search runs on the raw text and each piece is escaped afterwards, since escaping first
    // would change an address containing "&". With text "see X now" and address "X", found is 4
    // and start becomes 5, giving "see ", the link and " now".
    markup += escaped(text.substr(start, found - start)) + link;
    start = found + address.size();
  }
  return markup + escaped(text.substr(start));
}

void run_error_dialog(const ErrorDialog& dialog, const std::function<void(std::string_view)>& open_link) {
  // A dialog of our own rather than GtkMessageDialog, which no longer shows the error icon.
  auto widget = retain(gtk_dialog_new_with_buttons(dialog.title.c_str(), nullptr, GTK_DIALOG_MODAL, "_OK",
                                                   GTK_RESPONSE_OK, nullptr));
  GtkWindow* window = GTK_WINDOW(widget.get());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_icon_name(window, "dialog-error");
  gtk_dialog_set_default_response(GTK_DIALOG(widget.get()), GTK_RESPONSE_OK);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);

  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(label), error_dialog_markup(dialog).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(widget.get()))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);

  // Our handler replaces the label's own, so the address goes through the same opener as
  // every other address the program hands to the browser, and the dialog stays open.
  SignalConnection link_connection(label, "activate-link", G_CALLBACK(on_activate_link),
                                   const_cast<std::function<void(std::string_view)>*>(&open_link));
  // A label with links can take the keyboard focus, so OK is given it explicitly.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(widget.get()), GTK_RESPONSE_OK));
  gtk_dialog_run(GTK_DIALOG(widget.get()));
  // Disconnected while the label still exists, as destroying the dialog destroys its children.
  link_connection.disconnect();
  // gtk_dialog_run leaves the dialog alive, and GTK holds its own reference to a toplevel, so
  // dropping ours would not remove it.
  gtk_widget_destroy(widget.get());
}

}  // namespace novra::platform
