#include "shell/compositing_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace novra::shell {
namespace {

struct Case {
  bool available;
  std::string renderer;
  CompositingPolicy expected;
};

// GL_RENDERER strings as drivers report them.
const Case kCases[] = {
    {true, "llvmpipe (LLVM 15.0.6, 256 bits)", CompositingPolicy::never},
    {true, "softpipe", CompositingPolicy::never},
    {true, "Software Rasterizer", CompositingPolicy::never},
    {true, "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", CompositingPolicy::never},
    {true, "Google SwiftShader", CompositingPolicy::never},
    {true, "D3D12 (Microsoft Basic Render Driver)", CompositingPolicy::never},
    {true, "LLVMPIPE (LLVM 16.0.0, 128 bits)", CompositingPolicy::never},
    {false, "", CompositingPolicy::never},
    // A context that was made but named nothing: no sign of hardware either.
    {true, "", CompositingPolicy::never},
    {true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", CompositingPolicy::engine_default},
    {true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
     CompositingPolicy::engine_default},
    {true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", CompositingPolicy::engine_default},
    {true, "virgl (Intel(R) Xe Graphics (TGL GT2))", CompositingPolicy::engine_default},
    {true, "D3D12 (Intel(R) Iris(R) Xe Graphics)", CompositingPolicy::engine_default},
};

TEST(CompositingPolicy, FollowsTheRendererTheDisplayOffers) {
  for (const Case& row : kCases) {
    EXPECT_EQ(compositing_policy(DisplayGl{.available = row.available, .renderer = row.renderer}),
              row.expected)
        << (row.available ? "GL " : "no GL ") << '"' << row.renderer << '"';
  }
}

}  // namespace
}  // namespace novra::shell
