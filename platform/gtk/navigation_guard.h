#pragma once

// Keeps a web view's top-level page where the shell allows (shell/navigation_policy.h),
// whoever starts the navigation: a link, a form, the page's script, another window through
// `opener` or a frame through `top`, a server's redirect. WebKitGTK reports the navigations of
// every frame alike and cannot say who started one, so a navigation is judged by its target:
// one to an address no frame loads a document from (mail, telephone, unknown schemes) as it
// starts, any other at the main frame's response, which the engine tells apart, before anything
// of it is shown.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/signal_connection.h"
#include "shell/navigation_policy.h"

namespace novra::platform {

class DesktopHandOver;

class NavigationGuard {
 public:
  // web_view and hand_over must outlive the guard. registered_schemes: the program's schemes
  // on the view. on_leave runs, from the main loop, when the shell closes the window for
  // the navigation (a popup leaving for another site).
  NavigationGuard(WebKitWebView* web_view, shell::WindowOrigins origins, shell::WindowKind kind,
                  std::vector<std::string> registered_schemes, DesktopHandOver& hand_over,
                  std::function<void()> on_leave = {});
  NavigationGuard(const NavigationGuard&) = delete;
  NavigationGuard& operator=(const NavigationGuard&) = delete;
  ~NavigationGuard();

 private:
  // Whether the navigation to target is stopped.
  bool stops(const char* target, bool at_response);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean leave(gpointer self);

  shell::WindowOrigins origins_;
  shell::WindowKind kind_;
  std::vector<std::string> registered_schemes_;
  DesktopHandOver& hand_over_;
  std::function<void()> on_leave_;
  guint leave_source_ = 0;
  std::vector<SignalConnection> connections_;
};

}  // namespace novra::platform
