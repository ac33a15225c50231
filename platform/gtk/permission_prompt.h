#pragma once

// Asks the user before a page gets a permission (notifications, camera, microphone, reading
// the clipboard, location): a modal prompt over the page's window naming the page's origin
// and the permission, with "Allow" and "Block". Each answer holds for the rest of the run
// and is never written anywhere.

#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace novra::platform {

enum class PermissionKind {
  notifications,
  camera,
  microphone,
  camera_and_microphone,
  clipboard_read,
  location
};

class PermissionAnswers {
 public:
  std::optional<bool> find(const std::string& origin, PermissionKind kind) const;
  void keep(const std::string& origin, PermissionKind kind, bool allowed);

 private:
  std::map<std::pair<std::string, PermissionKind>, bool> answers_;
};

// Handlers for a web view's "permission-request" and "query-permission-state" signals; data
// is the PermissionAnswers, which must outlive every web view connected to it.
gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request, gpointer answers);
gboolean on_permission_query(WebKitWebView* web_view, WebKitPermissionStateQuery* query, gpointer answers);

}  // namespace novra::platform
