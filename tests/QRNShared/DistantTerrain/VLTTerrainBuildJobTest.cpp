// The LOD build's planning: which chunks a build queues for what is asked
// and what exists, and the square of cells a worldspace's LOD covers.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "QRNShared/DistantTerrain/LODBuildLog.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

using Job = VLTTerrainBuildJob;
using Product = Job::Product;
using Key = std::tuple<Product, int, int, uint32_t>;

// Every product of every chunk of the 8 x 8 square at (0, 0), levels 1 to 8.
std::set<Key> EverythingOf8() {
  // Level 1 gives 64 chunks, level 2 gives 16, level 4 gives 4 and level 8 gives 1: 85 chunks with
  // four products each, so 340 keys.
  std::set<Key> all;
  for (uint32_t level : {1u, 2u, 4u, 8u}) {
    for (int x = 0; x < 8; x += int(level)) {
      for (int y = 0; y < 8; y += int(level)) {
        for (Product p : {Product::kScratchMesh, Product::kFinalMesh, Product::kSourceDiffuse, Product::kSourceNormal})
          all.insert({p, x, y, level});
      }
    }
  }
  return all;
}

// The job's workers and log are process-wide: each test leaves none behind.
class VLTTerrainBuildJobTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The workers go first, so that the drain after it also drops what was logged up to their
    // deletion.
    VLTTerrainBuildThread::DeleteWorkers();
    (void)TakeBuildLog();
  }
  // x0 and y0 keep their defaults. The keys of EverythingOf8 match only if those are 0.
  static Job::Square Square8() {
    Job::Square square;
    square.size = 8;
    square.stride = 8;
    return square;
  }
};

TEST_F(VLTTerrainBuildJobTest, PlanningQueuesWhatIsAskedAndMissing) {
  const std::set<Key> all = EverythingOf8();
  std::set<Key> allButOneFinal = all;
  // The scratch mesh of this chunk stays in the set, so the missing final alone must queue it: 1
  // queued and 84 of 85 skipped.
  allButOneFinal.erase({Product::kFinalMesh, 0, 0, 4});
  struct Case {
    const char* name;
    uint32_t flags;
    std::set<Key> existing;
    std::map<uint32_t, uint32_t> counts;
    uint32_t skipped;
  } cases[] = {
      {"meshes, nothing built: the whole tree down to cells", Job::kMeshes, {}, {{1, 64}, {2, 16}, {4, 4}, {8, 1}}, 0},
      {"meshes, everything built", Job::kMeshes, all, {}, 85},
      {"meshes, a level-4 scratch without its final", Job::kMeshes, allButOneFinal, {{4, 1}}, 84},
      {"normal textures only: final levels", Job::kNormal, {}, {{4, 4}, {8, 1}}, 0},
      {"diffuse textures, all there", Job::kDiffuse, all, {}, 5},
      {"objects: every final chunk again", Job::kObjects, all, {{4, 4}, {8, 1}}, 0},
      {"trees and meshes, everything built: the chunks again, not the cells", Job::kTrees | Job::kMeshes, all,
       {{2, 16}, {4, 4}, {8, 1}}, 64},
  };
  // Queued and skipped chunks add up to the chunks considered: 85 when meshes are asked for (21 +
  // 64 in the last case), but 5 for textures or objects alone, where levels 1 and 2 count as
  // neither.
  for (const Case& c : cases) {
    Job job(nullptr, 4, 32, 4, 4);
    // The callback answers from the case's set, so what exists doesn't depend on files on disk.
    job.Plan(c.flags, Square8(), [&c](Product p, int x, int y, uint32_t level) {
      return c.existing.count({p, x, y, level}) != 0;
    });
    EXPECT_EQ(job.GetLevelCounts(), c.counts) << c.name;
    EXPECT_EQ(job.GetSkippedCount(), c.skipped) << c.name;
    uint32_t queued = 0;
    for (const auto& [level, count] : c.counts) queued += count;
    EXPECT_EQ(job.GetQueue().size(), queued) << c.name;
  }
}

TEST_F(VLTTerrainBuildJobTest, TheQueueRunsLevelBySmallestFirstWithFinalFlags) {
  Job job(nullptr, 4, 32, 4, 4);
  job.Plan(Job::kMeshes, Square8(), [](Product, int, int, uint32_t) { return false; });
  // 0 lies below every level, so the first item passes. Equal levels pass too, since a level holds
  // many chunks.
  uint32_t last = 0;
  for (const auto& [level, item] : job.GetQueue()) {
    EXPECT_GE(level, last);
    last = level;
    EXPECT_EQ(item.level, level);
    EXPECT_EQ(item.final, level >= 4) << level;
  }
  // Also proves that the loop ran: an empty queue would pass every check inside it.
  EXPECT_EQ(last, 8u);
}

TEST_F(VLTTerrainBuildJobTest, ASingleCellIsQueuedAlthoughItExists) {
  Job job(nullptr, 4, 32, 4, 4);
  // The cell lies outside Square8 (y is -5) and the callback reports everything as built, yet it
  // must be the one item queued.
  job.SetSingleChunk(3, -5, 1);
  job.Plan(Job::kMeshes, Square8(), [](Product, int, int, uint32_t) { return true; });
  // Stops the test here on an empty queue, whose begin() must not be dereferenced below.
  ASSERT_EQ(job.GetQueue().size(), 1u);
  EXPECT_EQ(job.GetQueue().begin()->second.x, 3);
  EXPECT_EQ(job.GetQueue().begin()->second.y, -5);
  EXPECT_EQ(job.GetQueue().begin()->first, 1u);
}

TEST_F(VLTTerrainBuildJobTest, IlvarisHasItsFixedSquareAndNothingPastIt) {
  QRNWorldSpace world;
  world.SetEditorID("Ilvaris");
  // No bounds were set, so the square can come only from the editor ID.
  const Job::Square square = Job::ComputeSquare(&world);
  EXPECT_EQ(square.x0, -96);
  EXPECT_EQ(square.y0, -96);
  EXPECT_EQ(square.size, 192);
  // 256 is the next power of two above 192. A tree that wide from -96 would reach 160, so planning
  // has to leave out chunks starting at 96 or beyond.
  EXPECT_EQ(square.stride, 256u);
  Job job(&world, 4, 32, 4, 4);
  job.Plan(Job::kMeshes, square, [](Product, int, int, uint32_t) { return false; });
  EXPECT_EQ(job.GetLevelCounts().at(1), 192u * 192u);
  for (const auto& [level, item] : job.GetQueue()) {
    ASSERT_LT(item.x, 96) << level;
    ASSERT_LT(item.y, 96) << level;
  }
}

TEST_F(VLTTerrainBuildJobTest, TheSquareCoversTheCellsOfTheBounds) {
  struct Case {
    int32_t size;
    uint32_t stride;
  } strides[] = {{0, 1}, {1, 1}, {2, 2}, {9, 16}, {128, 128}, {129, 256}};
  // The stride is the smallest power of two not below the size: 9 gives 16, 128 stays, 129 gives
  // 256. Size 0 still gives 1.
  for (const Case& c : strides) EXPECT_EQ(Job::StrideForSize(c.size), c.stride) << c.size;
  QRNWorldSpace world;
  world.SetEditorID("Elsewhere");
  // A worldspace without cells has no bounds: nothing to plan.
  EXPECT_EQ(Job::ComputeSquare(&world).size, 0);
  // The bounds span 8 cells by 2, at 4096 units a cell. The square takes the longer side, hence
  // size 8 from the corner (-3, 0).
  world.SetBounds(-3 * 4096.0f, 0.0f, 5 * 4096.0f, 2 * 4096.0f);
  const Job::Square square = Job::ComputeSquare(&world);
  EXPECT_EQ(square.x0, -3);
  EXPECT_EQ(square.y0, 0);
  EXPECT_EQ(square.size, 8);
  EXPECT_EQ(square.stride, 8u);
  // A single cell still gets a root node with final files (the root is at least the smallest final level).
  Job job(&world, 4, 32, 4, 4);
  Job::Square one;
  one.size = 1;
  one.stride = Job::StrideForSize(1);
  EXPECT_EQ(job.RootLevel(one), 4u);
  job.Plan(Job::kMeshes, one, [](Product, int, int, uint32_t) { return false; });
  // One chunk per level up to the root, although the level 2 and level 4 chunks reach past the
  // single cell.
  EXPECT_EQ(job.GetLevelCounts(), (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {4, 1}}));
}

TEST_F(VLTTerrainBuildJobTest, AJobCountsTheProcessorsAndMakesOneWorkerEach) {
  (void)TakeBuildLog();
  Job job(nullptr, 4, 32, 4, 4);
  EXPECT_GE(job.GetThreadCount(), 1u);
  EXPECT_EQ(VLTTerrainBuildThread::GetWorkers(1).size(), job.GetThreadCount());
  // The whole log is compared, so it had to be emptied before the job was made, and any further
  // line would fail the test.
  EXPECT_EQ(TakeBuildLog(), "Using " + std::to_string(job.GetThreadCount()) + " processors/cores.\r\n");
}

}  // namespace
