#include "shell/compositing_policy.h"

#include <array>

#include "web/ascii.h"

namespace novra::shell {

bool is_software_renderer(std::string_view renderer) {
  // Mesa's llvmpipe and softpipe (also under zink, which names the Vulkan device it runs on,
  // lavapipe being llvmpipe's), its older swrast ("Software Rasterizer"), Google's
  // SwiftShader, and Microsoft's software device as Mesa's Direct3D 12 driver names it (WSL).
  static constexpr std::array<std::string_view, 6> kSoftware = {
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render driver"};
  const std::string lowered = web::ascii_lowercase(renderer);
  for (std::string_view name : kSoftware) {
    if (lowered.find(name) != std::string::npos) return true;
  }
  return false;
}

CompositingPolicy compositing_policy(const DisplayGl& gl) {
  // Where GL runs on the processor (or there is none), the compositor only adds work. On
  // Mesa's llvmpipe under Xvfb, against the bare engine (which composites), 4 alternating
  // pairs of bench/frames/compare_frames.py on the wallet-like page: without the compositor
  // 100 re-renders took 0.71x the time and 0.53x the processor, a page polling every 250 ms
  // 0.48x the processor a minute, Σ PSS after load 0.63x, and the scroll's frames came at
  // least as often (median interval 9 against 16.5 ms). The compositor with memory-pressure
  // limits or the document-viewer cache model moved none of these beyond the pairs' spread.
  // With a GPU the compositor's work leaves the processor, and the engine's own default is
  // what every other program of the engine gets; that branch was not measurable here.
  if (gl.available && !gl.renderer.empty() && !is_software_renderer(gl.renderer)) {
    return CompositingPolicy::engine_default;
  }
  return CompositingPolicy::never;
}

}  // namespace novra::shell
