// The block a cell checked in whole gets in a ".cid" file names the
// landscape of an exterior cell even when the cell had none yet.

#include "Mondrel/misc/VersionControl/CheckInRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

TEST(CheckInDataFile, AnExteriorCellWithoutLandIsGivenOneForItsBlockButNotAPersistentOrInteriorCell) {
  DataFolderScope data;
  const CheckInIDMap ids;
  auto* world = new QRNWorldSpace();
  world->SetFormID(0x3C, true);
  ASSERT_TRUE(data->AddForm(world));
  auto* field = new QRNObjectCELL();
  field->SetWorldSpace(world);
  field->SetGridCoordinates(4, -2);
  field->SetFormID(0x960, false);
  ASSERT_TRUE(world->AddCell(field));
  ASSERT_EQ(field->GetLand(), nullptr);
  const std::string block = FormatFullCellBlock(field, ids);
  QRNObjectLAND* land = field->GetLand();
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->GetParentCell(), field);
  EXPECT_EQ(block, FormatFormLine(field, ids) + FormatFormLine(land, ids));
  EXPECT_EQ(block.find("LAND\t"), FormatFormLine(field, ids).size());
  // Written again: the same land, not a second one.
  EXPECT_EQ(FormatFullCellBlock(field, ids), block);
  EXPECT_EQ(field->GetLand(), land);

  struct Case {
    const char* what;
    bool interior;
    bool persistent;
  };
  for (const Case& c : {Case{"interior", true, false}, Case{"persistent", false, true}}) {
    auto* cell = new QRNObjectCELL();
    cell->SetFormID(c.interior ? 0x970 : 0x971, false);
    if (c.interior) {
      cell->SetInterior(true);
    } else {
      // The worldspace holds its persistent cell, and the data clear frees it with the worldspace.
      cell->SetFlags(cell->GetFlags() | QRNForm::kFlagPersistent);
      ASSERT_TRUE(world->AddCell(cell)) << c.what;
      ASSERT_EQ(world->GetPersistentCell(), cell) << c.what;
    }
    ASSERT_TRUE(data->AddForm(cell)) << c.what;
    EXPECT_EQ(FormatFullCellBlock(cell, ids), FormatFormLine(cell, ids)) << c.what;
    EXPECT_EQ(cell->GetLand(), nullptr) << c.what;
  }
}
