// The texture brush's undo: the layers under nine sample points of the
// loaded cells, written back into their lands.

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

// Drives the brush's capture and restore on two neighbouring lands. Each land gets one painted
// layer, the capture copies what lies under a three by three grid of points, and the layers are
// then changed before the records are written back. The records refer to a land by form ID, so
// both lands need one before the capture.
class LandTextureCaptureTest : public WorldTest::WorldFixture {};

}  // namespace

TEST_F(LandTextureCaptureTest, TheNineSamplesRestoreTheLayersOfTheirQuads) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float centre[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(centre, false);
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  QRNObjectLAND* west = Cell(-1, 0)->GetLand();
  ASSERT_NE(land, nullptr);
  ASSERT_NE(west, nullptr);
  ASSERT_TRUE(land->IsDataLoaded());
  land->SetFormID((*m_handler)->GetNextID(), false);
  west->SetFormID((*m_handler)->GetNextID(), false);
  QRNLandTexture dirt, rock;
  // Point 18 is column 1, row 1 of a quadrant 17 points wide: 1 * 17 + 1.
  land->PaintTexture(0, 18, &dirt, 0.5f);  // (128, 128)
  west->PaintTexture(0, 18, &rock, 0.25f);
  LandTextureCapture records[9];
  QRNObjectLAND::CaptureTextureState(QRNPoint3{128.0f, 128.0f, 0.0f}, 20, records);  // 2560 units out
  EXPECT_EQ(records[4].landFormID, land->GetFormID());
  EXPECT_EQ(records[4].quad, 0);
  EXPECT_EQ(records[4].layers[0], &dirt);
  EXPECT_EQ(records[4].opacities[18][0], 0.5f);
  EXPECT_EQ(records[3].landFormID, west->GetFormID());  // (-2432, 128): 1664 into cell -1
  EXPECT_EQ(records[3].quad, 0);
  EXPECT_EQ(records[3].layers[0], &rock);
  // The quadrant changes at 2048 units: y = 2688 lies in the upper half and x = 128 in the left
  // one, giving quadrant 2.
  EXPECT_EQ(records[1].quad, 2);  // (128, 2688)
  EXPECT_EQ(records[1].layers[0], nullptr);
  // Painting over them, then the undo.
  land->PaintTexture(0, 18, &rock, 1.0f);
  west->ResetTextures();
  // Read after the painting and the reset, so that a higher count can only come from the restore.
  const uint32_t updates = land->GetGeometryUpdateCount();
  QRNObjectLAND::RestoreTextureState(records);
  EXPECT_EQ(land->GetLayerTexture(0, 0), &dirt);
  EXPECT_EQ(land->GetLayerOpacity(0, 18, 0), 0.5f);
  EXPECT_EQ(land->GetLayerTexture(0, 1), nullptr);
  EXPECT_EQ(land->GetLayerOpacity(0, 18, 1), 0.0f);
  EXPECT_EQ(west->GetLayerTexture(0, 0), &rock);
  EXPECT_EQ(west->GetLayerOpacity(0, 18, 0), 0.25f);
  EXPECT_GT(land->GetGeometryUpdateCount(), updates);
}
