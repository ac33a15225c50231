// The words under a download's name.

#include "platform/gtk/download_status.h"

#include <gtest/gtest.h>

namespace novra::platform {
namespace {

TEST(DownloadStatus, TextPerStage) {
  using enum DownloadStage;
  struct Case {
    DownloadProgress progress;
    const char* text;
  };
  const Case cases[] = {
      {{running, 0, 0, ""}, "0 bytes"},
      {{running, 1, 0, ""}, "1 byte"},
      {{running, 1500, 3'400'000, ""}, "1.5 kB of 3.4 MB"},
      {{running, 999'999, 0, ""}, "1.0 MB"},
      {{done, 1024, 1024, ""}, "Done, 1.0 kB"},
      {{done, 5'000'000'000, 0, ""}, "Done, 5.0 GB"},
      {{failed, 10, 0, "Permission denied"}, "Failed: Permission denied"},
      {{failed, 10, 0, ""}, "Failed: unknown error"},
  };
  for (const Case& c : cases) EXPECT_EQ(download_status_text(c.progress), c.text) << c.text;
}

TEST(DownloadStatus, ReasonIsTheEndOfTheEngineMessage) {
  EXPECT_EQ(failure_reason("Error opening file /home/u/a.bin.part: Permission denied"), "Permission denied");
  EXPECT_EQ(failure_reason("No space left on device"), "No space left on device");
  EXPECT_EQ(failure_reason("odd: "), "odd: ");
}

}  // namespace
}  // namespace novra::platform
