// The LOD build's log text and progress counters.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "QRNShared/DistantTerrain/LODBuildLog.h"

namespace {

// Checks text and counters that are shared by the whole process. Taking the log also empties it,
// so the log tests first discard whatever earlier code left there.
TEST(LODBuildLogTest, LinesEndInCarriageReturnLineFeedAndLongOnesAreCut) {
  (void)TakeBuildLog();
  AppendBuildLog("Atlas %s: %d textures", "atlas_out_normals", 12);
  const std::string longText(2000, 'x');
  AppendBuildLog("%s", longText.c_str());
  // The 2000 characters are cut to 1023 before the line ending is added, so a cut line still ends
  // properly.
  EXPECT_EQ(TakeBuildLog(), "Atlas atlas_out_normals: 12 textures\r\n" + std::string(1023, 'x') + "\r\n");
  EXPECT_EQ(TakeBuildLog(), "");
}

TEST(LODBuildLogTest, WorkerThreadsAppendWholeLines) {
  (void)TakeBuildLog();
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < 100; ++i) AppendBuildLog("worker %d line %d", t, i);
    });
  }
  for (std::thread& worker : workers) worker.join();
  const std::string text = TakeBuildLog();
  size_t lines = 0;
  // Stepping by 2 skips the pair just found; 4 workers times 100 lines gives 400.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 400u);
  EXPECT_NE(text.find("worker 3 line 99\r\n"), std::string::npos);
}

TEST(LODBuildLogTest, ProgressIsTheShareOfChunksDone) {
  SetBuildProgress(0, 0);
  // A total of zero must give 0, not the NaN of 0/0.
  EXPECT_EQ(GetBuildProgress(), 0.0f);
  SetBuildProgress(1, 4);
  AddBuildProgress();
  EXPECT_EQ(GetBuildProgress(), 0.5f);
  SetBuildProgress(0, 0);
}

}  // namespace
