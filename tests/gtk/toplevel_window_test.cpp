// The GTK layer's windows made from window records, on a virtual display with no window
// manager: what each window asks of a window manager is read back from the X server's
// properties, where GTK has put it for a window manager to act on.

#include "platform/gtk/toplevel_window.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "context/window_config_json.h"
#include "platform/gtk/file_drop_guard.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/page_area.h"
#include "platform/gtk/permission_prompt.h"
#include "platform/gtk/popup_windows.h"
#include "shell/window_opener.h"

// Last: the X headers define macros (None, True, Status) that other headers use as names.
// clang-format off
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace novra::platform {
namespace {

constexpr int kScreenWidth = 1920;  // the display the test command starts
constexpr int kScreenHeight = 1080;

class ToplevelWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Any GLib critical (a handler disconnected from a finalised object, say) ends the test.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL));
    platform_ = new GtkPlatform();
    auto loop = platform_->create_event_loop();
    ASSERT_TRUE(loop) << loop.error().message;
    loop_ = loop->release();
  }

  std::unique_ptr<Window> make_window(const char* record_text) {
    auto record = context::parse_window_config(record_text);
    EXPECT_TRUE(record) << record_text;
    if (!record) return nullptr;
    auto window = platform_->create_window(WindowSpec{*record, {}, {}});
    EXPECT_TRUE(window) << record_text << ": " << window.error().message;
    if (!window) return nullptr;
    settle();
    return std::move(*window);
  }

  static void settle() {
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  static Display* display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

  static GtkWindow* gtk_window_of(Window& window) {
    return dynamic_cast<ToplevelWindow&>(window).gtk_window();
  }

  static ::Window x_window(Window& window) {
    return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(gtk_window_of(window))));
  }

  // The atoms of _NET_WM_STATE, by name.
  static std::vector<std::string> wm_state(Window& window) {
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display(), x_window(window), XInternAtom(display(), "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display(), atoms[i]);
        names.emplace_back(name);
        XFree(name);
      }
      XFree(data);
    }
    std::ranges::sort(names);
    return names;
  }

  static inline GtkPlatform* platform_ = nullptr;
  static inline EventLoop* loop_ = nullptr;  // kept for the whole run, as the program does
};

TEST_F(ToplevelWindowTest, PlacementAndSizeLimits) {
  struct Case {
    const char* record;
    int x, y;                                           // where the window is mapped
    long min_width, min_height, max_width, max_height;  // 0: no such limit asked for
  };
  const Case cases[] = {
      {R"({"x": 40, "y": 60, "width": 400, "height": 300})", 40, 60, 0, 0, 0, 0},
      {R"({"center": true, "width": 400, "height": 300})", (kScreenWidth - 400) / 2,
       (kScreenHeight - 300) / 2, 0, 0, 0, 0},
      // A position wins over centring.
      {R"({"center": true, "x": 10, "y": 20, "width": 400, "height": 300})", 10, 20, 0, 0, 0, 0},
      {R"({"x": 5, "y": 7, "minWidth": 300, "minHeight": 200, "maxWidth": 900, "maxHeight": 700})", 5, 7, 300,
       200, 900, 700},
      {R"({"x": 5, "y": 7, "maxWidth": 900})", 5, 7, 0, 0, 900, 32767},
  };
  for (const Case& c : cases) {
    auto window = make_window(c.record);
    ASSERT_TRUE(window);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display(), x_window(*window), DefaultRootWindow(display()), 0, 0, &x, &y, &child);
    EXPECT_EQ(std::pair(x, y), std::pair(c.x, c.y)) << c.record;

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display(), x_window(*window), &hints, &supplied)) << c.record;
    // GTK always states a minimum (the content's own); only an asked-for one is checked.
    EXPECT_EQ((hints.flags & PMaxSize) != 0, c.max_width != 0) << c.record;
    if (c.min_width != 0) {
      EXPECT_EQ(std::pair(hints.min_width, hints.min_height), std::pair(int(c.min_width), int(c.min_height)))
          << c.record;
    }
    if (c.max_width != 0) {
      EXPECT_EQ(std::pair(hints.max_width, hints.max_height), std::pair(int(c.max_width), int(c.max_height)))
          << c.record;
    }
  }
}

TEST_F(ToplevelWindowTest, StatesDecorationsVisibilityAndFocus) {
  struct Case {
    const char* record;
    std::vector<std::string> state;  // sorted
    bool decorated;
    bool mapped;
    bool takes_focus_on_map;
    bool accepts_focus;
  };
  const Case cases[] = {
      {R"({})", {}, true, true, true, true},
      {R"({"alwaysOnTop": true, "skipTaskbar": true})",
       {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"},
       true,
       true,
       true,
       true},
      {R"({"alwaysOnBottom": true, "visibleOnAllWorkspaces": true})",
       {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY"},
       true,
       true,
       true,
       true},
      {R"({"maximized": true})",
       {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"},
       true,
       true,
       true,
       true},
      {R"({"fullscreen": true})", {"_NET_WM_STATE_FULLSCREEN"}, true, true, true, true},
      {R"({"decorations": false})", {}, false, true, true, true},
      {R"({"focus": false})", {}, true, true, false, true},
      {R"({"focusable": false})", {}, true, true, false, false},
      {R"({"visible": false})", {}, true, false, true, true},
  };
  for (const Case& c : cases) {
    auto window = make_window(c.record);
    ASSERT_TRUE(window);
    GtkWidget* widget = GTK_WIDGET(gtk_window_of(*window));
    EXPECT_EQ(gtk_widget_get_mapped(widget) == TRUE, c.mapped) << c.record;
    if (!c.mapped) continue;  // nothing is asked of a window manager before the window is shown
    EXPECT_EQ(wm_state(*window), c.state) << c.record;

    GdkWMDecoration decorations{};
    const bool hinted = gdk_window_get_decorations(gtk_widget_get_window(widget), &decorations);
    EXPECT_EQ(!hinted || decorations != 0, c.decorated) << c.record;

    EXPECT_EQ(gtk_window_get_focus_on_map(gtk_window_of(*window)) == TRUE, c.takes_focus_on_map) << c.record;
    XWMHints* wm_hints = XGetWMHints(display(), x_window(*window));
    ASSERT_NE(wm_hints, nullptr) << c.record;
    EXPECT_EQ((wm_hints->flags & InputHint) != 0 && wm_hints->input == True, c.accepts_focus) << c.record;
    XFree(wm_hints);
  }
}

GtkWidget* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = find_web_view(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

TEST_F(ToplevelWindowTest, FileDropsAreTakenFromThePageOnlyWhenTheRecordSaysSo) {
  // A folder of its own (a process id names no unique folder where /tmp is shared between pid
  // namespaces).
  std::string pattern = (std::filesystem::temp_directory_path() / "novra-window-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path data_folder = pattern;
  for (const auto& [record, guarded] :
       {std::pair{R"({})", true}, std::pair{R"({"dragDropEnabled": false})", false}}) {
    auto window = make_window(record);
    ASSERT_TRUE(window);
    WebViewSpec spec;
    spec.label = "main";
    spec.engine.data_folder = data_folder;
    ASSERT_TRUE(window->create_web_view(std::move(spec))) << record;
    GtkWidget* web_view = find_web_view(GTK_WIDGET(gtk_window_of(*window)));
    ASSERT_NE(web_view, nullptr) << record;
    EXPECT_EQ(has_file_drop_guard(web_view), guarded) << record;
  }
  // The engine's network process may still be writing its databases there as the views go: the
  // folder is removed once it lets go of it.
  std::error_code removal;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::filesystem::remove_all(data_folder, removal); !removal) break;
    g_usleep(50'000);
  }
  EXPECT_FALSE(removal) << removal.message();
}

const shell::WindowOrigins kOrigins{.wallet = "http://localhost:8081", .own_origins = {"novra://localhost/"}};

// One page cannot open windows without end: the program's windows stop at the cap, the main
// one counted, and a closed one makes room again.
TEST_F(ToplevelWindowTest, PopupsStopAtTheCap) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  PermissionAnswers answers;
  auto opener = adopt(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  DesktopHandOver hand_over(GTK_WINDOW(window));
  PopupWindows popups(GTK_WINDOW(window), nullptr, answers, ZoomGuard{}, kOrigins, hand_over);
  std::vector<WebKitWebView*> opened;
  for (int call = 0; call < 40; ++call)
    if (WebKitWebView* popup = popups.open(opener.get(), "http://localhost:8081/popup.html"))
      opened.push_back(popup);
  EXPECT_EQ(opened.size(), shell::kMaxProgramWindows - 1);
  EXPECT_EQ(popups.open(opener.get(), "about:blank"), nullptr);
  gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(opened.front())));
  settle();
  EXPECT_NE(popups.open(opener.get(), "about:blank"), nullptr);
  // Neither another site nor a local file opens as a window of the program.
  popups.close_all();
  settle();
  EXPECT_EQ(popups.open(opener.get(), "file:///etc/hostname"), nullptr);
  EXPECT_EQ(popups.open(opener.get(), "data:text/html,x"), nullptr);
  gtk_widget_destroy(window);
  settle();
}

// The page area's handlers outlive the window: destroying it takes the web view and its find
// controller, which only the window held, before the area lets go of them.
TEST_F(ToplevelWindowTest, PageAreaOutlivesItsDestroyedWindowQuietly) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // GTK's list of toplevels holds it
  PermissionAnswers answers;
  DesktopHandOver hand_over(GTK_WINDOW(window));
  PopupWindows popups(GTK_WINDOW(window), nullptr, answers, ZoomGuard{}, kOrigins, hand_over);
  auto area = std::make_unique<PageArea>(WEBKIT_WEB_VIEW(webkit_web_view_new()), popups, answers);
  gtk_container_add(GTK_CONTAINER(window), area->widget());
  gtk_widget_show_all(window);
  settle();
  gtk_widget_destroy(window);
  settle();
  area.reset();
}

// A page's own windows swallow zoom input as the main window does: a handler connected after
// the window's own sees none of it, and sees the rest.
TEST_F(ToplevelWindowTest, PopupsSwallowZoomInputLikeTheMainWindow) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  PermissionAnswers answers;
  auto opener = adopt(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  DesktopHandOver hand_over(GTK_WINDOW(window));
  PopupWindows popups(GTK_WINDOW(window), nullptr, answers, ZoomGuard{}, kOrigins, hand_over);
  GtkWidget* popup = GTK_WIDGET(popups.open(opener.get(), nullptr));
  // GTK drops events for windows that are not on screen.
  gtk_widget_show(gtk_widget_get_toplevel(popup));
  settle();

  struct Case {
    const char* what;
    GdkEventType type;
    const char* signal;
    guint keyval_or_none;
    guint state;
    bool swallowed;
  };
  const Case cases[] = {
      {"Ctrl+wheel", GDK_SCROLL, "scroll-event", 0, GDK_CONTROL_MASK, true},
      {"wheel", GDK_SCROLL, "scroll-event", 0, 0, false},
      {"Ctrl+plus", GDK_KEY_PRESS, "key-press-event", GDK_KEY_plus, GDK_CONTROL_MASK, true},
      {"a", GDK_KEY_PRESS, "key-press-event", GDK_KEY_a, 0, false},
      {"pinch", GDK_TOUCHPAD_PINCH, "event", 0, 0, true},
  };
  for (const Case& c : cases) {
    int reached = 0;
    const SignalConnection probe(popup, c.signal,
                                 G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                                   ++*static_cast<int*>(count);
                                   return TRUE;
                                 }),
                                 &reached);
    GdkEvent* event = gdk_event_new(c.type);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(popup)));
    if (c.type == GDK_SCROLL) {
      event->scroll.direction = GDK_SCROLL_UP;
      event->scroll.state = c.state;
    } else if (c.type == GDK_KEY_PRESS) {
      event->key.keyval = c.keyval_or_none;
      event->key.state = c.state;
    } else {
      event->touchpad_pinch.phase = GDK_TOUCHPAD_GESTURE_PHASE_BEGIN;
      event->touchpad_pinch.scale = 1.5;
    }
    gtk_widget_event(popup, event);
    gdk_event_free(event);
    EXPECT_EQ(reached == 0, c.swallowed) << c.what;
  }
  gtk_widget_destroy(window);
  settle();
}

}  // namespace
}  // namespace novra::platform
