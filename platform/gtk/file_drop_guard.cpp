/*
 * Declines files and addresses dragged in from other programs by answering the web view's drag
 * signals before its own handlers do. Both handlers ask is_outside_file_drag and return FALSE for
 * other drags, which then reach the web view as usual.
 */
#include "platform/gtk/file_drop_guard.h"

#include "platform/gtk/callback_guard.h"

namespace novra::platform {
namespace {

// Connected before the web view's own class handlers: returning TRUE ends the emission there.
gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  return guarded("drag motion", [&]() -> gboolean {
    if (!is_outside_file_drag(context)) return FALSE;
    // Action zero tells the drag source that a drop here would not be accepted.
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  });
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  return guarded("drag drop", [&]() -> gboolean {
    if (!is_outside_file_drag(context)) return FALSE;
    // Reports failure and no deletion, so the source keeps its data.
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  });
}

}  // namespace

bool is_outside_file_drag(GdkDragContext* context) {
  // GTK knows the source widget only for drags begun in this program.
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  static const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
    // Atoms are interned, so equal names compare equal as values.
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

// Looks for the drop handler by signal and function address; a guard connects the motion handler
// along with it.
bool has_file_drop_guard(GtkWidget* widget) {
  return g_signal_handler_find(widget, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_FUNC),
                               g_signal_lookup("drag-drop", GTK_TYPE_WIDGET), 0, nullptr,
                               reinterpret_cast<gpointer>(on_drag_drop), nullptr) != 0;
}

FileDropGuard::FileDropGuard(GtkWidget* web_view)
    : web_view_(retain(web_view)),
      motion_(web_view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr),
      drop_(web_view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr) {}

}  // namespace novra::platform
