// A real build of an 8 x 8-cell worldspace through the job, its dispatcher
// and its workers (one per processor): meshes and trees, then textures
// alone; the log's level order and summary, the LOD settings file, every
// file, a rerun that plans nothing, and a cancel whose build the next run
// completes. The test's thread is the UI thread and runs what the workers
// hand it while it waits.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/DistantTerrain/LODBuildLog.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildDispatcherThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

using Job = VLTTerrainBuildJob;

class VLTTerrainBuildRunTest : public TerrainChunkBuild::ChunkBuildDeviceFixture {
 protected:
  void SetUp() override {
    ChunkBuildDeviceFixture::SetUp();
    MakeSlope(0, 0, 8, 8);
    m_worldSpace->SetBounds(0.0f, 0.0f, 8.0f * TerrainChunkBuild::kCell, 8.0f * TerrainChunkBuild::kCell);
    (void)TakeBuildLog();
  }
  void TearDown() override {
    // The dispatcher and the workers are process-wide: none is left behind.
    VLTTerrainBuildDispatcherThread::Delete();
    VLTTerrainBuildThread::DeleteWorkers();
    (void)TakeBuildLog();
    ChunkBuildDeviceFixture::TearDown();
  }

  // Runs a build with flags to its end as the progress window does, and
  // answers its log. With cancelOnLine the build is cancelled as soon as the
  // log holds that text.
  std::string Build(uint32_t flags, const std::string& cancelOnLine = "") {
    auto job = std::make_unique<Job>(m_worldSpace, 4, 32, 4, 4);
    job->Start(flags);
    std::string log;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!job->IsDone() && std::chrono::steady_clock::now() < until) {
      QXUIThreadQueue::ProcessPending();
      log += TakeBuildLog();
      if (!cancelOnLine.empty() && !job->IsCanceled() && log.find(cancelOnLine) != std::string::npos) job->Cancel(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(job->IsDone()) << log;
    log += TakeBuildLog();
    job->Shutdown();
    return log;
  }
  static size_t Find(const std::string& log, const std::string& text) { return log.find(text); }
  // Whether the builders' file exists below the working folder.
  static bool Exists(const char* path) { return std::filesystem::exists(Slashed(path)); }
  static std::string Scratch(int x, int y, uint32_t level) {
    char name[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::ScratchTerrainMeshName(name, sizeof name, "TestWorld", x, y, int(level));
    return name;
  }
  static std::string Final(int x, int y, uint32_t level) {
    char name[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TerrainMeshName(name, sizeof name, "TestWorld", x, y, int(level));
    return name;
  }
  static std::string Normal(int x, int y, uint32_t level) {
    char name[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::SourceNormalTextureName(name, sizeof name, "TestWorld", x, y, int(level));
    return name;
  }
  // Counts the scratch meshes of a level over the square.
  static int CountScratch(uint32_t level) {
    int count = 0;
    for (int x = 0; x < 8; x += int(level))
      for (int y = 0; y < 8; y += int(level)) count += Exists(Scratch(x, y, level).c_str());
    return count;
  }
};

TEST_F(VLTTerrainBuildRunTest, MeshesAndTreesThenTexturesBuildEveryLevelInOrderAndARerunPlansNothing) {
  const std::string log = Build(Job::kMeshes | Job::kTrees);
  // Planned bottom up, built level by level.
  for (const char* line : {"Creating queue of files to be built...", "Building 64 chunks at level 1.",
                           "Building 16 chunks at level 2.", "Building 4 chunks at level 4.",
                           "Building 1 chunks at level 8.", "*** Building level 1 ***", "*** Finished building level 1 ***",
                           "*** Building level 2 ***", "*** Finished building level 2 ***", "*** Building level 4 ***",
                           "*** Finished building level 4 ***", "*** Building level 8 ***",
                           "*** Finished building level 8 ***", "Waiting for build worker threads to finish...",
                           "Build complete.", " total water vertices (0 were removed in decimation)",
                           "No major issues detected."}) {
    EXPECT_NE(Find(log, line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_LT(Find(log, "*** Finished building level 1 ***"), Find(log, "*** Building level 2 ***"));
  EXPECT_LT(Find(log, "*** Finished building level 2 ***"), Find(log, "*** Building level 4 ***"));
  EXPECT_LT(Find(log, "*** Finished building level 4 ***"), Find(log, "*** Building level 8 ***"));
  EXPECT_LT(Find(log, "*** Finished building level 8 ***"), Find(log, "Build complete."));
  // No level-1 chunk finishes after level 2 began.
  EXPECT_LT(log.rfind("Finished level 1 at ("), Find(log, "*** Building level 2 ***"));
  EXPECT_EQ(Find(log, "FAILED"), std::string::npos) << log;
  // The water of the valley cells was counted.
  const size_t water = Find(log, " total water vertices");
  ASSERT_NE(water, std::string::npos);
  const size_t lineStart = log.rfind('\n', water) + 1;
  EXPECT_GT(std::stoi(log.substr(lineStart, water - lineStart)), 0) << log.substr(lineStart, 80);
  // The LOD settings: origin (0, 0), root 8, levels 4 to 8, field by field.
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::LODSettingsFileName(name, sizeof name, "TestWorld");
  EXPECT_EQ(FileBytes(Slashed(name).c_str()), std::string("\0\0\0\0\x08\0\0\0\x04\0\0\0\x08\0\0\0", 16));
  // Every file: scratch meshes of all levels, finals of the output levels, the tree list.
  for (uint32_t level : {1u, 2u, 4u, 8u}) {
    for (int x = 0; x < 8; x += int(level)) {
      for (int y = 0; y < 8; y += int(level)) {
        EXPECT_TRUE(Exists(Scratch(x, y, level).c_str())) << Scratch(x, y, level);
        EXPECT_EQ(Exists(Final(x, y, level).c_str()), level >= 4) << Final(x, y, level);
      }
    }
  }
  VLTTerrainUtils::TreeListName(name, sizeof name, "TestWorld");
  EXPECT_TRUE(Exists(name)) << name;

  // Meshes again: everything is there.
  const std::string again = Build(Job::kMeshes);
  EXPECT_NE(Find(again, "Nothing to build.  Delete existing files if you want to build new ones."), std::string::npos)
      << again;
  EXPECT_EQ(Find(again, "*** Building level"), std::string::npos) << again;

  // Textures alone: one worker, the output levels only, each chunk's normal map.
  const std::string textures = Build(Job::kNormal);
  for (const char* line : {"Switching to singlethreaded mode since we are only building textures.",
                           "Building 4 chunks at level 4.", "Building 1 chunks at level 8.", "Build complete."}) {
    EXPECT_NE(Find(textures, line), std::string::npos) << line << "\n" << textures;
  }
  EXPECT_EQ(Find(textures, "at level 1."), std::string::npos) << textures;
  EXPECT_EQ(Find(textures, "at level 2."), std::string::npos) << textures;
  EXPECT_EQ(Find(textures, " total water vertices"), std::string::npos) << textures;
  for (const auto& [x, y, level] : {std::tuple{0, 0, 4u}, {4, 0, 4u}, {0, 4, 4u}, {4, 4, 4u}, {0, 0, 8u}})
    EXPECT_TRUE(Exists(Normal(x, y, level).c_str())) << Normal(x, y, level);
  const std::string texturesAgain = Build(Job::kNormal);
  EXPECT_NE(Find(texturesAgain, "Nothing to build."), std::string::npos) << texturesAgain;
}

TEST_F(VLTTerrainBuildRunTest, ACancelledBuildStopsBeforeTheNextLevelAndTheNextBuildCompletesIt) {
  const std::string log = Build(Job::kMeshes, "Finished level 1 at (");
  for (const char* line : {"Build cancel requested.  Canceling...", "Waiting for build worker threads to finish...",
                           "Build canceled.  All worker threads have been terminated."}) {
    EXPECT_NE(Find(log, line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(Find(log, "Build complete."), std::string::npos) << log;
  EXPECT_EQ(Find(log, "*** Finished building level 1 ***"), std::string::npos) << log;
  EXPECT_EQ(Find(log, "*** Building level 2 ***"), std::string::npos) << log;
  const int builtBefore = CountScratch(1);
  EXPECT_GT(builtBefore, 0);
  EXPECT_EQ(CountScratch(2), 0);
  // The next build finds what is missing: the rest of level 1 and every level above.
  const std::string resumed = Build(Job::kMeshes);
  if (builtBefore < 64) {
    EXPECT_NE(Find(resumed, "Building " + std::to_string(64 - builtBefore) + " chunks at level 1."), std::string::npos)
        << resumed;
  }
  EXPECT_NE(Find(resumed, "Building 16 chunks at level 2."), std::string::npos) << resumed;
  EXPECT_NE(Find(resumed, "Build complete."), std::string::npos) << resumed;
  EXPECT_EQ(CountScratch(1), 64);
  EXPECT_EQ(CountScratch(2), 16);
  EXPECT_EQ(CountScratch(4), 4);
  EXPECT_TRUE(Exists(Final(0, 0, 8).c_str()));
}

}  // namespace
