/*
 * Answers a page's permission requests from the user's earlier choices, or asks in a dialog when
 * there is none. on_permission_request turns the engine's request into a PermissionKind and looks
 * it up with the page's origin in PermissionAnswers; without an answer, ask opens a prompt and
 * on_prompt_response later stores the choice and settles the request. on_permission_query reads
 * the same answers but never opens a prompt. Both return FALSE to leave the matter to the engine.
 */
#include "platform/gtk/permission_prompt.h"

#include <memory>
#include <string_view>

#include "platform/gtk/callback_guard.h"
#include "platform/gtk/gobject_ref.h"
#include "web/ascii.h"

namespace novra::platform {
namespace {

// An empty result means that this program does not handle the request, and the caller then leaves
// it untouched.
std::optional<PermissionKind> kind_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::notifications;
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::location;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PermissionKind::clipboard_read;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Sharing the screen is not offered: the engine's own answer (no) stands.
    if (webkit_user_media_permission_is_for_display_device(media)) return std::nullopt;
    const bool video = webkit_user_media_permission_is_for_video_device(media);
    const bool audio = webkit_user_media_permission_is_for_audio_device(media);
    // Tested before the single devices, or a request for both would be shown and stored as one for
    // the camera alone.
    if (video && audio) return PermissionKind::camera_and_microphone;
    if (video) return PermissionKind::camera;
    if (audio) return PermissionKind::microphone;
  }
  return std::nullopt;
}

// No name maps to camera_and_microphone, so a query asks about one device at a time.
std::optional<PermissionKind> kind_named(std::string_view name) {
  if (name == "notifications") return PermissionKind::notifications;
  if (name == "geolocation") return PermissionKind::location;
  if (name == "clipboard-read") return PermissionKind::clipboard_read;
  if (name == "camera") return PermissionKind::camera;
  if (name == "microphone") return PermissionKind::microphone;
  return std::nullopt;
}

const char* wish(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::notifications:
      return "Show notifications";
    case PermissionKind::camera:
      return "Use your camera";
    case PermissionKind::microphone:
      return "Use your microphone";
    case PermissionKind::camera_and_microphone:
      return "Use your camera and microphone";
    case PermissionKind::clipboard_read:
      return "See text and images copied to the clipboard";
    case PermissionKind::location:
      return "Know your location";
  }
  return "";
}

// What the prompt asks, in one sentence: its accessible name, in place of the message dialog's
// "Question".
std::string question(const std::string& origin, PermissionKind kind) {
  // front() below needs a non-empty string, so a new PermissionKind must get its own text in wish.
  std::string wished = wish(kind);
  wished.front() = web::to_ascii_lower(wished.front());
  return "Allow " + origin + " to " + wished + "?";
}

std::string origin_text(WebKitSecurityOrigin* origin) {
  // The engine returns a newly allocated string, or null for an opaque origin; a null origin and a
  // null string both end as empty text.
  std::unique_ptr<char, GFreeDeleter> text(origin != nullptr ? webkit_security_origin_to_string(origin)
                                                             : nullptr);
  return text ? std::string(text.get()) : std::string();
}

// Uses the address of the page in the view, so a request from an embedded frame is asked and
// stored under the top page's origin.
std::string origin_of_page(WebKitWebView* web_view) {
  const char* uri = webkit_web_view_get_uri(web_view);
  if (uri == nullptr) return {};
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  std::string text = origin_text(origin);
  // The origin was created here with a reference of its own; text is already a copy.
  webkit_security_origin_unref(origin);
  return text;
}

void decide(WebKitPermissionRequest* request, bool allowed) {
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

// One open prompt; freed with its dialog. A request left undecided when the dialog goes
// (its window closed) is denied by the engine when its last reference goes.
struct Prompt {
  // Holds a reference because the answer arrives long after the signal that brought the request
  // has returned.
  GObjectRef<WebKitPermissionRequest> request;
  // Borrowed: the answers must outlive every open prompt.
  PermissionAnswers* answers;
  std::string origin;
  PermissionKind kind;
};

void on_prompt_response(GtkDialog* dialog, gint response, gpointer data) {
  guarded("permission prompt answered", [&] {
    auto& prompt = *static_cast<Prompt*>(data);
    // Closing the dialog or pressing Escape gives another response code and lands in the else
    // branch, which stores nothing.
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
      const bool allowed = response == GTK_RESPONSE_ACCEPT;
      prompt.answers->keep(prompt.origin, prompt.kind, allowed);
      decide(prompt.request.get(), allowed);
    } else {
      // Dismissed without an answer: refused this time, asked again next time.
      decide(prompt.request.get(), false);
    }
    // Comes last because destroying the dialog drops its signal handler, and with it the prompt
    // through delete_prompt.
    gtk_widget_destroy(GTK_WIDGET(dialog));
  });
}

// Runs when the handler's closure goes, so the prompt is freed both after an answer and when the
// parent window takes the dialog with it.
void delete_prompt(gpointer data, GClosure*) {
  delete static_cast<Prompt*>(data);
}

void ask(WebKitWebView* web_view, WebKitPermissionRequest* request, PermissionAnswers& answers,
         std::string origin, PermissionKind kind) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
  // For a view outside any window, gtk_widget_get_toplevel returns some other widget, which must
  // not be cast to a window.
  GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // The origin goes in as an argument, not as the format, so a percent sign in it is shown as it
  // is.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s wants to", origin.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", wish(kind));
  gtk_window_set_title(GTK_WINDOW(dialog), "Permission request");
  // A dialog that waits for an answer, not an alert that only informs.
  AtkObject* accessible = gtk_widget_get_accessible(dialog);
  atk_object_set_role(accessible, ATK_ROLE_DIALOG);
  atk_object_set_name(accessible, question(origin, kind).c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Block", GTK_RESPONSE_REJECT, "_Allow", GTK_RESPONSE_ACCEPT,
                         nullptr);
  // Moves origin away, so the dialog's text and accessible name have to be set before this.
  auto* prompt = new Prompt{retain(request), &answers, std::move(origin), kind};
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_prompt_response), prompt, delete_prompt,
                        static_cast<GConnectFlags>(0));
  // Returns at once without waiting; the answer comes through on_prompt_response.
  gtk_widget_show(dialog);
}

}  // namespace

std::optional<bool> PermissionAnswers::find(const std::string& origin, PermissionKind kind) const {
  // The kind must match exactly: an answer for camera_and_microphone does not settle a later
  // request for the camera alone.
  const auto found = answers_.find({origin, kind});
  if (found == answers_.end()) return std::nullopt;
  return found->second;
}

void PermissionAnswers::keep(const std::string& origin, PermissionKind kind, bool allowed) {
  // Two prompts for the same origin and kind can be open together, as nothing is stored until one
  // is answered; the later answer wins.
  answers_.insert_or_assign({origin, kind}, allowed);
}

gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request, gpointer data) {
  return guarded("permission request", [&]() -> gboolean {
    const auto kind = kind_of(request);
    // Anything else gets the engine's own answer.
    if (!kind) return FALSE;
    auto& answers = *static_cast<PermissionAnswers*>(data);
    std::string origin = origin_of_page(web_view);
    // Without an origin there is nothing to name in the prompt, and all such pages would share one
    // stored answer.
    if (origin.empty()) {
      webkit_permission_request_deny(request);
      return TRUE;
    }
    // Tests whether an answer exists, not what it is: a stored refusal enters this branch as well.
    if (const auto known = answers.find(origin, *kind)) {
      decide(request, *known);
      return TRUE;
    }
    ask(web_view, request, answers, std::move(origin), *kind);
    // Handled though still undecided: the prompt's reference keeps the request open until the user
    // answers.
    return TRUE;
  });
}

gboolean on_permission_query(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer data) {
  return guarded("permission query", [&]() -> gboolean {
    const auto kind = kind_named(webkit_permission_state_query_get_name(query));
    if (!kind) return FALSE;
    // The origin comes from the query here, not from the view's address.
    const auto known = static_cast<PermissionAnswers*>(data)->find(
        origin_text(webkit_permission_state_query_get_security_origin(query)), *kind);
    // Not asked yet: the engine's own answer ("prompt").
    if (!known) return FALSE;
    webkit_permission_state_query_finish(
        query, *known ? WEBKIT_PERMISSION_STATE_GRANTED : WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
  });
}

}  // namespace novra::platform
