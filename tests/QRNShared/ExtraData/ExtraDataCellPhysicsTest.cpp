// The extra-data list's cell physics and water operations: the cell's
// physics world and collision data, the auto-water and physics-kit objects
// of the water data, the current zone's velocities, and the region list a
// cell's XCLR names through the data handler's regions.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraHavok.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A kit object that reports its destruction.
class CountedKitObject : public hkReferencedObject {
 public:
  explicit CountedKitObject(bool* destroyed) : m_destroyed(destroyed) {}
  ~CountedKitObject() override { *m_destroyed = true; }

 private:
  bool* m_destroyed;
};

}  // namespace

TEST(ExtraDataCellPhysics, TheWorldAndTheCollisionDataShareOneExtraAndAreCounted) {
  ExtraDataList list;
  // Null on a list without the extra changes nothing.
  list.SetCellMopp(nullptr);
  list.SetHavokWorld(nullptr);
  EXPECT_EQ(list.Find<ExtraHavok>(), nullptr);
  // Collision data alone makes the extra without a world.
  NiPointer<CellMopp> mopp = new CellMopp;
  list.SetCellMopp(mopp);
  ASSERT_NE(list.Find<ExtraHavok>(), nullptr);
  EXPECT_EQ(list.GetCellMopp(), mopp);
  EXPECT_EQ(list.GetHavokWorld(), nullptr);
  EXPECT_EQ(mopp->GetRefCount(), 2u);
  // The world joins the same extra; null collision data keeps the extra.
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  list.SetHavokWorld(world);
  EXPECT_EQ(list.GetHavokWorld(), world);
  EXPECT_EQ(world->GetRefCount(), 2u);
  list.SetCellMopp(nullptr);
  EXPECT_EQ(list.GetCellMopp(), nullptr);
  EXPECT_EQ(mopp->GetRefCount(), 1u);
  EXPECT_EQ(list.GetHavokWorld(), world);
  // A null world removes the extra and its count.
  list.SetHavokWorld(nullptr);
  EXPECT_EQ(list.Find<ExtraHavok>(), nullptr);
  EXPECT_EQ(world->GetRefCount(), 1u);
}

TEST(ExtraDataCellPhysics, WaterDataPointsAtTheAutoWaterAndHoldsOneKitReferenceOnItsObject) {
  ExtraDataList list;
  list.SetAutoWater(nullptr);
  list.SetWaterPhysicsObject(nullptr);
  EXPECT_EQ(list.Find<ExtraWaterData>(), nullptr);
  // The auto-water object is only pointed at.
  auto* autoWater = reinterpret_cast<VLTWaterCollisionManager::phxAutoWater*>(uintptr_t(0x1000));
  list.SetAutoWater(autoWater);
  EXPECT_EQ(list.GetAutoWater(), autoWater);
  list.SetAutoWater(nullptr);
  EXPECT_EQ(list.GetAutoWater(), nullptr);
  EXPECT_NE(list.Find<ExtraWaterData>(), nullptr);  // null clears the field, the extra stays
  // The kit object: one reference while held; replacing or clearing drops it.
  bool firstGone = false;
  bool secondGone = false;
  auto* first = new CountedKitObject(&firstGone);
  auto* second = new CountedKitObject(&secondGone);
  list.SetWaterPhysicsObject(first);
  EXPECT_EQ(first->getReferenceCount(), 2);
  list.SetWaterPhysicsObject(first);
  EXPECT_EQ(first->getReferenceCount(), 2);
  list.SetWaterPhysicsObject(second);
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(list.GetWaterPhysicsObject(), second);
  first->removeReference();
  EXPECT_TRUE(firstGone);
  // The extra's end drops its reference too.
  second->removeReference();
  EXPECT_FALSE(secondGone);
  list.RemoveExtra(kExtraWaterData);
  EXPECT_TRUE(secondGone);
}

TEST(ExtraDataCellPhysics, TheCurrentZoneGivesItsLinearAndAngularVelocity) {
  ExtraDataList list;
  QRNPoint3 linear{1.0f, 1.0f, 1.0f};
  QRNPoint3 angular{1.0f, 1.0f, 1.0f};
  list.GetCurrentZoneLinearVelocity(linear);
  list.GetCurrentZoneAngularVelocity(angular);
  EXPECT_EQ(linear.x + linear.y + linear.z, 0.0f);
  EXPECT_EQ(angular.x + angular.y + angular.z, 0.0f);
  list.SetCurrentZoneVectorL({1.0f, 2.0f, 3.0f});
  list.SetCurrentZoneVectorR({0.0f, 0.0f, -0.5f});
  list.GetCurrentZoneLinearVelocity(linear);
  list.GetCurrentZoneAngularVelocity(angular);
  EXPECT_EQ(linear.y, 2.0f);
  EXPECT_EQ(linear.z, 3.0f);
  EXPECT_EQ(angular.z, -0.5f);
}

TEST(ExtraDataCellPhysics, ACellsRegionListTakesTheHandlersRegionsInOrderAndGivesThemTheWorldSpace) {
  TemporaryWorkingFolder folder;
  folder.Write("Data/.keep", "");
  ReportCapture reports;
  DataHandlerScope handler;
  // The test's file is in no load order: its own IDs resolve to the no-load-index byte.
  const uint32_t loaded = uint32_t(QRNFile::kNoLoadIndex) << 24;
  auto* world = new QRNWorldSpace;
  world->SetFormID(0x990, false);
  handler->AddForm(world);
  auto* other = new QRNWorldSpace;
  other->SetFormID(0x991, false);
  handler->AddForm(other);
  auto* plains = new QRNRegion;
  plains->SetFormID(loaded | 0xA01, false);
  handler->AddForm(plains);
  auto* hills = new QRNRegion;
  hills->SetFormID(loaded | 0xA02, false);
  hills->SetWorldSpace(other);
  handler->AddForm(hills);
  auto* notARegion = new QRNPlaceholderForm(kFormTypeMISC);
  notARegion->SetFormID(loaded | 0xA03, false);
  handler->AddForm(notARegion);

  ExtraDataList list;
  QRNLoadContext::s_currentWorldSpace = world;
  record_test::LoadChunks(folder, "CELL",
             Bytes().Chunk("XCLR", Bytes().U32(0xA02).U32(0xA01).U32(0xA03).U32(0xA01).U32(0xBAD).Get()).Get(),
             [&list](QRNFile* file) { list.LoadChunk(file, nullptr); });
  QRNLoadContext::s_currentWorldSpace = nullptr;
  const QRNRegionList* regions = list.GetRegionList();
  ASSERT_NE(regions, nullptr);
  ASSERT_EQ(regions->GetCount(), 2u);
  EXPECT_EQ(regions->GetAt(0), hills);
  EXPECT_EQ(regions->GetAt(1), plains);
  EXPECT_EQ(plains->GetWorldSpace(), world);
  EXPECT_EQ(hills->GetWorldSpace(), other);
  EXPECT_EQ(reports.Count(""), 0);
  EXPECT_EQ(handler->GetRegionList()->FindRegion(loaded | 0xA02), hills);
  EXPECT_EQ(handler->GetRegionList()->FindRegion(loaded | 0xA03), nullptr);
  // The region list belongs to the cell that holds the extra data; a bare list
  // leaves it to its owner.
  list.SetRegionList(nullptr);
  delete regions;
}
