#pragma once

#include <string>
#include <string_view>

namespace novra::shell {

// What the platform found out about the GL that its display offers the program.
struct DisplayGl {
  bool available = false;  // a GL context could be made on the display
  std::string renderer;    // that context's GL_RENDERER string
};

enum class CompositingPolicy {
  engine_default,  // the engine composites as it does on its own (on the GPU)
  never,           // the engine draws the page into the window without its compositor
};

// Whether a GL renderer string names a rasteriser that runs on the processor.
bool is_software_renderer(std::string_view renderer);

// How the engine draws pages on a display with this GL.
CompositingPolicy compositing_policy(const DisplayGl& gl);

}  // namespace novra::shell
