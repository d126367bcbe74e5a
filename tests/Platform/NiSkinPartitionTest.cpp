/*
 * Checks skin partitions from file bytes to drawing, and the builder that makes them from a mesh.
 * PartitionBlock's bytes are wrapped into a one-block file by FileOfEngineVersion and read by
 * Load, and the saving test expects exactly such a file back. A recording renderer shows which
 * partitions a level selection draws, and a skinned shape is saved, loaded and cloned to check its
 * links. The builder tests turn bone lists per vertex into skin data with MakeSkin and collect
 * what MakePartitions returns in a BuildResult. Buffers from SaveToBuffer are released here with
 * NiFree.
 */
#include "Platform/Gamebryo/NiSkinPartition.h"

#include <gtest/gtest.h>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

using NiStreamTest::Bytes;

// One partition: 3 vertices, 1 triangle, 1 bone, 1 bone per vertex, level 1.
Bytes PartitionBlock(bool secondByte) {
  Bytes block;
  block.U32(1);
  // The four counts come first and fix how many entries follow: one bone number, three vertex
  // numbers, three weights, one triangle and three bone indices. A changed count needs matching
  // data below.
  block.U16(3).U16(1).U16(1).U16(1);
  block.U16(4);
  block.U16(0).U16(1).U16(2);
  block.F32(1).F32(1).F32(1);
  block.U16(0).U16(1).U16(2);
  block.U8(0).U8(0).U8(0);
  // The level byte, which is the first of the two added bytes; the second follows only where the
  // engine version has it.
  block.U8(1);
  if (secondByte) block.U8(5);
  return block;
}

Bytes FileOfEngineVersion(uint32_t engineVersion, const Bytes& block) {
  // Only the engine version in the header varies between the tests; the block's bytes are passed
  // through as they are.
  return NiStreamTest::File({"NiSkinPartition"}, {{0, block}}, {0}, {},
                            NiStreamTest::Header(1, 0x14020007, 12, engineVersion), true);
}

bool Load(NiStream& stream, const Bytes& file) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()), static_cast<uint32_t>(file.Size()));
}

TEST(NiSkinPartition, TheSecondAddedByteIsReadFromEngineVersion79On) {
  // One version before the change, the first with it and a later one. Where the byte is absent,
  // m_ucExtra must be 0.
  const struct {
    uint32_t m_engineVersion;
    bool m_secondByte;
    uint8_t m_expected;
  } cases[] = {{78, false, 0}, {79, true, 5}, {83, true, 5}};
  for (const auto& test : cases) {
    NiStream stream;
    ASSERT_TRUE(Load(stream, FileOfEngineVersion(test.m_engineVersion, PartitionBlock(test.m_secondByte))))
        << test.m_engineVersion << ": " << stream.GetLastErrorMessage();
    auto* partition = NiDynamicCast<NiSkinPartition>(stream.GetObjectAt(0));
    ASSERT_NE(partition, nullptr);
    ASSERT_EQ(partition->GetPartitionCount(), 1u);
    EXPECT_EQ(partition->GetPartition(0)->m_ucLODLevel, 1);
    EXPECT_EQ(partition->GetPartition(0)->m_ucExtra, test.m_expected);
    EXPECT_EQ(partition->GetPartition(0)->m_pusBones, std::vector<uint16_t>{4});
  }
  // A version-78 record with the second byte leaves a byte over: the block does not match its size.
  NiStream stream;
  EXPECT_FALSE(Load(stream, FileOfEngineVersion(78, PartitionBlock(true))));
}

TEST(NiSkinPartition, SavingWritesBothAddedBytes) {
  NiStream stream;
  ASSERT_TRUE(Load(stream, FileOfEngineVersion(83, PartitionBlock(true))));
  NiStream saver;
  // The object is saved from a stream of its own, so the output comes from the object and not from
  // the file that was read.
  saver.InsertObject(stream.GetObjectAt(0));
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(saver.SaveToBuffer(buffer, size));
  // The bytes are copied first, because the buffer is freed before they are compared.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  EXPECT_EQ(bytes, FileOfEngineVersion(83, PartitionBlock(true)).Data());
}

TEST(NiSkinPartition, ATriangleIndexPastThePartitionsVerticesFailsTheLoad) {
  Bytes block;
  // One partition with 1 vertex, 1 triangle, 1 bone and 0 bones per vertex, so no weights or bone
  // indices follow. The triangle is 0, 0, 9, and 9 is past the only vertex. Both added bytes are
  // present, so the size is right and the index alone causes the failure.
  block.U32(1).U16(1).U16(1).U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(9).U8(0).U8(0);
  NiStream stream;
  EXPECT_FALSE(Load(stream, FileOfEngineVersion(83, block)));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

// Stands in for the renderer and notes the level of each partition it is told to draw, in drawing
// order.
class Recorder : public NiSkinPartition::PartitionRenderer {
 public:
  void SetupSkinning(const NiSkinPartition::Partition&) override { ++m_setups; }
  void DrawPartition(const NiSkinPartition::Partition& partition) override { m_levels.push_back(partition.m_ucLODLevel); }
  int m_setups = 0;
  std::vector<int> m_levels;
};

TEST(NiSkinPartition, ALODSelectionChoosesThePartitionsDrawn) {
  NiSkinPartition partition;
  // The parts start at level 0, so setting the last one gives the levels 0, 0, 1.
  std::vector<NiSkinPartition::Partition> parts(3);
  parts[2].m_ucLODLevel = 1;
  partition.SetPartitions(parts);
  // With m_single a partition is drawn when its level equals the number; otherwise when its level
  // is below it. So {false, 1} draws the two of level 0, {false, 0} draws none, and {true, 3}
  // finds no such level.
  const struct {
    bool m_single;
    uint8_t m_number;
    std::vector<int> m_drawn;
  } cases[] = {{true, 1, {1}}, {false, 1, {0, 0}}, {false, 0, {}}, {false, 3, {0, 0, 1}}, {true, 3, {}}};
  for (const auto& test : cases) {
    Recorder recorder;
    NiSkinPartition::DrawContext context;
    context.m_pkRenderer = &recorder;
    context.m_kSelection = {test.m_single, test.m_number};
    for (uint32_t i = 0; i < 3; ++i) partition.DrawPartition(i, context);
    EXPECT_EQ(recorder.m_levels, test.m_drawn) << test.m_single << " " << int(test.m_number);
    // The query must agree with what was really drawn, without needing a renderer.
    EXPECT_EQ(partition.HasDrawablePartitions(test.m_single, test.m_number), !test.m_drawn.empty());
  }
  NiSkinPartition::DrawContext context;
  // Index 3 is one past the end: the call returns false, and the context without a renderer does
  // no harm.
  EXPECT_FALSE(partition.DrawPartition(3, context));
  EXPECT_FALSE(NiSkinPartition().HasDrawablePartitions(false, 3));
}

TEST(NiSkinInstance, ASkinnedShapeRoundTripsWithItsBones) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> bone = new NiNode;
  NiPointer<NiTriShape> shape = new NiTriShape;
  // The order matters: the bone becomes child 0 and the shape child 1, and the lookups in the
  // loaded and cloned trees rely on that.
  root->AttachChild(bone);
  root->AttachChild(shape);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  NiPointer<NiSkinData> data = new NiSkinData;
  // One entry of bone data for the one bone node handed to SetBones below.
  std::vector<NiSkinData::BoneData> bones(1);
  bones[0].m_kVerts = {{0, 1.0f}};
  data->SetBones(bones);
  skin->SetSkinData(data);
  skin->SetRootParent(root);
  skin->SetBones({bone});
  shape->SetSkinInstance(skin);

  NiStream saver;
  // Only the root is inserted; the shape, its skin and the skin's data must be reached through the
  // links between them.
  saver.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(saver.SaveToBuffer(buffer, size));
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(buffer, size)) << stream.GetLastErrorMessage();
  // The buffer can go before the objects are used, since they do not read from it after the load.
  // The stream has to stay, as the pointers below are plain ones taken from it.
  NiFree(buffer);
  auto* loadedRoot = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  EXPECT_TRUE(root->IsEqual(loadedRoot));
  auto* loadedShape = NiDynamicCast<NiTriShape>(loadedRoot->GetAt(1));
  ASSERT_NE(loadedShape, nullptr);
  NiSkinInstance* loadedSkin = loadedShape->GetSkinInstance();
  ASSERT_NE(loadedSkin, nullptr);
  // The skin's links must lead to nodes of the loaded tree, not merely to equal ones.
  EXPECT_EQ(loadedSkin->GetRootParent(), loadedRoot);
  EXPECT_EQ(loadedSkin->GetBone(0), loadedRoot->GetAt(0));

  // A clone of the tree points its skin at the cloned bones.
  NiPointer<NiObject> clone = root->CloneWithDefaultProcess();
  auto* cloneRoot = static_cast<NiNode*>(static_cast<NiObject*>(clone));
  auto* cloneShape = NiDynamicCast<NiTriShape>(cloneRoot->GetAt(1));
  ASSERT_NE(cloneShape, nullptr);
  ASSERT_NE(cloneShape->GetSkinInstance(), nullptr);
  EXPECT_EQ(cloneShape->GetSkinInstance()->GetBone(0), cloneRoot->GetAt(0));
  EXPECT_EQ(cloneShape->GetSkinInstance()->GetRootParent(), cloneRoot);
}

}  // namespace

namespace {

// Skin data of boneCount bones where vertex v is moved by the bones in influences[v] (weight 1 each).
NiPointer<NiSkinData> MakeSkin(uint32_t boneCount, const std::vector<std::vector<uint16_t>>& influences) {
  // Turns the lists around, from bones per vertex to vertices per bone: {{0}, {0}, {1}} gives bone
  // 0 the vertices 0 and 1, and bone 1 the vertex 2. The bone numbers index the vector directly,
  // so they must be below boneCount.
  std::vector<NiSkinData::BoneData> bones(boneCount);
  for (size_t v = 0; v < influences.size(); ++v)
    for (uint16_t bone : influences[v]) bones[bone].m_kVerts.push_back({static_cast<uint16_t>(v), 1.0f});
  NiPointer<NiSkinData> data = new NiSkinData;
  data->SetBones(bones);
  return data;
}

// What one MakePartitions call gives back. m_bodyParts and m_changes run parallel to the
// partitions: entry i belongs to partition i, and a change of 0 means the bones set for the one
// before can stay.
struct BuildResult {
  bool m_ok = false;
  std::vector<uint16_t> m_bodyParts;
  std::vector<uint8_t> m_changes;
  NiSkinPartition m_partition;
};

// The triangle count is taken from the index list, so its length must be a multiple of three. The
// body parts are passed as a bare pointer without a length; the callers here give as many as there
// are indices.
void Build(BuildResult& result, const NiSkinData& skin, uint32_t vertices, const std::vector<uint16_t>& triangles,
           const std::vector<uint32_t>& bodyParts, uint8_t limit = 4) {
  result.m_ok = result.m_partition.MakePartitions(skin, vertices, static_cast<uint32_t>(triangles.size() / 3),
                                                  triangles.data(), limit, 2, bodyParts.data(), &result.m_bodyParts,
                                                  &result.m_changes);
}

TEST(NiSkinPartitionBuilder, ATrianglesBodyPartIsItsCommonOrDecidingPart) {
  const NiPointer<NiSkinData> skin = MakeSkin(3, {{0}, {0}, {1}, {2}, {2}, {2}});
  // Two corners agreeing on a part settle the triangle: 30, 30, 32 gives 30, and 30, 130, 130
  // gives 130. With 30, 31, 32 nothing decides, and the whole build fails and leaves no
  // partitions.
  const struct {
    std::vector<uint32_t> m_parts;
    bool m_ok;
    uint16_t m_part;
  } cases[] = {{{30, 30, 32}, true, 30}, {{30, 130, 130}, true, 130}, {{30, 31, 32}, false, 0}};
  for (const auto& test : cases) {
    BuildResult result;
    Build(result, *skin, 3, {0, 1, 2}, test.m_parts);
    EXPECT_EQ(result.m_ok, test.m_ok);
    if (!test.m_ok) {
      EXPECT_EQ(result.m_partition.GetPartitionCount(), 0u);
      continue;
    }
    // The set of the other body part gets bones but no triangle and is dropped.
    ASSERT_EQ(result.m_partition.GetPartitionCount(), 1u);
    ASSERT_EQ(result.m_bodyParts.size(), 1u);
    EXPECT_EQ(result.m_bodyParts[0], test.m_part);
    // The first partition has none before it whose bones could stay, so it is marked as a change.
    EXPECT_EQ(result.m_changes, std::vector<uint8_t>{1});
    EXPECT_EQ(result.m_partition.GetPartition(0)->GetTriangleCount(), 1u);
  }
}

TEST(NiSkinPartitionBuilder, BodyPartsThatFitTogetherShareTheirBonesAndSkipTheStateChange) {
  // The first triangle needs the bones 0 and 1, the second 1 and 2. Together that is three bones,
  // within the default limit of 4, so both partitions list all three and the second needs no
  // change.
  const NiPointer<NiSkinData> skin = MakeSkin(3, {{0}, {0}, {1}, {1}, {1}, {2}});
  BuildResult result;
  Build(result, *skin, 6, {0, 1, 2, 3, 4, 5}, {30, 30, 30, 32, 32, 32});
  ASSERT_TRUE(result.m_ok);
  ASSERT_EQ(result.m_partition.GetPartitionCount(), 2u);
  EXPECT_EQ(result.m_partition.GetPartition(0)->m_pusBones, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(result.m_partition.GetPartition(1)->m_pusBones, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(result.m_changes, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(result.m_bodyParts, (std::vector<uint16_t>{30, 32}));

  // With a limit of 2 they cannot join: different bones, two state changes.
  BuildResult apart;
  Build(apart, *skin, 6, {0, 1, 2, 3, 4, 5}, {30, 30, 30, 32, 32, 32}, 2);
  ASSERT_TRUE(apart.m_ok);
  EXPECT_EQ(apart.m_changes, (std::vector<uint8_t>{1, 1}));
}

TEST(NiSkinPartitionBuilder, ABodyPartTouching61BonesFails) {
  std::vector<std::vector<uint16_t>> influences;
  std::vector<uint16_t> triangles;
  // 21 triangles make 63 vertices. Each vertex gets the bone of its own number, capped at 60, so
  // vertices 60 to 62 share bone 60 and exactly 61 bones are touched.
  for (uint16_t t = 0; t < 21; ++t) {
    for (uint16_t k = 0; k < 3; ++k) {
      influences.push_back({static_cast<uint16_t>(std::min(t * 3 + k, 60))});
      triangles.push_back(static_cast<uint16_t>(t * 3 + k));
    }
  }
  const NiPointer<NiSkinData> skin = MakeSkin(61, influences);
  BuildResult result;
  // All corners carry the same body part, so the bones of all the triangles count towards one
  // part.
  Build(result, *skin, 63, triangles, std::vector<uint32_t>(63, 7), 4);
  EXPECT_FALSE(result.m_ok);
  // 60 bones are still fine.
  for (auto& list : influences) list[0] = std::min<uint16_t>(list[0], 59);
  BuildResult fits;
  // The skin still has 61 bones, but now only 0 to 59 are used; the limit concerns the bones
  // touched, not those in the skin.
  Build(fits, *MakeSkin(61, influences), 63, triangles, std::vector<uint32_t>(63, 7), 4);
  EXPECT_TRUE(fits.m_ok);
}

TEST(NiSkinPartitionBuilder, WithoutBodyPartsTrianglesGoToASetHoldingTheirBones) {
  // The first triangle uses the bones 0 and 1, the second 2 and 3. A limit of 2 therefore needs
  // two sets, while a limit of 4 holds everything in one.
  const NiPointer<NiSkinData> skin = MakeSkin(4, {{0}, {1}, {0}, {2}, {3}, {2}});
  NiSkinPartition partition;
  const std::vector<uint16_t> triangles = {0, 1, 2, 3, 4, 5};
  ASSERT_TRUE(partition.MakePartitions(*skin, 6, 2, triangles.data(), 2, 1, nullptr, nullptr, nullptr));
  ASSERT_EQ(partition.GetPartitionCount(), 2u);
  // The sum is checked, so the test does not depend on which set got which triangle.
  EXPECT_EQ(partition.GetPartition(0)->GetTriangleCount() + partition.GetPartition(1)->GetTriangleCount(), 2u);
  // Building again on the same object replaces the earlier partitions instead of adding to them.
  ASSERT_TRUE(partition.MakePartitions(*skin, 6, 2, triangles.data(), 4, 1, nullptr, nullptr, nullptr));
  ASSERT_EQ(partition.GetPartitionCount(), 1u);
  const NiSkinPartition::Partition& merged = *partition.GetPartition(0);
  EXPECT_EQ(merged.m_pusBones, (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(merged.GetVertexCount(), 6);
  EXPECT_EQ(merged.m_pucBonePalette[1], 1);  // vertex 1 moves with bone 1
}

}  // namespace
