// The land normal recalculation of a whole world: which landscapes it
// settles, the check-out failures it reports, and the check-in of a batch
// into the world's master only when the side files and the master view open.
// Also the removal of a region from the cells of a world.

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/LocalizationToolsTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"

namespace {

// A master that outlives every test (form file lists are pooled for the whole run).
QRNFile& NormalsMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("NormalsMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

struct NormalsFixture {
  AskCapture capture;
  DataHandlerScope handler{0x2000};
  QRNWorldSpace* world = nullptr;

  NormalsFixture() {
    world = new QRNWorldSpace();
    world->SetEditorID("Tundra");
    handler->AddForm(world);
    world->AddFile(&NormalsMaster());
  }
  // The land of the cell at (x, y) with a raised corner; with inMaster it comes from the master.
  QRNObjectLAND* Land(int32_t x, int32_t y, bool inMaster) {
    QRNObjectLAND* land = handler->GetCellFromCellCoord(x, y, world, true)->GetOrCreateLand();
    EXPECT_TRUE(land->SetHeightAt(200.0f, x * 4096.0f + 128.0f, y * 4096.0f));
    if (inMaster) land->AddFile(&NormalsMaster());
    land->SetLandFlags(land->GetLandFlags() & ~QRNObjectLAND::kFlagSeamsSettled);
    land->SetAltered(false);
    return land;
  }
  static bool Settled(const QRNObjectLAND* land) {
    return (land->GetLandFlags() & QRNObjectLAND::kFlagSeamsSettled) != 0;
  }
};

}  // namespace

TEST(WorldSpaceLandNormals, LandsOfTheMasterAreSettledAndOthersLeftAlone) {
  NormalsFixture f;
  QRNObjectLAND* west = f.Land(0, 0, true);
  QRNObjectLAND* east = f.Land(1, 0, true);
  QRNObjectLAND* fresh = f.Land(0, 1, false);  // no defining file: not the master's
  f.world->RecalculateLandNormals();
  EXPECT_TRUE(NormalsFixture::Settled(west));
  EXPECT_TRUE(NormalsFixture::Settled(east));
  EXPECT_TRUE(west->IsAltered());
  EXPECT_FALSE(NormalsFixture::Settled(fresh));
  EXPECT_FALSE(fresh->IsAltered());
  // Without version control nothing is checked in: the changed data stays loaded to be saved.
  EXPECT_TRUE(west->IsDataLoaded());
  f.handler->ClearData();
}

TEST(WorldSpaceLandNormals, AWorldOnItsParentsLandOrWithoutAFileRecalculatesNothing) {
  NormalsFixture f;
  QRNObjectLAND* land = f.Land(0, 0, true);
  auto* parent = new QRNWorldSpace();
  f.handler->AddForm(parent);
  f.world->SetParent(parent);
  f.world->SetParentUseFlag(QRNWorldSpace::kUseLand, true);
  f.world->RecalculateLandNormals();
  EXPECT_FALSE(NormalsFixture::Settled(land));

  auto* loose = new QRNWorldSpace();
  f.handler->AddForm(loose);
  QRNObjectLAND* looseLand = f.handler->GetCellFromCellCoord(4, 4, loose, true)->GetOrCreateLand();
  looseLand->AddFile(&NormalsMaster());
  loose->RecalculateLandNormals();
  EXPECT_FALSE(NormalsFixture::Settled(looseLand));
  EXPECT_FALSE(looseLand->IsAltered());
  f.handler->ClearData();
}

TEST(WorldSpaceLandNormals, UnderVersionControlABatchIsCheckedInOnlyWhenItsFilesOpen) {
  NormalsFixture f;
  FakeVersionControl versionControl;
  FakeCheckInPass pass;
  versionControl.m_passFiles = {&NormalsMaster()};
  const bool previous = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNObjectLAND* mine = f.Land(0, 0, true);
  QRNObjectLAND* theirs = f.Land(1, 0, true);
  for (QRNObjectLAND* land : {mine, theirs}) {
    const uint32_t index = land->GetFormID() & 0xFFFFFF;
    versionControl.Array(QRNSideFile::kID).m_entries[index] = 1;
  }
  // Bryn (user 5) has the east land checked out.
  versionControl.Array(QRNSideFile::kCheckOut).m_entries[theirs->GetFormID() & 0xFFFFFF] = 5;
  theirs->SetStamp(5u << 24);

  // The side files cannot be opened: settled, but not checked in.
  versionControl.m_sideFilesOpen = false;
  f.world->RecalculateLandNormals();
  EXPECT_EQ(f.capture.Count("Failed to check out land (1, 0)."), 1);
  EXPECT_FALSE(NormalsFixture::Settled(theirs));
  EXPECT_EQ(pass.m_passesBegun, 0);
  EXPECT_TRUE(versionControl.m_written.empty());

  // Now they open: the master view is opened for the batch, the land is written and its data unloaded.
  versionControl.m_sideFilesOpen = true;
  f.world->RecalculateLandNormals();
  EXPECT_EQ(pass.m_passesBegun, 1);
  EXPECT_EQ(pass.m_passesEnded, 1);
  EXPECT_EQ(pass.m_master, &NormalsMaster());
  ASSERT_EQ(versionControl.m_written.size(), 1u);
  EXPECT_EQ(versionControl.m_written[0], mine);
  EXPECT_FALSE(mine->IsDataLoaded());
  EXPECT_TRUE(NormalsFixture::Settled(mine));
  QRNLoadSettings::bUseVersionControl.SetBool(previous);
  f.handler->ClearData();
}

TEST(WorldSpaceRegions, ARegionLeavesEveryCellThatCanBeCheckedOutAndAHeldCellIsReported) {
  NormalsFixture f;
  auto* region = new QRNRegion();
  region->SetEditorID("Moor");
  f.handler->AddForm(region);
  QRNObjectCELL* north = f.handler->GetCellFromCellCoord(0, 1, f.world, true);
  QRNObjectCELL* south = f.handler->GetCellFromCellCoord(0, -1, f.world, true);
  QRNObjectCELL* bare = f.handler->GetCellFromCellCoord(2, 2, f.world, true);
  for (QRNObjectCELL* cell : {north, south}) {
    cell->GetRegionList(true)->AddFront(region);
    cell->SetAltered(false);
  }
  bare->SetAltered(false);
  EXPECT_TRUE(f.world->RemoveRegionFromCells(region));
  for (QRNObjectCELL* cell : {north, south}) {
    EXPECT_FALSE(cell->GetRegionList(false)->Contains(region));
    EXPECT_TRUE(cell->IsAltered());
  }
  EXPECT_FALSE(bare->IsAltered());  // it never held the region

  // Under version control a cell that Bryn holds keeps the region.
  FakeVersionControl versionControl;
  const bool previous = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  north->GetRegionList(true)->AddFront(region);
  north->AddFile(&NormalsMaster());
  north->SetAltered(false);
  north->SetStamp(5u << 24);
  versionControl.Array(QRNSideFile::kCheckOut).m_entries[north->GetFormID() & 0xFFFFFF] = 5;
  EXPECT_FALSE(f.world->RemoveRegionFromCells(region));
  EXPECT_TRUE(north->GetRegionList(false)->Contains(region));
  EXPECT_EQ(f.capture.Count("Region \"Moor\" ("), 1);
  EXPECT_EQ(f.capture.Count("(checked out by \"Bryn\")."), 1);
  QRNLoadSettings::bUseVersionControl.SetBool(previous);
  f.handler->ClearData();
}
