// A cell the grid makes where the plugin has none carries the altered bit but
// is not saved; an edit to it (its land raised, the refresh a land undo
// makes, a reference placed in it) brings it into the data handler's save.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Mondrel/HeightMapEditor/HeightmapWorldFixture.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

constexpr float kCellCentre = 5.0f * 4096.0f + 2048.0f;

// The cell (5, 5) as the grid load makes it: created, with an empty land.
QRNObjectCELL* GridCell(HeightmapWorldFixture& f) {
  QRNObjectCELL* cell = f.data->GetCellFromCellCoord(5, 5, f.world, true);
  if (cell != nullptr) cell->GetOrCreateLand();
  return cell;
}

// Gives the cell's land its default heights, as an edit of a land without data does.
QRNObjectLAND* LandWithData(QRNObjectCELL* cell) {
  QRNObjectLAND* land = cell->GetOrCreateLand();
  if (land->GetLandData() == nullptr) land->CreateDefaultData();
  return land;
}

struct Edit {
  const char* name;
  std::function<void(QRNObjectCELL*)> apply;
  bool keepsLand;
};

}  // namespace

TEST(GridCellEditSave, AnEditedGridCellIsSavedAndAnUntouchedOneIsNot) {
  const Edit edits[] = {
      {"land raised", [](QRNObjectCELL* cell) { LandWithData(cell)->OffsetHeights(256.0f); }, true},
      {"undo refresh",
       [](QRNObjectCELL* cell) {
         QRNObjectLAND* land = LandWithData(cell);
         EXPECT_TRUE(land->SetHeightAt(96.0f, kCellCentre, kCellCentre));
         land->UpdateArea(nullptr);
       },
       true},
      {"reference placed",
       [](QRNObjectCELL* cell) {
         auto* reference = new QRNObjectREFR();
         reference->SetFormID(0x900, false);
         reference->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::DoorMarker));
         reference->SetPosition({kCellCentre, kCellCentre, 0.0f});
         cell->AddReference(reference);
         reference->SetAltered(true);
       },
       false},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    HeightmapWorldFixture f({{0, 0}});
    // A neighbour the grid made and nothing touched.
    ASSERT_NE(f.data->GetCellFromCellCoord(6, 5, f.world, true), nullptr);
    QRNObjectCELL* cell = GridCell(f);
    ASSERT_NE(cell, nullptr);
    edit.apply(cell);

    ASSERT_TRUE(f.data->Save(nullptr));
    f.Load();
    QRNObjectCELL* again = f.Cell(5, 5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(f.Cell(6, 5), nullptr);
    if (!edit.keepsLand) {
      EXPECT_GT(again->GetReferenceCount(), 0u);
      continue;
    }
    QRNObjectLAND* land = again->GetOrCreateLand();
    ASSERT_NE(land, nullptr);
    land->LoadData(false, false);
    ASSERT_NE(land->GetLandData(), nullptr);
    // The edit's height at the centre, well above the default land's.
    float centre = 0.0f;
    ASSERT_TRUE(land->GetHeightAt(kCellCentre, kCellCentre, centre));
    EXPECT_GT(centre, -1900.0f);
  }
}
