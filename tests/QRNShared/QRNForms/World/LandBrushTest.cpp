// The landscape brushes over the lands of a 3 x 3 world around cell (0, 0):
// raising and lowering with the safety check, flattening with its ramp,
// snapping, smoothing, texture and colour painting, and the shared vertex
// setters that keep every copy of a vertex equal across quads and cells.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/World/LandscapeBrushParameters.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"

using WorldTest::SettingScope;

namespace {

class LandBrushTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_grids = std::make_unique<SettingScope>("uGridsToLoad:General", 3);
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    const float position[2] = {100.0f, 100.0f};
    world->SetExteriorCentre(position, false);
    MakeFlat();
    m_saved = LandscapeBrushParameters::Get();
    Brush().radius = 1;
    Brush().falloffPercent = 0;
    Brush().mode = LandscapeBrushParameters::kModeRaiseLower;
  }
  void TearDown() override {
    LandscapeBrushParameters::Get() = m_saved;
    m_grids.reset();
    WorldFixture::TearDown();
  }

  // Flat ground at 0 in the nine loaded cells, none of them altered.
  void MakeFlat() {
    for (int32_t x = -1; x <= 1; ++x) {
      for (int32_t y = -1; y <= 1; ++y) {
        QRNObjectLAND* land = Land(x, y);
        ASSERT_NE(land, nullptr);
        ASSERT_TRUE(land->IsDataLoaded());
        LandData* data = land->GetLandData();
        data->baseHeight = 0.0f;
        for (auto& quad : data->vertices) {
          for (QRNPoint3& vertex : quad) vertex.z = 0.0f;
        }
        land->SetAltered(false);
      }
    }
  }
  static LandscapeBrushParameters& Brush() { return LandscapeBrushParameters::Get(); }
  QRNObjectLAND* Land(int32_t x, int32_t y) { return Cell(x, y)->GetLand(); }
  // The absolute height of the vertex at the world position, as the land of cell (x, y) holds it.
  float HeightIn(int32_t x, int32_t y, float worldX, float worldY) {
    LandPosition position;
    QRNObjectLAND* land = Land(x, y);
    EXPECT_TRUE(land->Locate(QRNPoint3{worldX, worldY, 0.0f}, position, QRNObjectLAND::kLocateNearest));
    return land->GetVertexPosition(position.quad, position.vertex).z;
  }
  float Height(float worldX, float worldY) {
    return HeightIn(int32_t(std::floor(worldX / 4096.0f)), int32_t(std::floor(worldY / 4096.0f)), worldX, worldY);
  }

  // Every copy of every vertex of the nine lands holds the same value (read
  // by value(land, quad, vertex)); the number of positions with more than one copy.
  int ExpectCopiesEqual(const std::function<float(QRNObjectLAND*, int, int)>& value) {
    std::map<std::pair<int32_t, int32_t>, std::pair<float, int>> seen;
    for (int32_t x = -1; x <= 1; ++x) {
      for (int32_t y = -1; y <= 1; ++y) {
        QRNObjectLAND* land = Land(x, y);
        for (int quad = 0; quad < 4; ++quad) {
          for (int vertex = 0; vertex < 289; ++vertex) {
            const std::pair<int32_t, int32_t> key{x * 32 + 16 * (quad & 1) + vertex % 17,
                                                  y * 32 + 16 * (quad >> 1) + vertex / 17};
            const float here = value(land, quad, vertex);
            auto found = seen.find(key);
            if (found == seen.end()) {
              seen.emplace(key, std::make_pair(here, 1));
              continue;
            }
            EXPECT_EQ(found->second.first, here) << "vertex " << key.first << ", " << key.second;
            ++found->second.second;
          }
        }
      }
    }
    int shared = 0;
    for (const auto& entry : seen) shared += entry.second.second > 1;
    return shared;
  }
  void ExpectHeightCopiesEqual() {
    ExpectCopiesEqual([](QRNObjectLAND* land, int quad, int vertex) { return land->GetVertexPosition(quad, vertex).z; });
  }
  // The sum of every height of the nine lands (each copy counted).
  float HeightSum() {
    float sum = 0.0f;
    for (int32_t x = -1; x <= 1; ++x) {
      for (int32_t y = -1; y <= 1; ++y) {
        for (int quad = 0; quad < 4; ++quad) {
          for (int vertex = 0; vertex < 289; ++vertex) sum += Land(x, y)->GetVertexPosition(quad, vertex).z;
        }
      }
    }
    return sum;
  }

  std::unique_ptr<SettingScope> m_grids;
  LandscapeBrushParameters m_saved;
};

TEST_F(LandBrushTest, ARaiseWithoutFalloffAddsTheValueAtTheCentreOnly) {
  ASSERT_TRUE(Land(0, 0)->BrushHeight(QRNPoint3{1024.0f, 1024.0f, 0.0f}, 100.0f));
  EXPECT_EQ(Height(1024.0f, 1024.0f), 100.0f);
  EXPECT_EQ(Height(1152.0f, 1024.0f), 0.0f);
  EXPECT_EQ(Height(1024.0f, 896.0f), 0.0f);
  EXPECT_EQ(HeightSum(), 100.0f);
  EXPECT_TRUE(Land(0, 0)->IsAltered());
  EXPECT_NE(Land(0, 0)->GetLandFlags() & QRNObjectLAND::kFlagVertexData, 0u);
  // A point that is not on the land changes nothing.
  EXPECT_FALSE(Land(0, 0)->BrushHeight(QRNPoint3{5000.0f, 1024.0f, 0.0f}, 100.0f));
  EXPECT_EQ(HeightSum(), 100.0f);
}

TEST_F(LandBrushTest, TheSafetyCheckRefusesNeighboursThatWouldTearApart) {
  const struct {
    float value;
    bool prevent;
    bool done;
  } cases[] = {{1024.0f, false, false}, {1016.0f, false, true}, {1024.0f, true, true}, {-1024.0f, false, false},
               {-1016.0f, false, true}};
  for (const auto& c : cases) {
    SettingScope prevent("bPreventSafetyCheck:Landscape", c.prevent ? 1 : 0);
    const float before = Height(2048.0f, 2048.0f);
    EXPECT_EQ(Land(0, 0)->BrushHeight(QRNPoint3{2048.0f, 2048.0f, 0.0f}, c.value), c.done) << c.value;
    EXPECT_EQ(Height(2048.0f, 2048.0f), c.done ? before + c.value : before) << c.value;
    ExpectHeightCopiesEqual();
    // Back to flat ground for the next case.
    Land(0, 0)->SetHeightAt(false, QRNPoint3{2048.0f, 2048.0f, 0.0f}, 0.0f, false);
  }
}

TEST_F(LandBrushTest, FlatteningSetsTheCircleAndRampsTheRingInEightUnitSteps) {
  Brush().mode = LandscapeBrushParameters::kModeFlatten;
  Brush().radius = 2;  // R 256, the ramp out to 896
  ASSERT_TRUE(Land(0, 0)->BrushHeight(QRNPoint3{2000.0f, 2000.0f, 0.0f}, 500.0f));  // the vertex (2048, 2048)
  EXPECT_EQ(Height(2048.0f, 2048.0f), 500.0f);
  EXPECT_EQ(Height(2048.0f + 256.0f, 2048.0f), 500.0f);
  EXPECT_EQ(Height(2048.0f, 2048.0f - 256.0f), 500.0f);
  // The ramp falls from the target to the land at the rim (896), each
  // value truncated to a multiple of 8: 300 is stored as 296.
  const struct {
    float distance, height;
  } ring[] = {{384.0f, 400.0f}, {512.0f, 296.0f}, {640.0f, 200.0f}, {768.0f, 96.0f}, {896.0f, 0.0f}, {1024.0f, 0.0f}};
  for (const auto& r : ring) {
    EXPECT_EQ(Height(2048.0f + r.distance, 2048.0f), r.height) << r.distance;
    EXPECT_EQ(Height(2048.0f - r.distance, 2048.0f), r.height) << r.distance;
    EXPECT_EQ(Height(2048.0f, 2048.0f + r.distance), r.height) << r.distance;
  }
  ExpectHeightCopiesEqual();
}

TEST_F(LandBrushTest, FlatteningRefusesATargetTooFarFromTheLandWhereARowEntersTheRamp) {
  Brush().mode = LandscapeBrushParameters::kModeFlatten;
  const struct {
    float target;
    bool done;
  } cases[] = {{5080.0f, true}, {5088.0f, false}, {-5080.0f, true}, {-5088.0f, false}};
  for (const auto& c : cases) {
    MakeFlat();
    EXPECT_EQ(Land(0, 0)->BrushHeight(QRNPoint3{1024.0f, 1024.0f, 0.0f}, c.target), c.done) << c.target;
    EXPECT_EQ(Height(1024.0f, 1024.0f), c.done ? c.target : 0.0f) << c.target;
  }
}

TEST_F(LandBrushTest, SnappingRoundsDownToEightUnitSteps) {
  const struct {
    float height;
    float snapped;
  } cases[] = {{-13.5f, -16.0f}, {13.9f, 8.0f}, {16.0f, 16.0f}, {-0.5f, 0.0f}, {-8.5f, -8.0f}, {-8.0f, -8.0f}};
  for (const auto& c : cases) {
    // A vertex on the cell corner: the four lands' copies follow.
    const QRNPoint3 corner{4096.0f, 4096.0f, 0.0f};
    ASSERT_TRUE(Land(0, 0)->SetHeightAt(false, corner, c.height, false));
    ASSERT_TRUE(Land(0, 0)->SnapHeights(corner));
    EXPECT_EQ(HeightIn(0, 0, 4096.0f, 4096.0f), c.snapped) << c.height;
    EXPECT_EQ(HeightIn(1, 1, 4096.0f, 4096.0f), c.snapped) << c.height;
    ExpectHeightCopiesEqual();
  }
}

TEST_F(LandBrushTest, SmoothingReadsTheHeightsItSetEarlierInTheSweep) {
  // A spike on the east edge of cell (0, 0): its circle reaches into cell (1, 0).
  const float x = 4096.0f;
  const float y = 1024.0f;
  ASSERT_TRUE(Land(0, 0)->SetHeightAt(false, QRNPoint3{x, y, 0.0f}, 900.0f, false));
  ASSERT_TRUE(Land(0, 0)->SmoothHeights(QRNPoint3{x, y, 0.0f}));
  // Rows from south to north, each from west to east.
  const float south = 900.0f / 9.0f;
  const float west = (900.0f + south) / 9.0f;
  const float centre = (900.0f + south + west) / 9.0f;
  const float east = (centre + south) / 9.0f;
  const float north = (west + centre + east) / 9.0f;
  EXPECT_FLOAT_EQ(Height(x, y - 128.0f), south);
  EXPECT_FLOAT_EQ(Height(x - 128.0f, y), west);
  EXPECT_FLOAT_EQ(HeightIn(0, 0, x, y), centre);
  EXPECT_FLOAT_EQ(Height(x + 128.0f, y), east);
  EXPECT_FLOAT_EQ(Height(x, y + 128.0f), north);
  EXPECT_TRUE(Land(1, 0)->IsAltered());
  ExpectHeightCopiesEqual();
}

TEST_F(LandBrushTest, SmoothingFlatGroundAtAnEdgeOfTheLandItReachesKeepsItFlat) {
  // At a cell edge with the neighbour left out, and at the loaded area's
  // edge (no cell (2, 0)), positions without land take no part in the mean.
  const struct {
    bool currentCellOnly;
    int32_t cellX;
    float x;
  } cases[] = {{true, 0, 4096.0f}, {false, 1, 8192.0f}};
  ASSERT_EQ(m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(2, 0)), nullptr);
  for (const auto& c : cases) {
    SettingScope only("bCurrentCellOnly:Landscape", c.currentCellOnly ? 1 : 0);
    Brush().radius = 2;
    ASSERT_TRUE(Land(c.cellX, 0)->SmoothHeights(QRNPoint3{c.x, 1024.0f, 0.0f})) << c.x;
    for (float dy = -256.0f; dy <= 256.0f; dy += 128.0f) {
      for (float dx = -256.0f; dx <= 0.0f; dx += 128.0f) {
        EXPECT_EQ(HeightIn(c.cellX, 0, c.x + dx, 1024.0f + dy), 0.0f) << c.x << ": " << dx << ", " << dy;
      }
    }
    EXPECT_EQ(HeightSum(), 0.0f) << c.x;
  }
}

TEST_F(LandBrushTest, AWestEdgeMidVertexIsRaisedInBothQuadsOfBothLands) {
  ASSERT_TRUE(Land(0, 0)->SetHeightAt(true, QRNPoint3{0.0f, 2048.0f, 0.0f}, 16.0f, false));
  const struct {
    int32_t x;
    int quad, vertex;
  } copies[] = {{0, 0, 272}, {0, 2, 0}, {-1, 1, 288}, {-1, 3, 16}};
  for (const auto& copy : copies) {
    EXPECT_EQ(Land(copy.x, 0)->GetVertexPosition(copy.quad, copy.vertex).z, 16.0f) << copy.x << " " << copy.quad;
  }
  EXPECT_EQ(HeightSum(), 64.0f);
  // A brush stroke there does the same through the brush's own sweep.
  ASSERT_TRUE(Land(0, 0)->BrushHeight(QRNPoint3{0.0f, 2048.0f, 0.0f}, 16.0f));
  for (const auto& copy : copies) EXPECT_EQ(Land(copy.x, 0)->GetVertexPosition(copy.quad, copy.vertex).z, 32.0f);
  ExpectHeightCopiesEqual();
  // This vertex only.
  ASSERT_TRUE(Land(0, 0)->SetHeightAt(false, QRNPoint3{0.0f, 2048.0f, 0.0f}, 5.0f, true));
  EXPECT_EQ(Land(0, 0)->GetVertexPosition(0, 272).z, 5.0f);
  EXPECT_EQ(Land(0, 0)->GetVertexPosition(2, 0).z, 32.0f);
}

TEST_F(LandBrushTest, CurrentCellOnlyKeepsHeightsInOneCellButColoursReachTheNeighbours) {
  SettingScope only("bCurrentCellOnly:Landscape", 1);
  Brush().radius = 2;
  const QRNPoint3 corner{4096.0f, 4096.0f, 0.0f};
  ASSERT_TRUE(Land(0, 0)->BrushHeight(corner, 100.0f));
  EXPECT_EQ(HeightIn(0, 0, 4096.0f, 4096.0f), 100.0f);
  EXPECT_EQ(HeightIn(1, 1, 4096.0f, 4096.0f), 0.0f);
  EXPECT_EQ(HeightIn(1, 0, 4096.0f, 4096.0f), 0.0f);
  EXPECT_EQ(HeightIn(0, 1, 4096.0f - 128.0f, 4096.0f), 0.0f);
  EXPECT_FALSE(Land(1, 1)->IsAltered());
  // Colours ignore the setting.
  ASSERT_TRUE(Land(0, 0)->BrushColor(corner, LandColour{1.0f, 0.0f, 0.0f, 1.0f}, 0, true));
  for (const auto& cell : {std::make_pair(0, 0), std::make_pair(1, 0), std::make_pair(0, 1), std::make_pair(1, 1)}) {
    LandColour colour;
    ASSERT_TRUE(Land(cell.first, cell.second)->GetColorAt(corner, colour));
    EXPECT_EQ(colour.g, 0.0f) << cell.first << ", " << cell.second;
  }
  EXPECT_TRUE(Land(1, 1)->IsAltered());
}

TEST_F(LandBrushTest, ColourBlendsTowardsTheBrushAndKeepsAlphaAcrossQuadAndCellEdges) {
  // A cell's west edge at a quad edge: (0, 2048) is held by two quads of two lands.
  const QRNPoint3 point{0.0f, 2048.0f, 0.0f};
  const uint32_t updates = Land(0, 0)->GetGeometryUpdateCount();
  Land(0, 0)->SetColorAt(QRNPoint3{128.0f, 2048.0f, 0.0f}, LandColour{1.0f, 1.0f, 1.0f, 0.5f}, false);
  ASSERT_TRUE(Land(0, 0)->BrushColor(point, LandColour{0.0f, 0.0f, 1.0f, 1.0f}, 2, false));
  const LandColour centre = Land(-1, 0)->GetVertexColour(3, 16);
  EXPECT_EQ(centre.r, 0.0f);
  EXPECT_EQ(centre.b, 1.0f);
  const LandColour half = Land(0, 0)->GetVertexColour(0, 273);  // (128, 2048), half-way to the rim
  EXPECT_FLOAT_EQ(half.r, 0.5f);
  EXPECT_FLOAT_EQ(half.b, 1.0f);
  EXPECT_EQ(half.a, 0.5f);
  EXPECT_EQ(Land(0, 0)->GetGeometryUpdateCount(), updates);  // no refresh asked
  EXPECT_NE(Land(-1, 0)->GetLandFlags() & QRNObjectLAND::kFlagColours, 0u);
  const int shared = ExpectCopiesEqual([](QRNObjectLAND* land, int quad, int vertex) {
    const LandColour colour = land->GetVertexColour(quad, vertex);
    return colour.r + 2.0f * colour.g + 4.0f * colour.b + 8.0f * colour.a;
  });
  EXPECT_GT(shared, 0);
  // A stroke at the world's edge paints what exists and makes no cell beyond it.
  ASSERT_EQ(m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(2, 0)), nullptr);
  ASSERT_TRUE(Land(1, 0)->BrushColor(QRNPoint3{8192.0f, 1024.0f, 0.0f}, LandColour{0.0f, 0.0f, 1.0f, 1.0f}, 2, false));
  EXPECT_EQ(Land(1, 0)->GetVertexColour(1, 8 * 17 + 16).r, 0.0f);
  EXPECT_EQ(m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(2, 0)), nullptr);
}

TEST_F(LandBrushTest, TexturePaintFadesToTheRimAndReachesEveryCopy) {
  QRNLandTexture dirt;
  const QRNPoint3 corner{4096.0f, 4096.0f, 0.0f};
  ASSERT_TRUE(Land(0, 0)->BrushTexture(corner, &dirt, 2, 100.0f, true));
  // The corner at full strength in all four lands; half-way out half of it.
  EXPECT_EQ(Land(1, 1)->GetLayerOpacity(0, 0, Land(1, 1)->FindLayer(0, &dirt)), 1.0f);
  EXPECT_EQ(Land(0, 0)->GetLayerOpacity(3, 288, Land(0, 0)->FindLayer(3, &dirt)), 1.0f);
  const int layer = Land(1, 0)->FindLayer(2, &dirt);
  ASSERT_GE(layer, 0);
  EXPECT_FLOAT_EQ(Land(1, 0)->GetLayerOpacity(2, 272 - 17, layer), 0.5f);  // (4096, 3968)
  EXPECT_EQ(Land(1, 0)->GetGeometryUpdateCount() > 0, true);
  EXPECT_NE(Land(1, 0)->GetLandFlags() & QRNObjectLAND::kFlagTextures, 0u);
  ExpectCopiesEqual([&dirt](QRNObjectLAND* land, int quad, int vertex) {
    const int slot = land->FindLayer(quad, &dirt);
    return slot < 0 ? 0.0f : land->GetLayerOpacity(quad, vertex, slot);
  });
  // The brush's own texture and strength when none are given.
  QRNLandTexture rock;
  Brush().currentTexture = &rock;
  Brush().textureStrength = 50;
  ASSERT_TRUE(Land(0, 0)->BrushTexture(QRNPoint3{1024.0f, 1024.0f, 0.0f}, nullptr, 1, -1.0f, false));
  const int rockLayer = Land(0, 0)->FindLayer(0, &rock);
  ASSERT_GE(rockLayer, 0);
  EXPECT_FLOAT_EQ(Land(0, 0)->GetLayerOpacity(0, 8 * 17 + 8, rockLayer), 0.5f);
}

TEST_F(LandBrushTest, TexturePaintOnANeighbourWithoutLoadedDataFlagsItAndMarksItAltered) {
  QRNObjectLAND* east = Land(1, 0);
  ASSERT_TRUE(east->UnloadData());
  east->SetLandFlags(east->GetLandFlags() & ~QRNObjectLAND::kFlagTextures);
  east->SetAltered(false);
  ASSERT_FALSE(east->IsDataLoaded());
  QRNLandTexture dirt;
  // On the shared edge: the east land's copies are painted through the edge vertices.
  ASSERT_TRUE(Land(0, 0)->BrushTexture(QRNPoint3{4096.0f, 1024.0f, 0.0f}, &dirt, 2, 100.0f, false));
  ASSERT_TRUE(east->IsDataLoaded());
  const int layer = east->FindLayer(0, &dirt);
  ASSERT_GE(layer, 0);
  EXPECT_EQ(east->GetLayerOpacity(0, 8 * 17, layer), 1.0f);  // (4096, 1024)
  // Without the flag and the altered mark a save would leave the paint out.
  EXPECT_NE(east->GetLandFlags() & QRNObjectLAND::kFlagTextures, 0u);
  EXPECT_TRUE(east->IsAltered());
  // A land the paint does not reach stays as it was.
  EXPECT_FALSE(Land(1, 1)->IsAltered());
}

TEST_F(LandBrushTest, AColourStrokeStopsAtALandCheckedOutByAnotherUser) {
  AskCapture capture;
  FakeVersionControl versionControl;
  const bool previous = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // A land of a master file that user 5 has checked out.
  static QRNFile* master = [] {
    auto* file = new QRNFile("BrushMaster.qdm", "NoSuchFolder\\");
    file->SetStateFlag0(true);
    return file;
  }();
  Land(1, 0)->AddFile(master);
  Land(1, 0)->SetStamp(0x05000000);
  const LandColour before = Land(0, 0)->GetVertexColour(1, 16);
  EXPECT_FALSE(Land(0, 0)->BrushColor(QRNPoint3{4096.0f, 0.0f, 0.0f}, LandColour{0.0f, 0.0f, 0.0f, 1.0f}, 2, true));
  EXPECT_EQ(Land(0, 0)->GetVertexColour(1, 16).r, before.r);
  EXPECT_FALSE(QRNObjectLAND::CanEditAt(QRNPoint3{4000.0f, 100.0f, 0.0f}));
  Land(1, 0)->SetStamp(0);
  Land(1, 0)->AddFile(nullptr);
  QRNLoadSettings::bUseVersionControl.SetBool(previous);
}

TEST_F(LandBrushTest, EditingIsAllowedEverywhereWithoutAShownWorldSpace) {
  EXPECT_TRUE(QRNObjectLAND::CanEditAt(QRNPoint3{100.0f, 100.0f, 0.0f}));
  StopWorld();
  EXPECT_TRUE(QRNObjectLAND::CanEditAt(QRNPoint3{100.0f, 100.0f, 0.0f}));
}

}  // namespace
