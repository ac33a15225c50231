/*
 * Covers a web view with a panel of heading, detail and Reload button whenever its web process
 * ends or stays unresponsive past a grace period. WebKit signals drive it: a termination shows the
 * panel at once, while a change in responsiveness starts a timer that checks again before showing
 * it. The panel goes away when a load commits or, if it was only shown for a stall, when the
 * process answers again. The handlers and the timer share the reason shown, the start of the stall
 * and the timer's id, and all hold a plain pointer to the object.
 */
#include "platform/gtk/stopped_page.h"

#include <string>
#include <utility>

#include "platform/gtk/callback_guard.h"

namespace novra::platform {
namespace {

// Made empty; show() fills in the text for the reason at hand.
GObjectRef<GtkWidget> label(bool heading) {
  auto made = retain(gtk_label_new(nullptr));
  gtk_label_set_line_wrap(GTK_LABEL(made.get()), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(made.get()), 60);
  gtk_label_set_justify(GTK_LABEL(made.get()), GTK_JUSTIFY_CENTER);
  if (heading) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_scale_new(PANGO_SCALE_XX_LARGE));
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(made.get()), attributes);
    // The label holds its own reference to the list, and the list owns the inserted attributes, so
    // only this reference is given up.
    pango_attr_list_unref(attributes);
  }
  return made;
}

}  // namespace

StoppedPage::StoppedPage(WebKitWebView* web_view) : web_view_(web_view) {
  panel_ = retain(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12));
  GtkWidget* panel = panel_.get();
  // Opaque, in the theme's window colour, over the whole page.
  gtk_style_context_add_class(gtk_widget_get_style_context(panel), GTK_STYLE_CLASS_BACKGROUND);
  gtk_widget_set_halign(panel, GTK_ALIGN_FILL);
  gtk_widget_set_valign(panel, GTK_ALIGN_FILL);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(column, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
  gtk_widget_set_vexpand(column, TRUE);
  heading_ = label(true);
  detail_ = label(false);
  reload_button_ = retain(gtk_button_new_with_label(""));
  gtk_style_context_add_class(gtk_widget_get_style_context(reload_button_.get()),
                              GTK_STYLE_CLASS_SUGGESTED_ACTION);
  gtk_widget_set_halign(reload_button_.get(), GTK_ALIGN_CENTER);
  for (GtkWidget* child : {heading_.get(), detail_.get(), reload_button_.get()})
    gtk_box_pack_start(GTK_BOX(column), child, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(panel), column, TRUE, TRUE, 0);
  // The children are made visible first, so show() need only show the panel. The no-show-all flag
  // comes last because it would make this call do nothing; from then on a show_all on a parent
  // cannot uncover the panel.
  gtk_widget_show_all(panel);
  gtk_widget_hide(panel);
  gtk_widget_set_no_show_all(panel, TRUE);

  connections_.emplace_back(reload_button_.get(), "clicked", G_CALLBACK(on_reload_clicked), this);
  connections_.emplace_back(web_view, "web-process-terminated", G_CALLBACK(on_terminated), this);
  connections_.emplace_back(web_view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed),
                            this);
  connections_.emplace_back(web_view, "load-changed", G_CALLBACK(on_load_changed), this);
}

StoppedPage::~StoppedPage() {
  // Handlers and timer carry this object's address, so both must be gone before its members are.
  connections_.clear();
  if (grace_timer_ != 0) g_source_remove(grace_timer_);
}

void StoppedPage::show(shell::StoppedReason reason) {
  const shell::StoppedPageText text = shell::stopped_page_text(reason);
  gtk_label_set_text(GTK_LABEL(heading_.get()), std::string(text.heading).c_str());
  gtk_label_set_text(GTK_LABEL(detail_.get()), std::string(text.detail).c_str());
  gtk_button_set_label(GTK_BUTTON(reload_button_.get()), std::string(text.reload_label).c_str());
  shown_ = reason;
  gtk_widget_show(panel_.get());
  // Keys go to the page no more (a dead web process never hands them back): Return and the
  // space bar press Reload, and the page's own reload keys reach the page area from here.
  gtk_widget_grab_focus(reload_button_.get());
}

void StoppedPage::hide() {
  if (!shown_) return;
  shown_.reset();
  // Read before hiding, which takes the focus from the button. The view gets the focus only if the
  // button had it, so a focus elsewhere stays put.
  const bool had_focus = gtk_widget_has_focus(reload_button_.get());
  gtk_widget_hide(panel_.get());
  if (had_focus) gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void StoppedPage::reload(bool bypass_cache) {
  if (!webkit_web_view_get_is_web_process_responsive(web_view_)) {
    // Tells on_terminated, when it runs inside the terminate call, that this end is wanted and a
    // reload follows.
    ending_stalled_process_ = true;
    webkit_web_view_terminate_web_process(web_view_);
    ending_stalled_process_ = false;
  }
  unresponsive_since_.reset();
  if (bypass_cache) {
    webkit_web_view_reload_bypass_cache(web_view_);
  } else {
    webkit_web_view_reload(web_view_);
  }
}

// Runs on each change of responsiveness and again when the timer fires; the first unresponsive
// call fixes the start of the stall, and later ones keep it.
void StoppedPage::watch_responsiveness() {
  if (webkit_web_view_get_is_web_process_responsive(web_view_)) {
    unresponsive_since_.reset();
    if (grace_timer_ != 0) g_source_remove(std::exchange(grace_timer_, 0));
    // A page shown for an ended process stays until a new load commits.
    if (shown_ == shell::StoppedReason::page_not_answering) hide();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!unresponsive_since_) unresponsive_since_ = now;
  if (shell::reload_offer_due(unresponsive_since_, now)) {
    if (!shown_) show(shell::StoppedReason::page_not_answering);
    return;
  }
  if (grace_timer_ == 0) {
    // Rounded up so the timer does not fire just short of the grace period: 1500.2 ms left becomes
    // 1501.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*unresponsive_since_ + shell::kUnresponsiveGrace - now);
    grace_timer_ = g_timeout_add(static_cast<guint>(left.count()), &StoppedPage::on_grace_over, this);
  }
}

void StoppedPage::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  guarded("web process ended", [&] {
    auto& page = *static_cast<StoppedPage*>(self);
    page.unresponsive_since_.reset();
    if (page.ending_stalled_process_) return;
    // Every reason alike: a crash, the memory limit, or an end asked for through the engine.
    if (shell::respond_to_failure(shell::ProcessFailure::page_process_exited, false) ==
        shell::FailureResponse::show_stopped_page)
      page.show(shell::StoppedReason::page_process_ended);
  });
}

void StoppedPage::on_responsive_changed(GObject*, GParamSpec*, gpointer self) {
  guarded("page responsiveness", [&] { static_cast<StoppedPage*>(self)->watch_responsiveness(); });
}

void StoppedPage::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  guarded("stopped page load", [&] {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<StoppedPage*>(self)->hide();
  });
}

void StoppedPage::on_reload_clicked(GtkButton*, gpointer self) {
  guarded("reload", [&] { static_cast<StoppedPage*>(self)->reload(false); });
}

gboolean StoppedPage::on_grace_over(gpointer self) {
  guarded("page responsiveness", [&] {
    auto& page = *static_cast<StoppedPage*>(self);
    // Cleared first, since this source ends on return: watch_responsiveness() must not remove it
    // again, and can set a new timer only when the id is 0.
    page.grace_timer_ = 0;
    page.watch_responsiveness();
  });
  return G_SOURCE_REMOVE;
}

}  // namespace novra::platform
