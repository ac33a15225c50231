#include "platform/gtk/downloads_bar.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/download_job.h"

namespace novra::platform {
namespace {

// Finished rows beyond this many give way to newer downloads.
constexpr std::size_t kMaxRows = 4;

// A panel in the theme's own colours, set off from the page by its border.
constexpr const char* kBarLook =
    "box { background-color: @theme_bg_color; border: 1px solid @borders; border-radius: 6px; padding: 8px; "
    "}";

std::string file_uri(const std::filesystem::path& path) {
  std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  // An empty string stands for a path GLib cannot turn into an address, such as a relative one.
  return uri ? uri.get() : std::string();
}

GtkWindow* window_of(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  // For a widget outside a window GTK returns the topmost ancestor, which is no GtkWindow; the
  // result is then null, which GTK accepts as a parent.
  return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// The default application for the address; the reason in words when there is none.
std::string open_address(GtkWindow* parent, const std::string& address) {
  GError* error = nullptr;
  if (gtk_show_uri_on_window(parent, address.c_str(), GDK_CURRENT_TIME, &error)) return {};
  std::string reason = error->message;
  g_error_free(error);
  return reason;
}

void on_show_items_answered(GObject* bus, GAsyncResult* result, gpointer folder_address) {
  // Takes over the string show_in_folder duplicated, so it is freed whether the call succeeded or
  // not.
  std::unique_ptr<char, GFreeDeleter> folder(static_cast<char*>(folder_address));
  guarded("show in folder", [&] {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply != nullptr) {
      g_variant_unref(reply);
      return;
    }
    g_error_free(error);
    // No file manager on the bus answers: open the folder itself.
    open_address(nullptr, folder.get());
  });
}

// The desktop's file manager, asked over the session bus, shows the folder with the file
// selected; without a bus or such a file manager, the folder is opened.
std::string show_in_folder(GtkWindow* parent, const std::filesystem::path& file) {
  const std::string folder = file_uri(file.parent_path());
  GError* error = nullptr;
  // This waits for the bus connection; the request further down does not wait for its answer.
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_error_free(error);
    return open_address(parent, folder);
  }
  const std::string item = file_uri(file);
  // The ^as format reads strings up to the null entry and copies them, so these locals may end
  // while the call is still under way.
  const char* items[] = {item.c_str(), nullptr};
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_show_items_answered,
                         g_strdup(folder.c_str()));
  // Empty means no failure so far: the answer comes later, and on_show_items_answered deals with a
  // refusal, using its own copy of the folder address.
  return {};
}

GtkWidget* text_button(const char* label, const char* style) {
  GtkWidget* button = gtk_button_new_with_label(label);
  if (style != nullptr) gtk_style_context_add_class(gtk_widget_get_style_context(button), style);
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  return button;
}

}  // namespace

class DownloadsBar::Row {
 public:
  Row(DownloadsBar& bar, WebKitDownload* download, DownloadJob& job)
      : bar_(bar), download_(retain(download)), job_(job) {
    row_ = adopt(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8));
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    name_ = retain(gtk_label_new(nullptr));
    gtk_label_set_ellipsize(GTK_LABEL(name_.get()), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_width_chars(GTK_LABEL(name_.get()), 28);
    gtk_label_set_max_width_chars(GTK_LABEL(name_.get()), 28);
    gtk_label_set_xalign(GTK_LABEL(name_.get()), 0);
    progress_ = retain(gtk_progress_bar_new());
    status_ = retain(gtk_label_new(nullptr));
    gtk_label_set_xalign(GTK_LABEL(status_.get()), 0);
    gtk_label_set_line_wrap(GTK_LABEL(status_.get()), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(status_.get()), 40);
    gtk_style_context_add_class(gtk_widget_get_style_context(status_.get()), GTK_STYLE_CLASS_DIM_LABEL);
    for (GtkWidget* child : {name_.get(), progress_.get(), status_.get()})
      gtk_box_pack_start(GTK_BOX(texts), child, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row_.get()), texts, TRUE, TRUE, 0);

    open_ = retain(text_button("Open", GTK_STYLE_CLASS_SUGGESTED_ACTION));
    folder_ = retain(text_button("Show in folder", nullptr));
    close_ = retain(gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON));
    gtk_widget_set_valign(close_.get(), GTK_ALIGN_CENTER);
    gtk_button_set_relief(GTK_BUTTON(close_.get()), GTK_RELIEF_NONE);
    for (GtkWidget* button : {open_.get(), folder_.get(), close_.get()})
      gtk_box_pack_start(GTK_BOX(row_.get()), button, FALSE, FALSE, 0);
    // This comes before update(): show_all reveals the whole row, and update() then hides Open and
    // Show in folder while the download runs.
    gtk_widget_show_all(row_.get());

    connections_.emplace_back(open_.get(), "clicked", G_CALLBACK(on_open), this);
    connections_.emplace_back(folder_.get(), "clicked", G_CALLBACK(on_show_in_folder), this);
    connections_.emplace_back(close_.get(), "clicked", G_CALLBACK(on_close), this);
    job_.set_watcher([this] { update(); });
    update();
  }

  ~Row() {
    // The engine may keep the download, and so the job, beyond this row, so the watcher that
    // captured this goes first.
    job_.set_watcher({});
    connections_.clear();
    if (GtkWidget* parent = gtk_widget_get_parent(row_.get()))
      gtk_container_remove(GTK_CONTAINER(parent), row_.get());
  }

  GtkWidget* widget() const { return row_.get(); }
  bool running() const { return job_.progress().stage == DownloadStage::running; }
  bool cleared() const { return cleared_; }

 private:
  void update() {
    const DownloadProgress& progress = job_.progress();
    gtk_label_set_text(GTK_LABEL(name_.get()), job_.name().c_str());
    gtk_widget_set_tooltip_text(name_.get(), job_.name().c_str());
    show_status(download_status_text(progress), progress.stage == DownloadStage::failed);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_.get()), job_.fraction());
    gtk_widget_set_visible(progress_.get(), progress.stage == DownloadStage::running);
    const bool done = progress.stage == DownloadStage::done;
    gtk_widget_set_visible(open_.get(), done);
    gtk_widget_set_visible(folder_.get(), done);
    // An icon alone says nothing to a screen reader, which would otherwise read the icon's name.
    const char* close_action = download_close_action(progress.stage);
    gtk_widget_set_tooltip_text(close_.get(), close_action);
    atk_object_set_name(gtk_widget_get_accessible(close_.get()), close_action);
  }

  // Each branch removes the other's class, so a row can change both ways; removing a class that is
  // not set does nothing.
  void show_status(const std::string& text, bool error) {
    gtk_label_set_text(GTK_LABEL(status_.get()), text.c_str());
    GtkStyleContext* style = gtk_widget_get_style_context(status_.get());
    if (error) {
      gtk_style_context_remove_class(style, GTK_STYLE_CLASS_DIM_LABEL);
      gtk_style_context_add_class(style, GTK_STYLE_CLASS_ERROR);
    } else {
      gtk_style_context_remove_class(style, GTK_STYLE_CLASS_ERROR);
      gtk_style_context_add_class(style, GTK_STYLE_CLASS_DIM_LABEL);
    }
  }

  // A file that cannot be opened says so in its row, in place of its size.
  void report(const std::string& failure) {
    if (!failure.empty()) show_status(failure, true);
  }

  static void on_open(GtkButton*, gpointer self) {
    guarded("open download", [&] {
      auto& row = *static_cast<Row*>(self);
      row.report(open_address(window_of(row.row_.get()), file_uri(row.job_.destination())));
    });
  }

  static void on_show_in_folder(GtkButton*, gpointer self) {
    guarded("show download in folder", [&] {
      auto& row = *static_cast<Row*>(self);
      row.report(show_in_folder(window_of(row.row_.get()), row.job_.destination()));
    });
  }

  static void on_close(GtkButton*, gpointer self) {
    guarded("close download row", [&] {
      auto& row = *static_cast<Row*>(self);
      if (row.running()) {
        // The row stays: the engine reports the cancellation, the job turns to failed and the row
        // reads "Failed: cancelled". A second click then clears it.
        row.job_.cancel();
        return;
      }
      row.cleared_ = true;
      row.bar_.clear_later();
    });
  }

  DownloadsBar& bar_;
  GObjectRef<WebKitDownload> download_;  // keeps the job alive
  DownloadJob& job_;
  GObjectRef<GtkWidget> row_, name_, progress_, status_, open_, folder_, close_;
  bool cleared_ = false;
  std::vector<SignalConnection> connections_;
};

DownloadsBar::DownloadsBar(WebKitWebView* web_view) : web_view_(web_view) {
  bar_ = adopt(gtk_box_new(GTK_ORIENTATION_VERTICAL, 6));
  GtkWidget* bar = bar_.get();
  auto look = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(look.get(), kBarLook, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(look.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_END);
  gtk_widget_set_margin_end(bar, 12);
  gtk_widget_set_margin_bottom(bar, 12);
  // Shown with the first download; the window's show_all leaves it alone.
  gtk_widget_set_no_show_all(bar, TRUE);
  // Views can share a context, so the handler hears of other views' downloads too and sorts them
  // out by web_view_.
  connections_.emplace_back(webkit_web_view_get_context(web_view), "download-started",
                            G_CALLBACK(on_download_started), this);
}

// The order matters: first no new download can arrive, then the pending idle call, which holds
// this bar's address, is dropped, and last the rows leave bar_ while it still exists.
DownloadsBar::~DownloadsBar() {
  connections_.clear();
  if (clear_source_ != 0) g_source_remove(clear_source_);
  rows_.clear();
}

void DownloadsBar::add(WebKitDownload* download) {
  DownloadJob* job = DownloadJob::of(download);
  if (job == nullptr) return;
  // With four rows of which one is over, that one goes and the new row makes four again; with four
  // running, none goes and the bar grows to five.
  if (rows_.size() >= kMaxRows) {
    // The oldest row that is over gives way; running downloads all stay in view.
    const auto over = std::ranges::find_if(rows_, [](const auto& row) { return !row->running(); });
    if (over != rows_.end()) rows_.erase(over);
  }
  const auto& row = rows_.emplace_back(std::make_unique<Row>(*this, download, *job));
  gtk_box_pack_start(GTK_BOX(bar_.get()), row->widget(), FALSE, FALSE, 0);
  gtk_widget_show(bar_.get());
}

// Several closes before the idle call share one source, which then removes every row marked by
// that time.
void DownloadsBar::clear_later() {
  // Not from inside the row's own button signal: its objects are still in use there.
  if (clear_source_ == 0) clear_source_ = g_idle_add(&DownloadsBar::clear_rows, this);
}

void DownloadsBar::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  guarded("show download", [&] {
    auto& bar = *static_cast<DownloadsBar*>(self);
    if (webkit_download_get_web_view(download) == bar.web_view_) bar.add(download);
  });
}

gboolean DownloadsBar::clear_rows(gpointer self) {
  return guarded("clear download rows", [&]() -> gboolean {
    auto& bar = *static_cast<DownloadsBar*>(self);
    // The source ends with this call, so its id is forgotten first: a later close can schedule a
    // new one, and the destructor does not remove a source that is gone.
    bar.clear_source_ = 0;
    std::erase_if(bar.rows_, [](const auto& row) { return row->cleared(); });
    // The next call of add shows the bar again.
    if (bar.rows_.empty()) gtk_widget_hide(bar.bar_.get());
    return G_SOURCE_REMOVE;
  });
}

}  // namespace novra::platform
