#include "platform/gtk/display_gl.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/gobject_ref.h"

namespace novra::platform {
namespace {

struct GdkWindowDestroyer {
  void operator()(GdkWindow* window) const { gdk_window_destroy(window); }
};

shell::DisplayGl read_display_gl() {
  // GDK makes its GL contexts with the display's own interface (GLX on X11, EGL on Wayland):
  // with a GPU behind the display the renderer names it; on a display without one (Xvfb, most
  // virtual machines) it names Mesa's software rasteriser. A display that offers no GL at
  // all fails the context, and that is an answer too.
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.width = 1;
  attributes.height = 1;
  const std::unique_ptr<GdkWindow, GdkWindowDestroyer> window(gdk_window_new(nullptr, &attributes, 0));
  if (!window) return {};
  GError* failure = nullptr;
  auto context = adopt(gdk_window_create_gl_context(window.get(), &failure));
  const bool realized = context && gdk_gl_context_realize(context.get(), &failure);
  const std::unique_ptr<GError, GErrorDeleter> error(failure);
  if (!realized) return {};
  gdk_gl_context_make_current(context.get());
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  shell::DisplayGl gl{.available = renderer != nullptr, .renderer = renderer != nullptr ? renderer : ""};
  gdk_gl_context_clear_current();
  return gl;
}

}  // namespace

const shell::DisplayGl& display_gl() {
  static const shell::DisplayGl gl = read_display_gl();
  return gl;
}

void apply_compositing_policy(WebKitSettings* settings) {
  if (shell::compositing_policy(display_gl()) == shell::CompositingPolicy::never)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace novra::platform
