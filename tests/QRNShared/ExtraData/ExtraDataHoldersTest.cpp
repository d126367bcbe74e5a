/*
 * Pins down who owns what an ExtraDataList holds, and what a null passed to a setter does. Some
 * setters count a shared object, some copy a record, some take it over, and null may empty an
 * extra, remove it or change nothing, depending on the setter. The tests read this from reference
 * counts, pointer identity and the number of extras left. Further tests cover the water current,
 * whose two velocities share one action, and the live list of actor cause records, also under
 * release from several threads.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/FormsTestSupport.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXOcclusionPlane.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class ExtraDataHoldersTest : public ::testing::Test {
 protected:
  DataHandlerScope m_handler{0x800};
};

// Null takes two steps here: on a filled extra it only lets go of the node, and on an empty one it
// removes the extra. The node's count goes from 1 (the local pointer) to 2 and back to 1.
TEST_F(ExtraDataHoldersTest, TheCell3DIsReleasedByTheFirstNullAndTheExtraByTheSecond) {
  NiPointer<NiNode> node = new NiNode();
  ExtraDataList list;
  list.SetCell3D(nullptr);  // nothing to remove
  EXPECT_FALSE(list.HasType(kExtraCell3D));
  list.SetCell3D(node);
  EXPECT_EQ(list.GetCell3D(), node);
  EXPECT_EQ(node->GetRefCount(), 2u);
  list.SetCell3D(nullptr);
  EXPECT_TRUE(list.HasType(kExtraCell3D));
  EXPECT_EQ(node->GetRefCount(), 1u);
  list.SetCell3D(nullptr);
  EXPECT_FALSE(list.HasType(kExtraCell3D));
}

// Unlike the cell's 3D, one null is enough here to release the object and remove the extra.
TEST_F(ExtraDataHoldersTest, SceneHoldersCountTheirObjectsAndNullRemoves) {
  NiPointer<QXMultiBoundNode> multiBound = new QXMultiBoundNode();
  NiPointer<QXOcclusionPlane> plane = new QXOcclusionPlane(NiPoint3(), 1.0f, 1.0f, NiMatrix3());
  ExtraDataList list;
  list.SetMultiBound(multiBound);
  list.SetOcclusionShape(plane);
  EXPECT_EQ(list.GetMultiBound(), multiBound);
  EXPECT_EQ(list.GetOcclusionShape(), plane);
  EXPECT_EQ(plane->GetRefCount(), 2u);
  list.SetOcclusionShape(nullptr);
  list.SetMultiBound(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  EXPECT_EQ(plane->GetRefCount(), 1u);
  EXPECT_EQ(multiBound->GetRefCount(), 1u);
}

// The inner block ends the list's life, and the list deletes the extra it was given. The child
// must then have left its parent, which takes its count from 2 (local pointer and parent) back to
// 1. The loose node has no parent, so the cleanup has to cope with that case too.
TEST_F(ExtraDataHoldersTest, DeletingEditor3DDataDetachesItsNodesFirst) {
  NiPointer<NiNode> parent = new NiNode();
  NiPointer<NiNode> child = new NiNode();
  NiPointer<NiNode> loose = new NiNode();
  parent->AttachChild(child);
  {
    ExtraDataList list;
    // AddExtra returns the base type; the cast is valid because the object was created as this
    // type in the same expression.
    auto* extra = static_cast<ExtraEditorRef3DData*>(list.AddExtra(new ExtraEditorRef3DData()));
    extra->m_3D = static_cast<NiNode*>(child);
    extra->m_editorNode = static_cast<NiNode*>(loose);
  }
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetRefCount(), 1u);
  EXPECT_EQ(loose->GetRefCount(), 1u);
}

TEST_F(ExtraDataHoldersTest, OwnedRecordsFollowTheirSetters) {
  ExtraDataList list;
  // Ragdoll data is copied in; a second set overwrites the record in place.
  RagDollData record;
  record.Initialize();
  record.SetVector(1.0f, 2.0f, 3.0f);
  list.SetRagDollData(&record);
  RagDollData* held = list.GetRagDollData();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, &record);
  // Changing the local record does not touch the list's copy until it is set again.
  record.SetVector(4.0f, 5.0f, 6.0f);
  list.SetRagDollData(&record);
  // The address stays the same over a second set, so a pointer from GetRagDollData remains usable
  // until null removes the record.
  EXPECT_EQ(list.GetRagDollData(), held);
  EXPECT_EQ(held->GetVector()[2], 6.0f);
  list.SetRagDollData(nullptr);
  EXPECT_EQ(list.GetRagDollData(), nullptr);

  // Primitives are always added; patrol data replaces; inventory changes keep the pointer given.
  list.AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kSphere, NiPoint3(2.0f, 0.0f, 0.0f), {}));
  // Adding null leaves the sphere as the primitive that GetPrimitive returns.
  list.AddPrimitive(nullptr);
  EXPECT_EQ(list.GetPrimitive()->GetShapeType(), uint32_t(VLTPrimitive::kSphere));
  list.RemovePrimitive();
  EXPECT_EQ(list.GetPrimitive(), nullptr);
  list.SetPatrolRefData(std::make_unique<PatrolPointData>(1.0f));
  // The second set replaces the first record, so one extra remains, with the idle time 2.0.
  list.SetPatrolRefData(std::make_unique<PatrolPointData>(2.0f));
  EXPECT_EQ(list.GetPatrolRefData()->GetIdleTime(), 2.0f);
  EXPECT_EQ(list.ItemsInList(), 1u);
  list.SetPatrolRefData(nullptr);
  auto* changes = new InventoryChanges();
  list.SetInventoryChanges(changes);
  // Null is ignored by this setter; taking the inventory changes off the list needs
  // RemoveInventoryChanges.
  list.SetInventoryChanges(nullptr);
  EXPECT_EQ(list.GetInventoryChanges(), changes);
  list.RemoveInventoryChanges();
  EXPECT_EQ(list.ItemsInList(), 0u);

  // The actor cause is counted while held.
  auto* cause = new ActorCauseRecord();
  list.SetActorCause(cause);
  // A new record starts at 1 for its creator, and the list adds its own reference.
  EXPECT_EQ(cause->GetRefCount(), 2);
  list.SetActorCause(nullptr);
  EXPECT_EQ(cause->GetRefCount(), 1);
  // Gives up the creator's reference, the last one left.
  cause->Release();

  // The first call creates the breadcrumbs and the second has to find them again.
  EXPECT_EQ(list.GetOrCreateFollowerSwimBreadcrumbs(), list.GetOrCreateFollowerSwimBreadcrumbs());
}

TEST_F(ExtraDataHoldersTest, TeleportAndMapMarkerRecordsAreReplacedAndRemoved) {
  ExtraDataList list;
  EXPECT_EQ(list.GetTeleport(), nullptr);
  ExtraTeleport* extra = list.SetTeleport(std::make_unique<TeleportData>());
  // The raw pointer is kept only to compare addresses; ownership goes to the list with the
  // unique_ptr on the next line.
  TeleportData* second = new TeleportData();
  // The extra stays and only its record is exchanged, so a pointer to the extra survives a second
  // set, while one to the old record does not.
  EXPECT_EQ(list.SetTeleport(std::unique_ptr<TeleportData>(second)), extra);
  EXPECT_EQ(list.GetTeleport(), second);
  EXPECT_EQ(list.SetTeleport(nullptr), nullptr);
  EXPECT_FALSE(list.HasType(kExtraTeleport));
  list.SetMapMarker(std::make_unique<MapMarkerData>());
  list.GetMapMarker()->SetName("Docks");
  EXPECT_STREQ(list.GetMapMarker()->GetName(), "Docks");
  EXPECT_EQ(list.SetMapMarker(nullptr), nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

TEST_F(ExtraDataHoldersTest, RoomAccessorsCreateOnlyForValuesAndEmptyListsGo) {
  QRNPlaceholderForm lighting(kFormTypeLGTM);
  ExtraDataList list;
  // Null on a list without room data must not create the record just to store nothing.
  list.SetRoomImageSpace(nullptr);
  EXPECT_EQ(list.GetRoomRefData(), nullptr);
  EXPECT_TRUE(list.IsRoomRefDataFlaggedOrEmpty());
  list.SetRoomLightingTemplate(&lighting);
  EXPECT_EQ(list.GetRoomLightingTemplate(), &lighting);
  list.AddRoomRefDataMember(0x1234);
  EXPECT_FALSE(list.IsRoomRefDataFlaggedOrEmpty());
  // Any value but zero is meant to end up as 1, as the 7 does here. The flag alone makes the next
  // check true, although the member 0x1234 is still present.
  list.SetRoomRefDataFlag(7);
  EXPECT_EQ(list.GetRoomRefData()->m_flag, 1);
  EXPECT_TRUE(list.IsRoomRefDataFlaggedOrEmpty());
  // Removing the last member drops the whole record, even though a lighting template and the flag
  // are still set in it.
  list.RemoveRoomRefDataMember(0x1234);
  EXPECT_EQ(list.GetRoomRefData(), nullptr);

  ExtraRefHandle handle;
  // A null handle creates no extra; 0x55 does. The same variable is then read back, so the value
  // seen can only come from the list.
  list.SetWaterHandle(handle);
  EXPECT_EQ(list.ItemsInList(), 0u);
  list.SetWaterHandle(ExtraRefHandle(0x55));
  list.GetWaterHandle(handle);
  EXPECT_EQ(handle.GetValue(), 0x55u);
}

// The copy must not share the primitive with its source, hence the check that the pointers differ.
// IsNotEqual is true for a difference, so false means that the ragdoll values came across.
TEST_F(ExtraDataHoldersTest, CopyingTakesPrimitivesPatrolsAndRagdollsAsNewObjects) {
  ExtraDataList source;
  source.AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(1.0f, 2.0f, 3.0f), {}));
  source.SetPatrolRefData(std::make_unique<PatrolPointData>(3.0f));
  RagDollData record;
  record.Initialize();
  record.SetVector(1.0f, 0.0f, 0.0f);
  source.SetRagDollData(&record);
  ExtraDataList target;
  target.CopyList(&source);
  ASSERT_NE(target.GetPrimitive(), nullptr);
  EXPECT_NE(target.GetPrimitive(), source.GetPrimitive());
  EXPECT_EQ(target.GetPrimitive()->GetBounds().z, 3.0f);
  ASSERT_NE(target.GetPatrolRefData(), nullptr);
  EXPECT_EQ(target.GetPatrolRefData()->GetIdleTime(), 3.0f);
  ASSERT_NE(target.GetRagDollData(), nullptr);
  EXPECT_FALSE(target.GetRagDollData()->IsNotEqual(record));
}

}  // namespace

namespace {

TEST(ExtraDataWaterCurrent, VelocitiesLiveInTheFirstUniformActionAndAZeroVectorMakesNoCurrent) {
  ExtraDataList list;
  // No current exists yet, and a zero vector is no reason to create one.
  list.SetCurrentLinearVelocity(QRNPoint3{});
  EXPECT_EQ(list.ItemsInList(), 0u);
  list.SetCurrentLinearVelocity(QRNPoint3{1.0f, 2.0f, 3.0f});
  QXCurrent* current = list.GetOrCreateWaterCurrent(false, 0);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetActionCount(), 1);
  // Filled with nines so that the zero read back proves the getter wrote to it, instead of leaving
  // it alone.
  QRNPoint3 angular{9.0f, 9.0f, 9.0f};
  list.GetCurrentAngularVelocity(angular);
  EXPECT_EQ(angular.x, 0.0f);
  list.SetCurrentAngularVelocity(QRNPoint3{4.0f, 5.0f, 6.0f});
  EXPECT_EQ(current->GetActionCount(), 1);  // the same action takes its spin
  QRNPoint3 linear;
  list.GetCurrentLinearVelocity(linear);
  list.GetCurrentAngularVelocity(angular);
  EXPECT_EQ(linear.z, 3.0f);
  EXPECT_EQ(angular.y, 5.0f);
  // An existing current is returned whatever the arguments are; here they differ from the first
  // call.
  EXPECT_EQ(list.GetOrCreateWaterCurrent(true, 16), current);
}

}  // namespace

// A record at count 2 stays live through one release and goes with the
// second; releases from several threads at once keep the live list whole.
TEST(ExtraDataHolders, AnActorCauseRecordLivesUntilItsLastRelease) {
  // The live count covers the whole process, so the test compares with the count at its start and
  // not with zero.
  const uint32_t before = ActorCauseRecord::GetLiveCount();
  auto* record = new ActorCauseRecord();
  record->AddRef();
  EXPECT_TRUE(ActorCauseRecord::IsLive(record));
  record->Release();
  EXPECT_TRUE(ActorCauseRecord::IsLive(record));
  EXPECT_EQ(record->GetRefCount(), 1);
  record->Release();
  // The record is gone by now: its count went 1, 2, 1, 0. The pointer serves only as a key for the
  // lookup and must not be dereferenced.
  EXPECT_FALSE(ActorCauseRecord::IsLive(record));
  EXPECT_EQ(ActorCauseRecord::GetLiveCount(), before);

  std::vector<ActorCauseRecord*> records;
  for (int i = 0; i < 64; ++i) records.push_back(new ActorCauseRecord());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Thread t releases records t, t + 4, t + 8 and so on, 16 of the 64 each. No record is touched
    // twice, so what the threads contend for is the live list. The vector is captured by
    // reference, but t by value, because the loop goes on changing it.
    threads.emplace_back([&records, t] {
      for (size_t i = size_t(t); i < records.size(); i += 4) records[i]->Release();
    });
  }
  // All threads have to finish before the count is read and before the vector they use is
  // destroyed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(ActorCauseRecord::GetLiveCount(), before);
}
