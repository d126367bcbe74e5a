// A cell's owner, image space, land height and navmesh array, the worldspace
// of a dialog's working copy, and the grass a destroyed cell leaves behind.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/Pathfinding/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXShader/ImageSpaceData.h"

TEST(CellAccessors, TheOwnerIsTheCellsOwnElseItsZonesUnlessThatIsTheDefaultZone) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNForm ownOwner, zoneOwner, worldOwner;
  auto makeZone = [&](uint32_t formID, QRNForm* owner) {
    auto* zone = new VLTEncounterZone();
    zone->SetFormID(formID, false);
    zone->SetOwner(owner);
    zone->SetInitialized(true);
    handler->AddForm(zone);
    return zone;
  };
  VLTEncounterZone* zone = makeZone(0x931, &zoneOwner);
  VLTEncounterZone* worldZone = makeZone(0x932, &worldOwner);
  VLTEncounterZone* defaultZone = makeZone(VLTEncounterZone::kNoZoneZoneID, &zoneOwner);
  struct Case {
    const char* what;
    bool interior;
    QRNForm* owner;
    VLTEncounterZone* zone;
    VLTEncounterZone* worldZone;
    const QRNForm* expected;
  };
  const Case cases[] = {
      {"own owner first", true, &ownOwner, zone, nullptr, &ownOwner},
      {"the zone's owner", true, nullptr, zone, nullptr, &zoneOwner},
      {"the default zone gives none", true, nullptr, defaultZone, nullptr, nullptr},
      {"nothing", true, nullptr, nullptr, nullptr, nullptr},
      {"an exterior takes its worldspace's zone", false, nullptr, nullptr, worldZone, &worldOwner},
      {"an exterior's own zone comes first", false, nullptr, zone, worldZone, &zoneOwner},
  };
  int32_t x = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QRNObjectCELL* cell =
        row.interior ? handler->NewInteriorCell("OwnedHall") : handler->GetCellFromCellCoord(x++, 0, world, true);
    ASSERT_NE(cell, nullptr);
    world->SetEncounterZone(row.worldZone);
    if (row.owner != nullptr) cell->GetExtraDataList().SetOwner(row.owner);
    if (row.zone != nullptr) cell->GetExtraDataList().SetEncounterZone(row.zone);
    EXPECT_EQ(cell->GetOwner(), row.expected);
  }
  world->SetEncounterZone(nullptr);
  handler->ClearData();
}

TEST(CellAccessors, TheImageSpaceIsTheCellsOwnTheStandardOneOrTheDefaults) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  auto makeImageSpace = [&](uint32_t formID, float eyeAdaptation) {
    auto* imageSpace = new QRNImageSpace();
    imageSpace->SetFormID(formID, false);
    imageSpace->SetValue(QRNImageSpace::kEyeAdaptationSpeed, eyeAdaptation);
    handler->AddForm(imageSpace);
    return imageSpace;
  };
  QRNImageSpace* own = makeImageSpace(0x941, 7.0f);
  const ImageSpaceData defaults;
  QRNObjectCELL* hall = handler->NewInteriorCell("ImageHall");
  QRNObjectCELL* outside = handler->GetCellFromCellCoord(1, 1, world, true);
  ASSERT_NE(outside, nullptr);
  // Without any image space everyone sees the defaults.
  EXPECT_EQ(hall->GetImageSpace()[0], defaults.m_afData[0]);
  QRNImageSpace* standard = makeImageSpace(QRNWeather::kDefaultImageSpaceID, 5.0f);
  EXPECT_EQ(hall->GetImageSpace(), standard->GetBlock());
  hall->SetImageSpaceForm(own);
  EXPECT_EQ(hall->GetImageSpaceForm(), own);
  EXPECT_EQ(hall->GetImageSpace(), own->GetBlock());
  // Sky lighting treats the interior like an exterior.
  hall->SetUseSkyLighting(true);
  EXPECT_EQ(hall->GetImageSpace()[0], defaults.m_afData[0]);
  outside->SetImageSpaceForm(own);
  EXPECT_EQ(outside->GetImageSpace()[0], defaults.m_afData[0]);
  hall->SetImageSpaceForm(nullptr);
  EXPECT_EQ(hall->GetImageSpaceForm(), nullptr);
  handler->ClearData();
}

TEST(CellAccessors, SettingTheNavMeshArrayDestroysTheOldOnesAndAdoptsTheNewInOrder) {
  QRNObjectCELL cell;
  cell.AddNavMesh(new NavMesh());
  NavMeshArray replacement;
  NavMesh* first = new NavMesh();
  NavMesh* second = new NavMesh();
  ASSERT_TRUE(replacement.AddNavMesh(first));
  ASSERT_TRUE(replacement.AddNavMesh(second));
  cell.SetNavMeshArray(&replacement);
  EXPECT_EQ(replacement.GetCount(), 0u);
  ASSERT_EQ(cell.GetNavMeshArray().GetCount(), 2u);
  EXPECT_EQ(cell.GetNavMeshAt(0), first);
  EXPECT_EQ(cell.GetNavMeshAt(1), second);
  EXPECT_EQ(first->GetParentCell(), &cell);
  cell.SetNavMeshArray(nullptr);
  EXPECT_EQ(cell.GetNavMeshCount(), 0u);
}

TEST(CellAccessors, WithoutLandTheLandHeightIsZeroAndFalse) {
  QRNObjectCELL cell;
  float height = 12.0f;
  EXPECT_FALSE(cell.GetLandHeight(QRNPoint3{10.0f, 10.0f, 0.0f}, height));
  EXPECT_EQ(height, 0.0f);
}

TEST(CellAccessors, ADialogsWorkingCopyAnswersTheWorldspaceOfTheCellItEdits) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNObjectCELL* cell = handler->GetCellFromCellCoord(3, -2, world, true);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->GetWorldSpace(), world);
  {
    QRNObjectCELL copy;
    copy.MakeTemporary();
    copy.CopyForm(cell);
    ASSERT_TRUE(copy.IsTemporary());
    EXPECT_EQ(copy.GetWorldSpace(), world);
  }
  EXPECT_EQ(QRNForm::LookupByID(cell->GetFormID()), cell);
  handler->ClearData();
}

TEST(CellAccessors, ADestroyedCellTakesItsGrassAway) {
  VLTGrassManager* grass = VLTGrassManager::Create();
  const uint32_t before = grass->GetGrassCellCount();
  {
    QRNObjectCELL cell;
    cell.SetGridCoordinates(2, 2);
    grass->AddCellGrass(&cell, true);
    ASSERT_TRUE(grass->HasCellGrass(&cell));
  }
  EXPECT_EQ(grass->GetGrassCellCount(), before);
  VLTGrassManager::Destroy();
}
