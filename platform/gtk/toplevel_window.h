#pragma once

#include <gtk/gtk.h>

#include <expected>
#include <memory>
#include <optional>

#include "platform/gtk/desktop_hand_over.h"
#include "platform/gtk/engine_environment.h"
#include "platform/gtk/file_drop_guard.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/navigation_guard.h"
#include "platform/gtk/page_area.h"
#include "platform/gtk/popup_windows.h"
#include "platform/gtk/signal_connection.h"
#include "platform/platform.h"

namespace novra::platform {

// A window record's sizes and position in whole pixels, checked and rounded once.
struct WindowPixels {
  int width = 0;
  int height = 0;
  // Each limit is optional by itself, so a minimum width can stand without a minimum height.
  std::optional<int> min_width, min_height, max_width, max_height;
  std::optional<int> x, y;

  static std::expected<WindowPixels, Error> of(const WindowSpec& spec);
};

class ToplevelWindow final : public Window {
 public:
  static std::expected<std::unique_ptr<ToplevelWindow>, Error> create(EngineEnvironments& environments,
                                                                      WindowSpec params);
  ~ToplevelWindow() override;

  const std::string& label() const override { return spec_.label; }
  std::expected<std::reference_wrapper<WebView>, Error> create_web_view(WebViewSpec params) override;
  void present(std::string_view activation_token) override;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }

 private:
  ToplevelWindow(EngineEnvironments& environments, WindowSpec params, WindowPixels size,
                 GObjectRef<GdkPixbuf> icon);
  // Static because GTK calls it as a plain C function; the object arrives through self.
  static void on_destroy(GtkWidget*, gpointer self);

  EngineEnvironments& environments_;
  WindowSpec spec_;
  GObjectRef<GdkPixbuf> icon_;
  GObjectRef<GtkWidget> window_;
  bool closed_ = false;
  std::unique_ptr<GtkWebView> web_view_;
  // Where the addresses go that this window and its pages' windows do not show.
  std::unique_ptr<DesktopHandOver> hand_over_;
  std::unique_ptr<NavigationGuard> navigation_guard_;
  // The pages' own windows, closed with this one.
  std::unique_ptr<PopupWindows> popups_;
  std::unique_ptr<PageArea> page_area_;
  std::unique_ptr<FileDropGuard> file_drop_guard_;  // only when the record turns drag-and-drop on
  // Declared last, so it is destroyed first, while the members above still exist.
  SignalConnection destroy_connection_;
};

}  // namespace novra::platform
