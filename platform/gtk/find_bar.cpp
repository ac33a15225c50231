#include "platform/gtk/find_bar.h"

#include "platform/gtk/callback_guard.h"

namespace novra::platform {
namespace {

constexpr guint kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

constexpr const char* kFieldName = "Find in page";

// Named for what it does: a screen reader would otherwise read the icon's name ("Up").
GtkWidget* icon_button(const char* icon, const char* name) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, name);
  atk_object_set_name(gtk_widget_get_accessible(button), name);
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

}  // namespace

FindBar::FindBar(WebKitWebView* web_view)
    : web_view_(web_view), finder_(webkit_web_view_get_find_controller(web_view)) {
  bar_ = adopt(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  GtkWidget* bar = bar_.get();
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), GTK_STYLE_CLASS_LINKED);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), "frame");
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_margin_top(bar, 6);
  gtk_widget_set_margin_end(bar, 12);

  entry_ = adopt(gtk_search_entry_new());
  GtkWidget* entry = entry_.get();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 24);
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry), kFieldName);
  atk_object_set_name(gtk_widget_get_accessible(entry), kFieldName);
  GtkWidget* previous = buttons_.emplace_back(adopt(icon_button("go-up-symbolic", "Previous match"))).get();
  GtkWidget* next = buttons_.emplace_back(adopt(icon_button("go-down-symbolic", "Next match"))).get();
  GtkWidget* close = buttons_.emplace_back(adopt(icon_button("window-close-symbolic", "Close"))).get();
  for (GtkWidget* child : {entry, previous, next, close})
    gtk_box_pack_start(GTK_BOX(bar), child, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
  gtk_widget_hide(bar);
  // The window shows its children with show_all; the bar stays hidden until asked for.
  gtk_widget_set_no_show_all(bar, TRUE);

  connections_.emplace_back(entry, "search-changed", G_CALLBACK(on_search_changed), this);
  connections_.emplace_back(entry, "activate", G_CALLBACK(on_next), this);
  connections_.emplace_back(entry, "next-match", G_CALLBACK(on_next), this);
  connections_.emplace_back(entry, "previous-match", G_CALLBACK(on_previous), this);
  connections_.emplace_back(entry, "stop-search", G_CALLBACK(on_close), this);
  connections_.emplace_back(entry, "key-press-event", G_CALLBACK(on_entry_key), this);
  connections_.emplace_back(previous, "clicked", G_CALLBACK(on_previous), this);
  connections_.emplace_back(next, "clicked", G_CALLBACK(on_next), this);
  connections_.emplace_back(close, "clicked", G_CALLBACK(on_close), this);
  connections_.emplace_back(finder_, "failed-to-find-text", G_CALLBACK(on_not_found), this);
  connections_.emplace_back(finder_, "found-text", G_CALLBACK(on_found), this);
}

FindBar::~FindBar() {
  // Disconnects while the widgets are still held, so no handler can run on a partly destroyed bar.
  connections_.clear();
}

void FindBar::open() {
  gtk_widget_show(bar_.get());
  gtk_widget_grab_focus(entry_.get());
  // Opening again over an earlier search selects it, so typing replaces it.
  gtk_editable_select_region(GTK_EDITABLE(entry_.get()), 0, -1);
  // Closing ended the search but kept the text, and unchanged text emits no "search-changed", so
  // it is started again here.
  search();
}

void FindBar::close() {
  // Closing a hidden bar must not pull the focus to the page.
  if (!is_open()) return;
  webkit_find_controller_search_finish(finder_);
  gtk_widget_hide(bar_.get());
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void FindBar::search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_.get()));
  if (text == nullptr || *text == '\0') {
    // An empty entry starts no search, so no result signal would come to clear an earlier error
    // style.
    webkit_find_controller_search_finish(finder_);
    gtk_style_context_remove_class(gtk_widget_get_style_context(entry_.get()), GTK_STYLE_CLASS_ERROR);
    return;
  }
  // G_MAXUINT puts no practical limit on the number of matches.
  webkit_find_controller_search(finder_, text, kFindOptions, G_MAXUINT);
}

void FindBar::on_search_changed(GtkSearchEntry*, gpointer self) {
  guarded("find text changed", [&] { static_cast<FindBar*>(self)->search(); });
}

void FindBar::find_next() {
  move_to_match(webkit_find_controller_search_next);
}

void FindBar::find_previous() {
  move_to_match(webkit_find_controller_search_previous);
}

// A closed bar only opens, since open() already searches and a further move would skip the first
// match. An open bar without a search in the controller starts one. Otherwise the given controller
// function steps from the current match.
void FindBar::move_to_match(void (*move)(WebKitFindController*)) {
  if (!is_open()) {
    open();
  } else if (webkit_find_controller_get_search_text(finder_) == nullptr) {
    search();
  } else {
    move(finder_);
  }
}

void FindBar::on_next(GtkWidget*, gpointer self) {
  guarded("find next", [&] { static_cast<FindBar*>(self)->find_next(); });
}

void FindBar::on_previous(GtkWidget*, gpointer self) {
  guarded("find previous", [&] { static_cast<FindBar*>(self)->find_previous(); });
}

void FindBar::on_close(GtkWidget*, gpointer self) {
  guarded("close find bar", [&] { static_cast<FindBar*>(self)->close(); });
}

gboolean FindBar::on_entry_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guarded("find bar key", [&]() -> gboolean {
    // The mask drops lock keys such as Caps Lock, so Shift+Enter still equals GDK_SHIFT_MASK with
    // them on. Ctrl+Shift+Enter does not match.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
    // Plain Enter goes on to the entry, whose "activate" signal finds the next match.
    if (!enter || modifiers != GDK_SHIFT_MASK) return FALSE;
    on_previous(nullptr, self);
    // Stops the key here, so the entry does not handle Shift+Enter as well.
    return TRUE;
  });
}

void FindBar::on_not_found(WebKitFindController*, gpointer self) {
  guarded("find failed", [&] {
    auto& bar = *static_cast<FindBar*>(self);
    gtk_style_context_add_class(gtk_widget_get_style_context(bar.entry_.get()), GTK_STYLE_CLASS_ERROR);
  });
}

// Clears the mark of an earlier failed search once the text matches again.
void FindBar::on_found(WebKitFindController*, guint, gpointer self) {
  guarded("find succeeded", [&] {
    auto& bar = *static_cast<FindBar*>(self);
    gtk_style_context_remove_class(gtk_widget_get_style_context(bar.entry_.get()), GTK_STYLE_CLASS_ERROR);
  });
}

}  // namespace novra::platform
