// A land's texture layers: packing, replacement, use counts and the snapshot
// that undo restores.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

TEST(LandTextureLayers, LayersStayPackedAndCountTheirUses) {
  QRNLandTexture grass, dirt, rock;
  QRNObjectLAND land;
  std::vector<float> points(QRNObjectLAND::kQuadrantPoints, 0.5f);
  EXPECT_EQ(land.GetLayerTexture(0, 0), nullptr);
  EXPECT_EQ(land.AddLayer(0, nullptr, points.data()), -1);
  EXPECT_EQ(land.AddLayer(4, &dirt, points.data()), -1);
  EXPECT_EQ(land.AddLayer(2, &dirt, points.data()), 0);
  EXPECT_EQ(land.AddLayer(2, &rock, nullptr), 1);
  EXPECT_EQ(land.AddLayer(2, &dirt, nullptr), 0);  // the same texture again overwrites its layer
  EXPECT_FLOAT_EQ(land.GetLayerTotal(2, 0), 0.0f);
  land.SetBaseTexture(2, &grass);
  EXPECT_EQ(grass.GetUseCount(), 1u);
  EXPECT_EQ(dirt.GetUseCount(), 1u);
  // Six slots at most.
  QRNLandTexture more[5];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(land.AddLayer(2, &more[i], nullptr), 2 + i);
  EXPECT_EQ(land.AddLayer(2, &more[4], nullptr), -1);
  EXPECT_TRUE(land.RemoveLayer(2, 0));
  EXPECT_FALSE(land.RemoveLayer(2, 5));
  EXPECT_EQ(land.GetLayerTexture(2, 0), &rock);
  EXPECT_EQ(land.GetLayerTexture(2, 4), &more[3]);
  EXPECT_EQ(land.GetLayerTexture(2, 5), nullptr);
  EXPECT_EQ(dirt.GetUseCount(), 0u);
}

TEST(LandTextureLayers, ReplacingWithAnExistingLayerMergesItsCover) {
  QRNLandTexture grass, dirt, rock;
  QRNObjectLAND land;
  std::vector<float> low(QRNObjectLAND::kQuadrantPoints, 0.25f);
  std::vector<float> high(QRNObjectLAND::kQuadrantPoints, 0.9f);
  land.SetBaseTexture(0, &grass);
  land.AddLayer(0, &dirt, low.data());
  land.AddLayer(0, &rock, high.data());
  EXPECT_FALSE(land.ReplaceTexture(0, &dirt, &dirt));
  EXPECT_FALSE(land.ReplaceTexture(1, &dirt, &rock));  // not used in that quadrant
  EXPECT_TRUE(land.ReplaceTexture(0, &dirt, &rock));
  // The old layer's slot is emptied and its cover added to the new one's, kept above 1 as added.
  EXPECT_EQ(land.GetLayerTexture(0, 0), nullptr);
  EXPECT_EQ(land.GetLayerTexture(0, 1), &rock);
  EXPECT_FLOAT_EQ(land.GetLayerOpacity(0, 7, 1), 1.15f);
  EXPECT_EQ(dirt.GetUseCount(), 0u);
  EXPECT_EQ(rock.GetUseCount(), 1u);
  EXPECT_TRUE(land.ReplaceTexture(0, &grass, &dirt));
  EXPECT_EQ(land.GetBaseTexture(0), &dirt);
  EXPECT_EQ(grass.GetUseCount(), 0u);
  // The next clean-up packs the slots; the rock covering every vertex then becomes the base.
  land.CleanUpLayers();
  EXPECT_EQ(land.GetBaseTexture(0), &rock);
  EXPECT_EQ(land.GetLayerTexture(0, 0), &dirt);
  EXPECT_EQ(land.GetLayerTexture(0, 1), nullptr);
}

TEST(LandTextureLayers, ASnapshotRestoresTheLayersOfItsLand) {
  HandlerTestScope handler;
  auto* land = new QRNObjectLAND();
  land->SetFormID(handler->GetNextID(), false);
  handler->AddForm(land);
  QRNLandTexture dirt, rock;
  land->AddLayer(3, &dirt, nullptr);
  QRNLandTextureSnapshot block;
  block.entries.push_back(std::make_unique<QRNLandTextureSnapshot::Entry>());
  block.entries.back()->landFormID = land->GetFormID();
  land->CopyQuadrants(block.entries.back()->quadrants);
  block.entries.push_back(std::make_unique<QRNLandTextureSnapshot::Entry>());
  block.entries.back()->landFormID = 0x7FFFFF;  // a land no longer there is skipped
  land->ReplaceTexture(3, &dirt, &rock);
  ASSERT_EQ(land->GetLayerTexture(3, 0), &rock);
  QRNObjectLAND::RestoreTextureSnapshot(block);
  EXPECT_EQ(land->GetLayerTexture(3, 0), &dirt);
  EXPECT_EQ(dirt.GetUseCount(), 1u);
  EXPECT_EQ(rock.GetUseCount(), 0u);
  EXPECT_EQ(land->GetTextureRefreshCount(), 1u);
  // Without a world manager no land is loaded around any point.
  EXPECT_TRUE(QRNObjectLAND::TakeTextureSnapshot(0.0f, 0.0f, 100.0f)->entries.empty());
  handler->ClearData();
}

}  // namespace

TEST(LandVertexData, HeightsAndColoursAreWrittenAtTheNearestVertexAndReadBetweenThem) {
  QRNObjectLAND land;  // without a cell the square starts at (0, 0)
  float height = 0.0f;
  EXPECT_FALSE(land.GetHeightAt(64.0f, 64.0f, height));
  EXPECT_EQ(height, QRNObjectLAND::kDefaultHeight);
  EXPECT_TRUE(land.SetHeightAt(100.0f, 130.0f, 0.0f));  // vertex (1, 0)
  EXPECT_FALSE(land.SetHeightAt(1.0f, 4200.0f, 0.0f));  // past the last vertex
  EXPECT_FALSE(land.SetHeightAt(1.0f, -100.0f, 0.0f));
  EXPECT_TRUE(land.GetHeightAt(128.0f, 0.0f, height));
  EXPECT_EQ(height, 100.0f);
  EXPECT_TRUE(land.GetHeightAt(64.0f, 0.0f, height));  // halfway to an unwritten vertex
  EXPECT_EQ(height, (100.0f + QRNObjectLAND::kDefaultHeight) / 2.0f);
  EXPECT_EQ(land.GetVertexValueAt(10.0f, 10.0f).r, 1.0f);  // white without colours
  EXPECT_TRUE(land.SetVertexValueAt(4096.0f, 4096.0f, {0.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(land.GetVertexValueAt(4096.0f, 4096.0f).g, 0.5f);
  EXPECT_EQ(land.GetVertexValueAt(4096.0f, 4032.0f).g, 0.75f);
  const float rectangle[4] = {0.0f, 128.0f, 128.0f, 0.0f};
  land.UpdateArea(rectangle);
  EXPECT_EQ(land.GetAreaUpdateCount(), 1u);
  EXPECT_TRUE(land.IsAltered());
}
