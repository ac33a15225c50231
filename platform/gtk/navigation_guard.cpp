#include "platform/gtk/navigation_guard.h"

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/desktop_hand_over.h"

namespace novra::platform {

NavigationGuard::NavigationGuard(WebKitWebView* web_view, shell::WindowOrigins origins,
                                 shell::WindowKind kind, std::vector<std::string> registered_schemes,
                                 DesktopHandOver& hand_over, std::function<void()> on_leave)
    : origins_(std::move(origins)),
      kind_(kind),
      registered_schemes_(std::move(registered_schemes)),
      hand_over_(hand_over),
      on_leave_(std::move(on_leave)) {
  connections_.emplace_back(web_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
}

NavigationGuard::~NavigationGuard() {
  connections_.clear();
  if (leave_source_ != 0) g_source_remove(leave_source_);
}

bool NavigationGuard::stops(const char* target, bool at_response) {
  if (target == nullptr) return false;
  // A document address as it starts may be a frame's: its main-frame form is judged at the response.
  if (!at_response && shell::is_document_address(target, registered_schemes_)) return false;
  const auto decision = shell::top_level_navigation(origins_, kind_, target);
  if (decision.outcome == shell::NavigationOutcome::load) return false;
  if (decision.outcome == shell::NavigationOutcome::hand_over) hand_over_.open(target);
  // Not from inside the view's own signal: closing the window takes the view with it.
  if (decision.close_window && on_leave_ && leave_source_ == 0)
    leave_source_ = g_idle_add(&NavigationGuard::leave, this);
  return true;
}

gboolean NavigationGuard::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self) {
  return guarded("navigation policy", [&]() -> gboolean {
    auto& guard = *static_cast<NavigationGuard*>(self);
    const char* target = nullptr;
    bool at_response = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
      // The address the response came from, after any redirect.
      target = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
      at_response = true;
    } else {
      // New-window requests reach the view's create signal, where they are decided.
      return FALSE;
    }
    if (!guard.stops(target, at_response)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  });
}

gboolean NavigationGuard::leave(gpointer self) {
  return guarded("window left for another site", [&]() -> gboolean {
    auto& guard = *static_cast<NavigationGuard*>(self);
    guard.leave_source_ = 0;
    // The window may be destroyed by this call, and this guard with it.
    const auto on_leave = guard.on_leave_;
    on_leave();
    return G_SOURCE_REMOVE;
  });
}

}  // namespace novra::platform
