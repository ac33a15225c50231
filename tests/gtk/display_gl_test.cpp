// The GL reading on a virtual X display: Xvfb renders GL on the processor whatever machine it
// runs on, so the reading must find a context there, name its renderer, and take it for a
// software rasteriser.

#include "platform/gtk/display_gl.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace novra::platform {
namespace {

TEST(DisplayGl, VirtualDisplayOffersSoftwareGl) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  const shell::DisplayGl& gl = display_gl();
  EXPECT_TRUE(gl.available);
  EXPECT_TRUE(shell::is_software_renderer(gl.renderer)) << gl.renderer;
  EXPECT_EQ(shell::compositing_policy(gl), shell::CompositingPolicy::never);
  // Read once: the second call is the same record.
  EXPECT_EQ(&display_gl(), &gl);
}

}  // namespace
}  // namespace novra::platform
