/*
 * Checks how a skin instance uses its partition records to decide which partitions of its skin are
 * drawn and when the skinning state is set up. A record is written {enabled, state change, body
 * part}, and the instance is visible when at least one record is enabled. The drawing tests give
 * the instance one-triangle partitions and a recording renderer, then compare the indices it
 * noted. The stream tests feed hand-built blocks or saved bytes through a load, and others cover
 * enabling across a scene tree, viewer strings and comparison.
 */
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"

#include <gtest/gtest.h>

#include "Gamebryo/NiMain/GeomTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"

namespace {

using NiStreamTest::Bytes;
using Record = QXDismemberSkinInstance::PartitionRecord;

// Makes one partition for each record, so record i governs partition i. The level of detail is 0
// throughout and plays no part in the results.
NiPointer<QXDismemberSkinInstance> MakeInstance(const std::vector<Record>& records) {
  NiPointer<QXDismemberSkinInstance> instance = new QXDismemberSkinInstance;
  instance->SetSkinPartition(GeomTest::MakePartitions(std::vector<uint8_t>(records.size(), 0)));
  instance->SetPartitionRecords(records);
  return instance;
}

TEST(QXDismemberSkinInstance, AFileWithAllPartitionsDisabledLoadsHiddenAndDrawsNothing) {
  // Skin data, partition and root parent null, no bones, three disabled records.
  Bytes block;
  block.I32(-1).I32(-1).I32(-1).U32(0);
  block.U32(3);
  // A record takes four bytes: enabled, state change, then the 16-bit body part.
  for (uint16_t part : {30, 32, 34}) block.U8(0).U8(1).U16(part);
  const Bytes file = NiStreamTest::File({"QXDismemberSkinInstance"}, {{0, block}}, {0});
  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, file.Data())) << stream.GetLastErrorMessage();
  auto* instance = NiDynamicCast<QXDismemberSkinInstance>(stream.GetObjectAt(0));
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->IsVisible());
  ASSERT_EQ(instance->GetPartitionRecordCount(), 3u);
  EXPECT_EQ(instance->GetPartitionRecord(1)->m_usBodyPart, 32);
  EXPECT_EQ(instance->GetPartitionRecord(2)->m_ucStateChange, 1);
  // Saving writes the same block back.
  EXPECT_EQ(GeomTest::Save(instance), file.Data());

  // The file's partition link was null, so partitions are supplied here. Otherwise an empty draw
  // list would prove nothing about the disabled records.
  instance->SetSkinPartition(GeomTest::MakePartitions({0, 0, 0}));
  GeomTest::RecordingRenderer renderer(instance->GetSkinPartition());
  NiSkinPartition::DrawContext context;
  context.m_pkRenderer = &renderer;
  instance->DrawPartitions(context);
  EXPECT_TRUE(renderer.m_drawn.empty());
}

// A count of 1000 needs 4000 bytes of records, but the block holds a single one.
TEST(QXDismemberSkinInstance, ARecordCountPastTheBlockFailsTheLoad) {
  Bytes block;
  block.I32(-1).I32(-1).I32(-1).U32(0).U32(1000).U8(1).U8(0).U16(1);
  NiStream stream;
  EXPECT_FALSE(GeomTest::Load(stream, NiStreamTest::File({"QXDismemberSkinInstance"}, {{0, block}}, {0}).Data()));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

// Record 2 asks for no state change itself. Partition 1 did but was skipped, so its request passes
// on to partition 2. Without that, partition 2 would be drawn with the skinning state of partition
// 0.
TEST(QXDismemberSkinInstance, ASkippedPartitionsStateChangeCarriesToTheNextDrawnOne) {
  auto instance = MakeInstance({{1, 1, 1}, {0, 1, 2}, {1, 0, 3}});
  GeomTest::RecordingRenderer renderer(instance->GetSkinPartition());
  NiSkinPartition::DrawContext context;
  context.m_pkRenderer = &renderer;
  instance->DrawPartitions(context);
  EXPECT_EQ(renderer.m_drawn, (std::vector<int>{0, 2}));
  EXPECT_EQ(renderer.m_setup, (std::vector<int>{0, 2}));
}

// With no records there is nothing to say that two partitions share their state, so the set-up is
// done for each one.
TEST(QXDismemberSkinInstance, WithoutRecordsEveryPartitionIsDrawnWithItsOwnSetUp) {
  NiPointer<QXDismemberSkinInstance> instance = new QXDismemberSkinInstance;
  instance->SetSkinPartition(GeomTest::MakePartitions({0, 0, 0}));
  EXPECT_TRUE(instance->IsVisible());
  GeomTest::RecordingRenderer renderer(instance->GetSkinPartition());
  NiSkinPartition::DrawContext context;
  context.m_pkRenderer = &renderer;
  instance->DrawPartitions(context);
  EXPECT_EQ(renderer.m_drawn, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(renderer.m_setup, (std::vector<int>{0, 1, 2}));
}

TEST(QXDismemberSkinInstance, MoreRecordsThanPartitionsDrawsOnlyTheExistingPartitions) {
  auto instance = MakeInstance({{1, 1, 1}, {1, 0, 2}});
  // Replacing the partitions leaves the two records in place. The draw loop has to stop at the
  // smaller count, or record 1 would lead past the end of the partitions.
  instance->SetSkinPartition(GeomTest::MakePartitions({0}));
  GeomTest::RecordingRenderer renderer(instance->GetSkinPartition());
  NiSkinPartition::DrawContext context;
  context.m_pkRenderer = &renderer;
  instance->DrawPartitions(context);
  EXPECT_EQ(renderer.m_drawn, (std::vector<int>{0}));
}

// The prefix is matched without regard to case: "DismemberedLimb" finds "dismemberedlimb01". A
// match shuts out the whole subtree, so the unnamed shape below the limb keeps its disabled
// record.
TEST(QXDismemberSkinInstance, EnableAllPartitionsInTreeLeavesPrefixedSubtreesAlone) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> limb = new NiNode;
  limb->SetName("dismemberedlimb01");
  auto bodyShape = NiPointer<NiTriShape>(new NiTriShape);
  auto limbShape = NiPointer<NiTriShape>(new NiTriShape);
  auto bodySkin = MakeInstance({{0, 0, 1}, {0, 0, 2}});
  auto limbSkin = MakeInstance({{0, 0, 1}});
  bodyShape->SetSkinInstance(bodySkin);
  limbShape->SetSkinInstance(limbSkin);
  root->AttachChild(bodyShape);
  root->AttachChild(limb);
  limb->AttachChild(limbShape);

  QXDismemberSkinInstance::EnableAllPartitionsInTree(root, "DismemberedLimb");
  EXPECT_TRUE(bodySkin->IsVisible());
  EXPECT_EQ(bodySkin->GetPartitionRecord(0)->m_ucEnabled, 1);
  EXPECT_EQ(bodySkin->GetPartitionRecord(1)->m_ucEnabled, 1);
  EXPECT_FALSE(limbSkin->IsVisible());
  EXPECT_EQ(limbSkin->GetPartitionRecord(0)->m_ucEnabled, 0);

  // A null prefix matches no node, so this call reaches the limb as well.
  QXDismemberSkinInstance::EnableAllPartitionsInTree(root, nullptr);
  EXPECT_TRUE(limbSkin->IsVisible());
}

// Visibility is worked out from the records here, and an empty list has none enabled. This differs
// from an instance on which the method wasn't called, which is visible without records.
TEST(QXDismemberSkinInstance, EnablingAnInstanceWithoutRecordsLeavesItHidden) {
  NiPointer<QXDismemberSkinInstance> instance = new QXDismemberSkinInstance;
  instance->EnableAllPartitions();
  EXPECT_FALSE(instance->IsVisible());
}

TEST(QXDismemberSkinInstance, ViewerStringsListEveryRecord) {
  auto instance = MakeInstance({{1, 1, 30}, {0, 0, 32}});
  NiViewerStringsArray strings;
  instance->GetViewerStrings(&strings);
  // The strings are counted from the end, since others may stand before them. The size check comes
  // first because n - 5 would wrap around on a shorter list.
  ASSERT_GE(strings.size(), 5u);
  const size_t n = strings.size();
  EXPECT_EQ(strings[n - 5], "QXDismemberSkinInstance");
  EXPECT_EQ(strings[n - 4], NiGetViewerString("Num Partitions", 2u));
  EXPECT_EQ(strings[n - 3], NiGetViewerString("Visible", true));
  EXPECT_EQ(strings[n - 2], "0 = BodyPart 30 [Enabled, State Change]");
  EXPECT_EQ(strings[n - 1], "1 = BodyPart 32 [Disabled]");
}

TEST(QXDismemberSkinInstance, ClonesAndRoundTripsCompareEqual) {
  NiPointer<NiTriShape> shape = new NiTriShape;
  auto instance = MakeInstance({{1, 1, 30}, {0, 1, 32}});
  shape->SetSkinInstance(instance);

  NiPointer<NiObject> clone = shape->CloneWithDefaultProcess();
  auto* cloneShape = NiDynamicCast<NiTriShape>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloneShape, nullptr);
  ASSERT_NE(cloneShape->GetSkinInstance(), nullptr);
  // The clone has a skin instance of its own, so the equality below compares contents and not one
  // shared object.
  EXPECT_NE(cloneShape->GetSkinInstance(), instance);
  EXPECT_TRUE(shape->IsEqual(cloneShape));

  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, GeomTest::Save(shape))) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiTriShape>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(NiIsExactKindOf(&QXDismemberSkinInstance::ms_RTTI, loaded->GetSkinInstance()));
  EXPECT_TRUE(shape->IsEqual(loaded));
  auto* loadedSkin = static_cast<QXDismemberSkinInstance*>(loaded->GetSkinInstance());
  // Changing one enabled byte from 0 to 1 is enough to make the shapes unequal, which shows that
  // the comparison reaches into the skin's records.
  loadedSkin->GetPartitionRecord(1)->m_ucEnabled = 1;
  EXPECT_FALSE(shape->IsEqual(loaded));
}

}  // namespace
