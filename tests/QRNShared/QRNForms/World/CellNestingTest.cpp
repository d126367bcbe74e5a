// Cells in the groups of a plugin: interior cells read in another order come
// back sorted into their blocks and sub-blocks, each followed by its children
// group; a cell whose groups cannot be built fails the save and leaves the
// file as it was; the cell-to-worldspace cache never outlives a cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/CellWorldSpaceCache.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

std::string InteriorCell(FixtureBuilder& b, uint32_t formID, const std::string& editorID) {
  return InteriorCellRecord(b, formID, editorID) + b.Group(6, formID, "");
}

class CellNesting : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(CellNesting, InteriorCellsInAnotherOrderComeBackSortedAndComplete) {
  const bool big = GetParam();
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // 0x803: block 2051 % 10 = 1, sub-block 5; 0x80D: block 1, sub-block 6;
  // 0x812: block 6 (2066), sub-block 6; 0x817: block 1 (2071), sub-block 7.
  FixtureBuilder read(big);
  const std::string readCells =
      read.Group(0, CodeOf("CELL"),
                 read.Group(2, 6, read.Group(3, 6, InteriorCell(read, 0x812, "Twelve"))) +
                     read.Group(2, 1,
                                read.Group(3, 7, InteriorCell(read, 0x817, "Seven")) +
                                    read.Group(3, 6, InteriorCell(read, 0x80D, "Six")) +
                                    read.Group(3, 5, InteriorCell(read, 0x803, "Five"))));
  data.WriteFile("Order.qdp", read.File(readCells));
  data.Select({}, "Order.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_TRUE(data->Save(nullptr));

  FixtureBuilder sorted(big);
  const std::string sortedCells =
      sorted.Group(0, CodeOf("CELL"),
                   sorted.Group(2, 1,
                                sorted.Group(3, 5, InteriorCell(sorted, 0x803, "Five")) +
                                    sorted.Group(3, 6, InteriorCell(sorted, 0x80D, "Six")) +
                                    sorted.Group(3, 7, InteriorCell(sorted, 0x817, "Seven"))) +
                       sorted.Group(2, 6, sorted.Group(3, 6, InteriorCell(sorted, 0x812, "Twelve"))));
  EXPECT_TRUE(data.ReadFile("Order.qdp") == sorted.File(sortedCells));
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(capture.Questions().empty());
  for (uint32_t id : {0x803u, 0x80Du, 0x812u, 0x817u}) EXPECT_NE(dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(id)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, CellNesting, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(CellSave, ACellWithoutGroupsToStandInFailsTheSaveAndLeavesTheFileAsItWas) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string file = b.File(b.Group(0, CodeOf("CELL"), b.Group(2, 3, b.Group(3, 5, InteriorCell(b, 0x805, "Room")))));
  data.WriteFile("Keep.qdp", file);
  data.Select({}, "Keep.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // An exterior cell that no worldspace holds has no group to stand in.
  QRNObjectCELL* lost = data->NewInteriorCell("Lost");
  ASSERT_NE(lost, nullptr);
  lost->SetInterior(false);
  lost->AllocateCellData();
  EXPECT_FALSE(data->Save(nullptr));
  EXPECT_EQ(capture.Count("Failed to CreateGroupData for"), 1);
  EXPECT_EQ(capture.Count("The previous file was left unchanged."), 1);
  EXPECT_TRUE(data.ReadFile("Keep.qdp") == file);
}

TEST(CellWorldSpaceCache, AnEntryGoesWithItsCellItsNewWorldspaceAndClearingAllData) {
  DataFolderScope data;
  QRNWorldSpace first;
  QRNWorldSpace second;
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetWorldSpace(&first);
  cell->SetGridCoordinates(1, 2);
  EXPECT_EQ(cell->GetWorldSpace(), &first);
  EXPECT_EQ(cell->SetWorldSpace(&second), &second);
  EXPECT_EQ(cell->GetWorldSpace(), &second);
  const QRNObjectCELL* address = cell.get();
  cell.reset();
  EXPECT_EQ(CellWorldSpaceCache::Find(address), nullptr);  // a new cell at this address finds nothing

  QRNObjectCELL kept;
  kept.SetWorldSpace(&first);
  data->ClearData();
  EXPECT_EQ(CellWorldSpaceCache::Find(&kept), nullptr);
  // Not cached and in no worldspace: none.
  EXPECT_EQ(kept.GetWorldSpace(), nullptr);
  QRNObjectCELL interior;
  interior.SetInterior(true);
  EXPECT_EQ(interior.GetWorldSpace(), nullptr);
}
