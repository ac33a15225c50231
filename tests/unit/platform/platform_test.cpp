// The web view's reply runner: replies may come after the view has closed.

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fake_platform.h"

namespace novra::platform {
namespace {

TEST(WebViewDocumentScript, RunsWhileTheViewExistsAndNothingAfter) {
  FakePlatform platform;
  auto view = std::make_unique<FakeWebView>(platform, "main");
  const DocumentScript reply = view->current_document_script();
  reply("first()");
  EXPECT_EQ(view->scripts_run, std::vector<std::string>{"first()"});
  view.reset();
  reply("late()");  // no view to run in: nothing happens (under ASan, no use after free)
}

}  // namespace
}  // namespace novra::platform
