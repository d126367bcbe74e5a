// Line-of-sight occlusion voxels: lines without hits, the face a hit walls,
// the flood fill kept inside a closed room (and leaking through a hole until
// the gap filling closes it), the paged work list spilling to its temporary
// file, and the occlusion section saved and loaded with bad data refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "QRNShared/LOS/VLTLOSGenOcclusionArray.h"
#include "QRNShared/LOS/VLTLOSGenPagedStack.h"
#include "QXCore/AssertionCapture.h"

namespace {

constexpr int32_t kOrigin[3] = {0, 0, 0};
constexpr uint8_t kPlusX = 0x01, kMinusX = 0x02, kPlusY = 0x04, kMinusY = 0x08, kPlusZ = 0x10, kMinusZ = 0x20;

// The centre of voxel (x, y, z) of an array at the origin.
NiPoint3 Centre(uint32_t x, uint32_t y, uint32_t z) {
  return {8.0f * float(x) + 4.0f, 8.0f * float(y) + 4.0f, 8.0f * float(z) + 4.0f};
}

// Walls on the outer faces of the cube of voxels low..high on every axis.
void AddRoom(VLTLOSGenOcclusionArray& array, uint32_t low, uint32_t high) {
  for (uint32_t x = low; x <= high; ++x) {
    for (uint32_t y = low; y <= high; ++y) {
      for (uint32_t z = low; z <= high; ++z) {
        uint8_t walls = 0;
        if (x == low) walls |= kMinusX;
        if (x == high) walls |= kPlusX;
        if (y == low) walls |= kMinusY;
        if (y == high) walls |= kPlusY;
        if (z == low) walls |= kMinusZ;
        if (z == high) walls |= kPlusZ;
        array.SetVoxel(x, y, z, walls);
      }
    }
  }
}

bool InsideRoom(uint32_t x, uint32_t y, uint32_t z, uint32_t low, uint32_t high) {
  return x >= low && x <= high && y >= low && y <= high && z >= low && z <= high;
}

}  // namespace

TEST(LOSOcclusion, ALineWithoutHitsVotesEveryVoxelTwiceAndKeepsItsWalls) {
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 3, 4, 5);
  array.SetVoxel(1, 2, 3, kPlusY | kMinusZ);
  array.FindLine(2, 1, 2);  // along z through x 1, y 2; no physics world, so no hits
  for (uint32_t z = 0; z < 5; ++z) {
    EXPECT_EQ(array.GetVoxel(1, 2, z), z == 3 ? uint8_t(0x80 | kPlusY | kMinusZ) : uint8_t(0x80)) << z;
  }
  EXPECT_EQ(array.GetVoxel(1, 1, 0), 0);
  EXPECT_EQ(array.GetVoxel(0, 2, 0), 0);
}

TEST(LOSOcclusion, AHitWallsThePlusFaceOnlyPastTheVoxelsMiddle) {
  const struct {
    float t;
    int32_t voxel;
    bool plus;
  } cases[] = {{2.5f, 2, false}, {2.51f, 2, true}, {2.0f, 2, false}, {2.99f, 2, true},
               {-0.25f, 0, false}, {9.75f, 4, true}, {4.5f, 4, false}};
  for (const auto& c : cases) {
    bool plus = !c.plus;
    EXPECT_EQ(VLTLOSGenOcclusionArray::HitVoxel(c.t, 5, plus), c.voxel) << c.t;
    EXPECT_EQ(plus, c.plus) << c.t;
  }
}

TEST(LOSOcclusion, TheFloodFillStaysInsideAClosedRoom) {
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 8, 8, 8);
  AddRoom(array, 2, 4);
  array.AllocateColumns();
  // 27 room voxels; the seed is not marked, so its neighbour adds it back once.
  EXPECT_EQ(array.FloodFill(Centre(3, 3, 3)), 27u);
  for (uint32_t x = 0; x < 8; ++x) {
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t z = 0; z < 8; ++z) {
        EXPECT_EQ(array.IsOccluding(int32_t(x), int32_t(y), int32_t(z)), !InsideRoom(x, y, z, 2, 4))
            << x << " " << y << " " << z;
      }
    }
  }
  // A seed outside the voxels fills nothing.
  EXPECT_EQ(array.FloodFill({-1.0f, 4.0f, 4.0f}), 0u);
  EXPECT_EQ(array.FloodFill({4.0f, 4.0f, 64.0f}), 0u);
}

TEST(LOSOcclusion, VoxelsVotedOutsideTwiceAreMarkedButNeverEntered) {
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 5, 1, 1);
  array.SetVoxel(2, 0, 0, 0x80);  // two outside votes: a barrier without walls
  array.SetVoxel(1, 0, 0, 0x40);  // one vote is entered
  array.AllocateColumns();
  EXPECT_EQ(array.FloodFill(Centre(0, 0, 0)), 2u);  // voxel 1 and the seed again
  EXPECT_EQ(array.GetVoxel(2, 0, 0), 0xC0);
  EXPECT_FALSE(array.IsOccluding(0, 0, 0));
  EXPECT_FALSE(array.IsOccluding(1, 0, 0));
  EXPECT_TRUE(array.IsOccluding(2, 0, 0));
  EXPECT_TRUE(array.IsOccluding(3, 0, 0));
}

TEST(LOSOcclusion, GapFillingClosesAHoleInAStraightWall) {
  for (const bool fill : {false, true}) {
    VLTLOSGenOcclusionArray array;
    array.AllocateVoxels(kOrigin, 8, 8, 8);
    AddRoom(array, 2, 4);
    array.SetVoxel(4, 3, 3, 0);  // the middle of the +x wall is missing
    if (fill) array.FillVoxelGaps();
    EXPECT_EQ(array.GetVoxel(4, 3, 3), fill ? kPlusX : 0);
    array.AllocateColumns();
    array.FloodFill(Centre(3, 3, 3));
    EXPECT_EQ(array.IsOccluding(6, 6, 6), fill) << fill;
    EXPECT_EQ(array.IsOccluding(5, 3, 3), fill) << fill;
    EXPECT_FALSE(array.IsOccluding(3, 3, 3));
  }
  // One wall beside a gap is not enough to close it.
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 3, 3, 1);
  array.SetVoxel(1, 0, 0, kPlusX);
  array.FillVoxelGaps();
  EXPECT_EQ(array.GetVoxel(1, 1, 0), 0);
  array.SetVoxel(1, 2, 0, kPlusX);
  array.FillVoxelGaps();
  EXPECT_EQ(array.GetVoxel(1, 1, 0), kPlusX);
}

TEST(LOSOcclusion, AFullPageSpillsToATemporaryFileThatIsGoneAfterUse) {
  std::string path;
  {
    VLTLOSGenPagedStack stack;
    const uint32_t count = VLTLOSGenPagedStack::kPageEntries + 5;
    for (uint32_t i = 0; i < count; ++i) stack.Push({int16_t(i & 0x7FFF), int16_t(i >> 15), int16_t(-int32_t(i & 7))});
    EXPECT_EQ(stack.GetSpillCount(), 1u);
    path = stack.GetFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(std::filesystem::file_size(path), uint64_t(VLTLOSGenPagedStack::kPageEntries) * 6u);
    for (uint32_t i = count; i-- > 0;) {
      const VLTLOSGenStackEntry entry = stack.Pop();
      ASSERT_EQ(entry.x, int16_t(i & 0x7FFF)) << i;
      ASSERT_EQ(entry.y, int16_t(i >> 15)) << i;
      ASSERT_EQ(entry.z, int16_t(-int32_t(i & 7))) << i;
    }
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);  // the page read back is cut off
    stack.EndUse();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(stack.GetFilePath().empty());
  }
  // Two stacks at once never share a file.
  VLTLOSGenPagedStack a, b;
  for (uint32_t i = 0; i < VLTLOSGenPagedStack::kPageEntries; ++i) a.Push({1, 2, 3}), b.Push({4, 5, 6});
  EXPECT_NE(a.GetFilePath(), b.GetFilePath());
  EXPECT_EQ(a.Pop().x, 1);
  EXPECT_EQ(b.Pop().x, 4);
}

TEST(LOSOcclusion, TheSectionSavesLoadsAndSavesAgainByteForByte) {
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 6, 5, 11);
  AddRoom(array, 1, 3);
  array.AllocateColumns();
  array.FloodFill(Centre(2, 2, 2));
  std::vector<uint8_t> first;
  array.Save(first);
  // Tag, version, X, Y, Z, then a flag and two bytes per column.
  ASSERT_GE(first.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 8),
            (std::vector<uint8_t>{0x4C, 0x43, 0x43, 0x4F, 0, 0, 0, 0}));
  EXPECT_EQ(first.size(), 20u + 30u * 3u);
  VLTLOSGenOcclusionArray loaded;
  size_t offset = 0;
  ASSERT_TRUE(loaded.Load(first.data(), first.size(), offset));
  EXPECT_EQ(offset, first.size());
  std::vector<uint8_t> second;
  loaded.Save(second);
  EXPECT_EQ(second, first);
  for (int32_t x = 0; x < 6; ++x) {
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t z = 0; z < 11; ++z) EXPECT_EQ(loaded.IsOccluding(x, y, z), array.IsOccluding(x, y, z));
    }
  }
}

TEST(LOSOcclusion, NullColumnsAndAnEmptyArrayLoadAsTheyWereSaved) {
  VLTLOSGenOcclusionArray empty;
  std::vector<uint8_t> bytes;
  empty.Save(bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x4C, 0x43, 0x43, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF}));
  VLTLOSGenOcclusionArray loaded;
  size_t offset = 0;
  ASSERT_TRUE(loaded.Load(bytes.data(), bytes.size(), offset));
  EXPECT_EQ(offset, 8u);
  EXPECT_FALSE(loaded.HasColumns());
  // A column marked 0 is null and occludes entirely.
  const std::vector<uint8_t> section = {0x4C, 0x43, 0x43, 0x4F, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0,
                                        0,    1,    0x01, 0x00};
  offset = 0;
  ASSERT_TRUE(loaded.Load(section.data(), section.size(), offset));
  EXPECT_EQ(loaded.GetColumn(0, 0), nullptr);
  EXPECT_TRUE(loaded.IsOccluding(0, 0, 8));
  ASSERT_NE(loaded.GetColumn(1, 0), nullptr);
  EXPECT_TRUE(loaded.IsOccluding(1, 0, 0));
  EXPECT_FALSE(loaded.IsOccluding(1, 0, 1));
  EXPECT_FALSE(loaded.IsOccluding(1, 0, 8));
  std::vector<uint8_t> again;
  loaded.Save(again);
  EXPECT_EQ(again, section);
}

TEST(LOSOcclusion, ABadTagVersionOrCountIsRefusedAndTheArrayKeepsWhatItHeld) {
  AssertionCapture capture;
  const std::vector<uint8_t> good = {0x4C, 0x43, 0x43, 0x4F, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0,
                                     0,    1,    0x01, 0x00};
  VLTLOSGenOcclusionArray array;
  array.AllocateVoxels(kOrigin, 1, 1, 1);
  array.AllocateColumns();
  std::vector<uint8_t> held;
  array.Save(held);
  const auto patched = [&](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> bad = good;
    for (size_t i = 0; i < with.size(); ++i) bad[at + i] = with[i];
    return bad;
  };
  const struct {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {patched(0, {'X'}), "Invalid Occlusion ID"},
      {patched(4, {1}), "Invalid Occlusion version"},
      {patched(8, {0xFF, 0xFF, 0xFF, 0x7F}), "Invalid Occlusion data"},  // X x Y past the bytes left
      {patched(12, {0, 0, 1, 0}), "Invalid Occlusion data"},
      {patched(8, {0, 0, 0, 0}), "Invalid Occlusion data"},
      {patched(16, {0xF7, 0xFF, 0xFF, 0xFF}), "Invalid Occlusion data"},  // negative Z
      {patched(20, {2}), "Invalid Occlusion data"},                       // a flag that is neither 0 nor 1
  };
  for (const auto& c : cases) {
    capture.Clear();
    size_t offset = 0;
    EXPECT_FALSE(array.Load(c.bytes.data(), c.bytes.size(), offset)) << c.message;
    EXPECT_EQ(capture.Count(c.message), 1) << c.message;
    EXPECT_EQ(offset, 0u);
    std::vector<uint8_t> after;
    array.Save(after);
    EXPECT_EQ(after, held);
  }
  for (size_t cut = 0; cut < good.size(); ++cut) {
    size_t offset = 0;
    ASSERT_FALSE(array.Load(good.data(), cut, offset)) << cut;
    std::vector<uint8_t> after;
    array.Save(after);
    ASSERT_EQ(after, held) << cut;
  }
}
