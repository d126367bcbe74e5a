// The terrain chunk meshes level by level: the collapse constraints that keep
// chunk borders, the scratch meshes and how they combine, the final chunk
// files with skirt, texture coordinates and water, and their failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainChunkFiles.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunkMeshBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraint.h"
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraintInternal.h"
#include "QXMain/QXHalfEdgeMesh/InvalidTopologyException.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

using Builder = VLTTerrainChunkMeshBuilder;
using TerrainChunkBuild::kCell;
using TerrainChunkBuild::ScaledVertices;

// Both constraints get the same 16384-wide square. The internal one refuses every listed vertex
// lying on a side, while the final one refuses only the corners, so border points can still be
// merged away in the final mesh but the four corners cannot.
TEST(VLTTerrainMeshCollapseConstraint, BordersStayWhileMergingAndCornersAlways) {
  const float side = 4 * kCell;
  VLTTerrainMeshCollapseConstraintInternal internal(0, 0, side, side);
  VLTTerrainMeshCollapseConstraint final(0, 0, side, side);
  struct Case {
    // The match with the border is tight: x = 0 is held by the internal constraint, but 0.001 and
    // 16383.99 already count as inside. A border vertex that drifted by even a thousandth would
    // lose its protection.
    NiPoint3 at;
    bool internalAllows, finalAllows;
  } cases[] = {
      {{0.0f, 1234.0f, 7.0f}, false, true},
      {{16384.0f, 16384.0f, 0.0f}, false, false},
      {{0.0f, 0.0f, 0.0f}, false, false},
      {{16384.0f, 500.0f, 0.0f}, false, true},
      {{800.0f, 16384.0f, 0.0f}, false, true},
      {{0.001f, 500.0f, 0.0f}, true, true},
      {{16383.99f, 16383.99f, 0.0f}, true, true},
  };
  QXHEMesh mesh(1u << 16);
  for (const Case& c : cases) {
    // Only the origin is set, so both answers have to come from that vertex's position and not
    // from a neighbour, a face or the far end of the edge.
    QXHEHalfEdge edge;
    edge.origin = mesh.AddVertex(c.at);
    EXPECT_EQ(internal.IsCollapseAllowed(&edge), c.internalAllows) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(final.IsCollapseAllowed(&edge), c.finalAllows) << c.at.x << ", " << c.at.y;
  }
}

// A tri shape of the given corners and triangles.
NiPointer<NiTriShape> Shape(const std::vector<NiPoint3>& corners, const std::vector<uint16_t>& triangles) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(corners.size()), corners.data(), nullptr, nullptr, nullptr, 0);
  // The count passed here is in triangles, while GetTriListLength, used by the tests, reads back
  // indices: two triangles give 2 here and 6 there.
  data->SetTriangles(uint16_t(triangles.size() / 3), triangles.data());
  return NiPointer<NiTriShape>(new NiTriShape(data));
}

class ChunkMeshTest : public TerrainChunkBuild::ChunkBuildFixture {};

// Matching goes by x and y alone. B's corner 0 lands at about (4096.005, 0.009) and corner 2 at
// about (0.005, 4096.005); both become A's vertices although their heights are 93 and 70 apart.
// Were the height compared too, neighbouring tiles could stay unjoined.
TEST_F(ChunkMeshTest, CombiningMapsNearVerticesOntoTheFirstShapeAndALoneShapeKeepsItsPlace) {
  NiPointer<NiTriShape> a = Shape({{0, 0, 5}, {4096, 0, 6}, {0, 4096, 7}}, {0, 1, 2});
  NiPointer<NiTriShape> b = Shape({{0.005f, 0.009f, 99}, {4096, 4096, 1}, {-4095.995f, 4096.005f, 77}}, {0, 1, 2});
  b->SetTranslate(NiPoint3(4096, 0, 0));  // its corners 0 and 2 lie within 0.01 of A's (4096, 0) and (0, 4096)
  NiPointer<NiTriShape> all = Builder::CombineShapes(a, b);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(m_log->CountLog("Remapped 2 redundant vertices."), 1);
  const NiTriShapeData* data = static_cast<const NiTriShapeData*>(all->GetModelData());
  ASSERT_EQ(data->GetVertexCount(), 4u);
  // A's three vertices keep their indices and B adds just its unmatched corner, which becomes
  // index 3: 4096 from its own position plus 4096 from the shape's translation gives x = 8192.
  const std::vector<NiPoint3> expected = {{0, 0, 5}, {4096, 0, 6}, {0, 4096, 7}, {8192, 4096, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(data->GetVertices()[i].x, expected[i].x) << i;
    EXPECT_EQ(data->GetVertices()[i].y, expected[i].y) << i;
    EXPECT_EQ(data->GetVertices()[i].z, expected[i].z) << i;  // A's heights win
  }
  ASSERT_EQ(data->GetTriListLength(), 6u);
  // B's triangle 0, 1, 2 is rewritten through the remapping 0 to 1, 1 to 3 and 2 to 2, which gives
  // 1, 3, 2. The corner order is kept, so the triangle still faces the same way.
  const uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(data->GetTriList()[i], triangles[i]) << i;
  // The result stands at the origin because the translation has gone into the positions. If it
  // stayed on the shape as well, B's offset would be applied twice.
  EXPECT_EQ(all->GetTranslate().x, 0.0f);
  EXPECT_EQ(data->GetNormals(), nullptr);
  // One absent input: the other with its placement in its positions.
  NiPointer<NiTriShape> lone = Builder::CombineShapes(nullptr, b);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->GetTranslate().x, 0.0f);
  EXPECT_FLOAT_EQ(lone->GetModelData()->GetVertices()[1].x, 8192.0f);
  EXPECT_EQ(Builder::CombineShapes(nullptr, nullptr), nullptr);
}

// A level-1 scratch mesh starts from a 33 x 33 grid of 1089 vertices and has to come down to 512
// or fewer without touching its border, as the levels above join the tiles by these border
// vertices.
TEST_F(ChunkMeshTest, ACellsScratchMeshKeepsItsBorderWithinFiveHundredTwelveVertices) {
  MakeSlope(2, 1, 1, 1);
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 2, 1, 1, false)));
  NiPointer<NiTriShape> shape = Builder::ReadScratchShape("TestWorld", 2, 1, 1);
  ASSERT_NE(shape, nullptr);
  const std::vector<NiPoint3> vertices = ScaledVertices(shape);
  EXPECT_LE(vertices.size(), 512u);
  // More than the 128 border vertices means that part of the interior has survived the reduction
  // too.
  EXPECT_GT(vertices.size(), 128u);
  uint32_t border = 0;
  // A corner meets two of these conditions but the || makes one bool of them, so it counts once: 4
  // * 33 - 4 = 128. The exact comparisons work only as long as border vertices are never moved.
  for (const NiPoint3& v : vertices) border += v.x == 0 || v.y == 0 || v.x == kCell || v.y == kCell;
  EXPECT_EQ(border, 128u);  // all 4 x 32 border vertices of the 33 x 33 grid
  const auto* effect = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(effect->GetEffectMaterial(), nullptr);
  EXPECT_STREQ(effect->GetEffectMaterial()->m_kBaseTextureName.c_str(), "Data\\Textures\\Landscape\\DirtWasteland01.dds");
  EXPECT_EQ(shape->GetModelData()->GetNormals(), nullptr);
  EXPECT_EQ(shape->GetModelData()->GetTextureSet(0), nullptr);
}

TEST_F(ChunkMeshTest, ALevelKeepsEveryOuterBorderVertexOfItsChildren) {
  MakeSlope(0, 0, 2, 2);
  // The empty list asks for no final files, and the 1 stops the build at level 1, so the test
  // builds level 2 itself and can compare it with its four children.
  BuildLevels(0, 0, 2, 2, 1, {});
  std::set<std::pair<float, float>> outer;
  const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto& offset : offsets) {
    NiPointer<NiTriShape> child = Builder::ReadScratchShape("TestWorld", offset[0], offset[1], 1);
    ASSERT_NE(child, nullptr);
    for (const NiPoint3& v : ScaledVertices(child)) {
      // Child vertices are relative to the child's own corner and have to be shifted by its cell
      // before they can be compared. The set then merges the points that two children share.
      const float x = v.x + offset[0] * kCell, y = v.y + offset[1] * kCell;
      if (x == 0 || y == 0 || x == 2 * kCell || y == 2 * kCell) outer.insert({x, y});
    }
  }
  // The 2 x 2 block is a grid of 65 x 65 points, with 4 * 64 = 256 on its outline. The sides where
  // children meet lie inside the block and are not counted, so the level may simplify them.
  EXPECT_EQ(outer.size(), 256u);
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 0, 0, 2, false)));
  NiPointer<NiTriShape> level2 = Builder::ReadScratchShape("TestWorld", 0, 0, 2);
  ASSERT_NE(level2, nullptr);
  std::set<std::pair<float, float>> kept;
  for (const NiPoint3& v : ScaledVertices(level2)) kept.insert({v.x, v.y});
  for (const auto& at : outer) EXPECT_EQ(kept.count(at), 1u) << at.first << ", " << at.second;
  EXPECT_LE(kept.size(), size_t(2 * 128 + 1000));
  // The slope rises 0.05 per unit of x and not at all with y, so the highest point is 0.05 * 8192
  // = 409.6, logged as 409.600006 because of float precision.
  for (const char* line : {"BuildInternal: Start...", "Extrema:", "   Min = 0.000000, 0.000000, 0.000000",
                           "   Max = 8192.000000, 8192.000000, 409.600006"})
    EXPECT_EQ(m_log->CountLog(line), 1) << line;
  // No final file at this level: no water, skirt or texture coordinates.
  EXPECT_EQ(m_log->CountLog("Building water..."), 0);
}

TEST_F(ChunkMeshTest, WithoutWriteFinalOnlyTheScratchFileChanges) {
  MakeSlope(0, 0, 2, 2);
  BuildLevels(0, 0, 2, 2, 1, {});
  char ztr[VLTTerrainUtils::kPathSize], scratch[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainMeshName(ztr, sizeof ztr, "TestWorld", 0, 0, 2);
  VLTTerrainUtils::ScratchTerrainMeshName(scratch, sizeof scratch, "TestWorld", 0, 0, 2);
  // A marker text stands in the final file's place, so any write to that file shows as a change of
  // its bytes.
  m_folder.Write("Meshes/Terrain/TestWorld/TestWorld.2.0.0.ZTR", "an older chunk");
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 0, 0, 2, false)));
  EXPECT_EQ(FileBytes(Slashed(ztr).c_str()), "an older chunk");
  EXPECT_GT(FileBytes(Slashed(scratch).c_str()).size(), 100u);
  // The same request with the final file switched on replaces the marker. This proves that the
  // marker lay on the path the builder really writes, without which the check before it would mean
  // nothing.
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 0, 0, 2, true)));
  EXPECT_NE(FileBytes(Slashed(ztr).c_str()), "an older chunk");
}

// The level-4 chunks (0, 0) and (4, 0) with their final files.
class FinalChunkTest : public TerrainChunkBuild::ChunkBuildFixture {
 protected:
  void SetUp() override {
    ChunkBuildFixture::SetUp();
    MakeSlope(0, 0, 8, 4);
    // Levels 1 and 2 are built first because each level is combined from the scratch meshes of the
    // one below. The list {4} gives final files to level 4 alone.
    BuildLevels(0, 0, 8, 4, 4, {4});
  }
};

TEST_F(FinalChunkTest, AFinalChunkHasItsLandWithSkirtTextureCoordinatesAndShaderAndThenItsWater) {
  // ReadChunk takes the level first and then the cell, while ReadScratchShape takes the level
  // last.
  NiPointer<NiNode> root = ReadChunk(4, 0, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName().c_str(), "chunk");
  ASSERT_NE(NiDynamicCast<QXMultiBoundNode>(static_cast<NiNode*>(root)), nullptr);
  EXPECT_EQ(NiDynamicCast<QXMultiBoundNode>(static_cast<NiNode*>(root))->GetCullingMode(), 1);
  ASSERT_EQ(root->GetArrayCount(), 2u);
  auto* land = NiDynamicCast<NiTriShape>(root->GetAt(0));
  ASSERT_NE(land, nullptr);
  EXPECT_STREQ(land->GetName().c_str(), "land");
  EXPECT_EQ(land->GetScale(), 4.0f);
  ASSERT_NE(root->GetAt(1), nullptr);
  EXPECT_STREQ(root->GetAt(1)->GetName().c_str(), "water");
  const std::vector<NiPoint3> vertices = ScaledVertices(land);
  // Positions were divided by the dimension.
  float largest = 0;
  // These are the stored positions, read without the shape's scale: the chunk is 16384 wide,
  // stored as 16384 / 4 = 4096, and the land's scale of 4 brings the full width back.
  for (uint32_t i = 0; i < land->GetVertexCount(); ++i) largest = std::max(largest, land->GetModelData()->GetVertices()[i].x);
  EXPECT_FLOAT_EQ(largest, kCell);
  // The skirt: under each border point a copy 1000 lower.
  std::map<std::pair<float, float>, std::vector<float>> byPlace;
  for (const NiPoint3& v : vertices) {
    // Dividing by the dimension and scaling back may leave small rounding errors, so the border is
    // found with a tolerance, and the key is rounded to whole units to bring a top vertex and its
    // skirt copy together.
    if (std::fabs(v.x) < 0.05f || std::fabs(v.y) < 0.05f || std::fabs(v.x - 4 * kCell) < 0.05f ||
        std::fabs(v.y - 4 * kCell) < 0.05f)
      byPlace[{std::round(v.x), std::round(v.y)}].push_back(v.z);
  }
  // The four corners are always kept, so a count above 4 shows that border points between them
  // have survived the final reduction as well.
  ASSERT_GT(byPlace.size(), 4u);
  for (const auto& [place, heights] : byPlace) {
    // Exactly two heights stand at each border place, the land and its skirt. A third would mean a
    // doubled vertex, and a single one a gap in the skirt.
    ASSERT_EQ(heights.size(), 2u) << place.first << ", " << place.second;
    EXPECT_NEAR(std::fabs(heights[0] - heights[1]), 1000.0f, 0.05f) << place.first << ", " << place.second;
  }
  // Texture coordinates span the chunk, v counted from the north.
  const NiPoint2* uvs = land->GetModelData()->GetTextureSet(0);
  ASSERT_NE(uvs, nullptr);
  float minU = FLT_MAX, maxU = -FLT_MAX, minV = FLT_MAX, maxV = -FLT_MAX;
  for (uint32_t i = 0; i < land->GetVertexCount(); ++i) {
    minU = std::min(minU, uvs[i].x), maxU = std::max(maxU, uvs[i].x);
    minV = std::min(minV, uvs[i].y), maxV = std::max(maxV, uvs[i].y);
    EXPECT_NEAR(uvs[i].x, vertices[i].x / (4 * kCell), 1e-5f);
    // With a side of 16384, y = 0 gives v = 1 and y = 16384 gives v = 0. A skirt vertex has the
    // same x and y as the land above it and so the same coordinates, which stretches the border
    // texel down the skirt.
    EXPECT_NEAR(uvs[i].y, 1.0f - vertices[i].y / (4 * kCell), 1e-5f);
  }
  EXPECT_FLOAT_EQ(minU, 0.0f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  EXPECT_FLOAT_EQ(minV, 0.0f);
  EXPECT_FLOAT_EQ(maxV, 1.0f);
  EXPECT_EQ(land->GetModelData()->GetNormals(), nullptr);
  EXPECT_EQ(land->GetModelData()->GetColors(), nullptr);
  // The land shader names the chunk's textures.
  const auto* lighting = NiDynamicCast<QXLightingShaderProperty>(land->GetShaderProperty());
  ASSERT_NE(lighting, nullptr);
  EXPECT_TRUE(lighting->GetFlag(33));
  EXPECT_TRUE(lighting->GetFlag(12));
  ASSERT_NE(lighting->GetLightingMaterial(), nullptr);
  EXPECT_EQ(lighting->GetLightingMaterial()->m_uiClampMode, 0u);
  QXShaderTextureSet* textures = lighting->GetLightingMaterial()->GetTextureSet();
  ASSERT_NE(textures, nullptr);
  EXPECT_STREQ(textures->GetTexturePath(0), "Data\\Textures\\Terrain\\TestWorld\\TestWorld.4.0.0.DDS");
  EXPECT_STREQ(textures->GetTexturePath(1), "Data\\Textures\\Terrain\\TestWorld\\TestWorld.4.0.0_n.DDS");
  // The root's box holds the land, skirt included.
  NiPoint3 min, max;
  TerrainChunkBuild::NodeBox(root, min, max);
  EXPECT_NEAR(min.x, 0.0f, 0.01f);
  EXPECT_NEAR(max.x, 4 * kCell, 0.01f);
  // The eastern border is the highest part: 0.05 * 16384 = 819.2. The wide tolerance leaves room
  // for what the simplification does to the heights.
  EXPECT_NEAR(max.z, 0.05f * 4 * kCell, 0.5f);
  EXPECT_LT(min.z, -1000.0f);  // the skirt below the western border at height 0
  // Two chunks were built, and the chunk at cell (4, 0) has no water, so the water line is logged
  // whether or not any water is found.
  for (const char* line : {"Building water...", "Building skirt...", "Generating tex coords..."})
    EXPECT_EQ(m_log->CountLog(line), 2) << line;  // once per chunk
}

// The water node has one child for each distinct height, in rising order. Each child has a segment
// for every one of the 16 cells, so a dry cell keeps its place with a count of 0 and the segment
// index still identifies the cell.
TEST_F(FinalChunkTest, TheWaterOfAChunkIsOneSegmentedShapePerHeightLowestFirst) {
  NiPointer<NiNode> root = ReadChunk(4, 0, 0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetArrayCount(), 2u);
  auto* water = NiDynamicCast<NiNode>(root->GetAt(1));
  ASSERT_NE(water, nullptr);
  ASSERT_EQ(water->GetArrayCount(), 2u);
  const float heights[2] = {10.0f, 2000.0f};
  // A segment's index is x * 4 + y, with x counted first. The lower water fills cells (2, 2) and
  // (3, 2), segments 10 and 14; the higher one fills cell (1, 3), segment 7. The box checked below
  // agrees with this order and not with the reverse.
  const std::vector<uint32_t> filled[2] = {{2 * 4 + 2, 3 * 4 + 2}, {1 * 4 + 3}};
  for (uint32_t k = 0; k < 2; ++k) {
    auto* shape = NiDynamicCast<QXSegmentedTriShape>(water->GetAt(k));
    ASSERT_NE(shape, nullptr) << k;
    EXPECT_EQ(shape->GetScale(), 4.0f);
    ASSERT_EQ(shape->GetSegmentCount(), 16u);
    for (uint32_t s = 0; s < 16; ++s) {
      const bool wet = std::find(filled[k].begin(), filled[k].end(), s) != filled[k].end();
      EXPECT_EQ(shape->GetSegment(s)->m_uiCount, wet ? 2u : 0u) << k << " " << s;
    }
    for (const NiPoint3& v : ScaledVertices(shape)) EXPECT_FLOAT_EQ(v.z, heights[k]);
  }
  NiPoint3 min, max;
  TerrainChunkBuild::NodeBox(water, min, max);
  // The box covers the three wet cells (1, 3), (2, 2) and (3, 2) together: x runs from cell 1 to
  // the end of cell 3, and y from cell 2 to the end of cell 3.
  EXPECT_FLOAT_EQ(min.x, 1 * kCell);
  EXPECT_FLOAT_EQ(max.x, 4 * kCell);
  EXPECT_FLOAT_EQ(min.y, 2 * kCell);
  EXPECT_FLOAT_EQ(max.y, 4 * kCell);
  EXPECT_FLOAT_EQ(min.z, 10.0f);
  EXPECT_FLOAT_EQ(max.z, 2000.0f);
  // The dry chunk beside it has none.
  NiPointer<NiNode> dry = ReadChunk(4, 4, 0);
  ASSERT_NE(dry, nullptr);
  EXPECT_EQ(dry->GetArrayCount(), 1u);
}

// The scratch meshes are compared because they hold the full border; the final constraint allows
// border points between the corners to go. Equal borders are what lets the next level join the two
// chunks without a seam.
TEST_F(FinalChunkTest, NeighbouringChunksShareTheirBorderVertices) {
  NiPointer<NiTriShape> west = Builder::ReadScratchShape("TestWorld", 0, 0, 4);
  NiPointer<NiTriShape> east = Builder::ReadScratchShape("TestWorld", 4, 0, 4);
  ASSERT_NE(west, nullptr);
  ASSERT_NE(east, nullptr);
  // Each chunk counts x from its own western side, so the shared border is x = 16384 in one and x
  // = 0 in the other. The entries therefore hold just y and height, which must agree exactly.
  std::set<std::tuple<float, float>> westBorder, eastBorder;
  for (const NiPoint3& v : ScaledVertices(west))
    if (v.x == 4 * kCell) westBorder.insert({v.y, v.z});
  for (const NiPoint3& v : ScaledVertices(east))
    if (v.x == 0) eastBorder.insert({v.y, v.z});
  EXPECT_EQ(westBorder.size(), 4u * 32 + 1);
  EXPECT_EQ(westBorder, eastBorder);
  // The comparison of the sets already decides the test; these two loops name the places where one
  // side lacks a vertex of the other.
  for (const auto& at : westBorder)
    EXPECT_EQ(eastBorder.count(at), 1u) << std::get<0>(at) << ", " << std::get<1>(at);
  for (const auto& at : eastBorder)
    EXPECT_EQ(westBorder.count(at), 1u) << std::get<0>(at) << ", " << std::get<1>(at);
}

// The skirt's depth is the factor times 1000: 1000 units up to level 4, then 2000, 3000 and 4000
// for levels 8, 16 and 32.
TEST_F(ChunkMeshTest, SkirtsReachDeeperOnLargerChunks) {
  const std::pair<uint32_t, float> factors[] = {{2, 1}, {4, 1}, {8, 2}, {16, 3}, {32, 4}};
  for (const auto& [d, factor] : factors) EXPECT_EQ(Builder::SkirtFactor(d), factor) << d;
  // A level-32 chunk from a single flat level-16 child.
  std::vector<NiPoint3> corners;
  std::vector<uint16_t> triangles;
  const float side = 16 * kCell;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) corners.push_back({i * side / 4, j * side / 4, 100.0f});
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // Each row has 5 points, so c + 1 is the eastern neighbour, c + 5 the northern one and c + 6
      // the one across. The first square gives 0, 1, 6 and 0, 6, 5, both counterclockwise seen
      // from above.
      const uint16_t c = uint16_t(j * 5 + i);
      triangles.insert(triangles.end(), {c, uint16_t(c + 1), uint16_t(c + 6), c, uint16_t(c + 6), uint16_t(c + 5)});
    }
  }
  char path[VLTTerrainUtils::kPathSize];
  // The hand-made mesh is saved under the name of the level-16 scratch file, where the level-32
  // build looks for its child. This spares the test from building all the levels below.
  VLTTerrainUtils::ScratchTerrainMeshName(path, sizeof path, "TestWorld", 0, 0, 16);
  {
    // The stream lives in a block of its own, so it has let go of its objects and is destroyed
    // before Build reads the file.
    QXStream stream;
    stream.InsertObject(Shape(corners, triangles));
    ASSERT_TRUE(stream.SaveToFile(path));
    stream.RemoveAllObjects();
  }
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 0, 0, 32, true)));
  NiPointer<NiNode> root = ReadChunk(32, 0, 0);
  ASSERT_NE(root, nullptr);
  auto* land = NiDynamicCast<NiTriShape>(root->GetAt(0));
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->GetScale(), 32.0f);
  float lowest = FLT_MAX;
  for (const NiPoint3& v : ScaledVertices(land)) lowest = std::min(lowest, v.z);
  // The land is flat at 100 and level 32 has factor 4, so the skirt's foot lies at 100 - 4 * 1000
  // = -3900.
  EXPECT_NEAR(lowest, 100.0f - 4000.0f, 0.1f);
  EXPECT_EQ(root->GetArrayCount(), 1u);  // no water in the fixture's first cells at this worldspace
}

// Absent children are no error: the chunk is made of those that exist, at their true place in the
// parent. The one child at cell (1, 1) has to appear from 4096 to 8192 and not be moved to the
// chunk's corner.
TEST_F(ChunkMeshTest, AChunkWithMissingChildrenStandsWhereItsPresentChildrenAre) {
  MakeSlope(0, 0, 2, 2);
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 1, 1, 1, false)));  // only the north-east child
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 0, 0, 2, false)));
  NiPointer<NiTriShape> chunk = Builder::ReadScratchShape("TestWorld", 0, 0, 2);
  ASSERT_NE(chunk, nullptr);
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX;
  for (const NiPoint3& v : ScaledVertices(chunk)) {
    minX = std::min(minX, v.x), minY = std::min(minY, v.y), maxX = std::max(maxX, v.x);
    // The height is checked against x within the parent, so a child placed one cell too far west
    // would be off by 0.05 * 4096 = 204.8.
    EXPECT_NEAR(v.z, 0.05f * v.x, 0.5f);  // its heights follow the slope where they stand
  }
  EXPECT_EQ(minX, kCell);
  EXPECT_EQ(minY, kCell);
  EXPECT_EQ(maxX, 2 * kCell);
  // No child at all: nothing written, and no failure.
  ASSERT_TRUE(Builder::Build(Request(m_worldSpace, 8, 8, 2, true)));
  EXPECT_EQ(Builder::ReadScratchShape("TestWorld", 8, 8, 2), nullptr);
  EXPECT_FALSE(VLTTerrainUtils::ScratchTerrainMeshExists("TestWorld", 8, 8, 2, false));
}

// Breaks the mesh as the toolkit reports it.
void BreakMesh(QXHEMesh&) { throw InvalidTopologyException{"Half-edge without pair."}; }

// The hook is static state of the builder and would stay set for later tests. The destructor
// clears it even when a failed ASSERT leaves the test early. It sets null and does not restore an
// earlier hook, so scopes must not be nested; a copy would clear the hook too soon, hence the
// deleted copying.
class HookScope {
 public:
  explicit HookScope(Builder::AfterScratchHook hook) { Builder::SetAfterScratchHook(hook); }
  ~HookScope() { Builder::SetAfterScratchHook(nullptr); }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

TEST_F(ChunkMeshTest, BrokenTopologyFailsTheChunkWithItsWarningAndKeepsTheScratchSavedBefore) {
  MakeSlope(0, 0, 2, 2);
  BuildLevels(0, 0, 2, 2, 1, {});
  // The hook is set only after the level-1 children are built, so they are sound and the failure
  // falls on the level-2 chunk alone.
  HookScope broken(&BreakMesh);
  EXPECT_FALSE(Builder::Build(Request(m_worldSpace, 0, 0, 2, true)));
  // The exception must not leave Build: it becomes a false result and one warning, which gives the
  // level, then the cell, and ends with the exception's own text.
  EXPECT_EQ(m_capture->CountText("Chunk build for internal node 2: 0, 0 failed because of bad topology.  Additional "
                                 "information:\nHalf-edge without pair."),
            1);
  EXPECT_EQ(m_capture->Count("failed because of bad topology", int(WarningCategory::Models)), 1);
  // The set-up stopped at level 1, so this level-2 scratch mesh can only come from the failed
  // build, which saves it before the hook runs.
  EXPECT_NE(Builder::ReadScratchShape("TestWorld", 0, 0, 2), nullptr);
  EXPECT_FALSE(VLTTerrainUtils::ScratchTerrainMeshExists("TestWorld", 0, 0, 2, false));
}

}  // namespace

// The built chunks as the distant terrain shows them.
class BuiltChunksShownTest : public TerrainChunkBuild::ChunkBuildFixture {
 protected:
  void SetUp() override {
    ChunkBuildFixture::SetUp();
    QRN* world = QRN::GetSingletonOrNull();
    ASSERT_NE(world, nullptr);
    m_lodRoot = new NiNode();
    world->SetLODRoot(m_lodRoot);
    m_trees = new NiNode();
    DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, m_trees);
    // The flag is shared by the whole program, so its value is kept here and put back in TearDown.
    m_wasShown = VLTTerrainManager::GetShowLOD();
    VLTTerrainManager::SetShowLOD(true);
  }
  void TearDown() override {
    // The manager goes first, while the shared roots and the fixture's worldspace it was made with
    // still exist; the base fixture is taken down last.
    m_manager.reset();
    VLTTerrainManager::ReleaseSharedRoots();
    DistantTerrainRoots::Clear();
    VLTTerrainManager::SetShowLOD(m_wasShown);
    ChunkBuildFixture::TearDown();
  }
  std::unique_ptr<VLTTerrainManager> m_manager;
  NiPointer<NiNode> m_lodRoot;
  NiPointer<NiNode> m_trees;
  bool m_wasShown = false;
};

TEST_F(BuiltChunksShownTest, BuiltLevelFourAndEightChunksLoadAndStandAtTheirCells) {
  MakeSlope(0, 0, 8, 8);
  BuildLevels(0, 0, 8, 8, 8, {4, 8});
  // The settings file is written before the manager is created, as HasTree is checked straight
  // after construction.
  m_folder.Write("LODSettings/TestWorld.LOD", TerrainChunkFiles::SettingsBytes(0, 0, 8, 4, 8));
  m_manager = std::make_unique<VLTTerrainManager>(m_worldSpace);
  ASSERT_TRUE(m_manager->HasTree());
  // The first camera stands in the middle of the 8 x 8 cells, where the four level-4 chunks meet,
  // and two of these are looked up. From 300000 units away the level-8 chunk is expected. One
  // manager serves all cases, so the last one also tests the change from level 4 to level 8.
  struct Case {
    NiPoint3 camera;
    uint32_t level;
    int x, y;
  } cases[] = {{{16384, 16384, 1000}, 4, 4, 0}, {{16384, 16384, 1000}, 4, 0, 0}, {{300000, 300000, 1000}, 8, 0, 0}};
  for (const Case& c : cases) {
    m_manager->Update(c.camera, 1);
    m_manager->Update(c.camera, 1);
    // The point looked up lies one cell inside the chunk on both axes, such as (20480, 4096) for
    // cell (4, 0), so it cannot fall on a border shared with a neighbour.
    VLTTerrainChunk* chunk =
        m_manager->FindLoadedGeometry(NiPoint3((c.x + 1) * kCell, (c.y + 1) * kCell, 0), false);
    ASSERT_NE(chunk, nullptr) << c.level;
    EXPECT_EQ(chunk->GetDimension(), c.level);
    EXPECT_EQ(chunk->GetX(), c.x);
    EXPECT_EQ(chunk->GetY(), c.y);
    ASSERT_TRUE(chunk->IsAttached()) << c.level;
    EXPECT_EQ(chunk->GetRoot()->GetParent(), VLTTerrainManager::GetLevelRoot(c.level));
    // The land's vertices are relative to the chunk, so the root's translation alone puts it in
    // the world: 4 * 4096 = 16384 for cell 4.
    EXPECT_EQ(chunk->GetRoot()->GetTranslate().x, c.x * kCell);
    EXPECT_EQ(chunk->GetRoot()->GetTranslate().y, c.y * kCell);
    // The built land, vertex for vertex.
    NiGeometry* land = chunk->GetLand();
    ASSERT_NE(land, nullptr);
    NiPointer<NiNode> built = ReadChunk(c.level, c.x, c.y);
    ASSERT_NE(built, nullptr);
    auto* builtLand = NiDynamicCast<NiTriShape>(built->GetAt(0));
    ASSERT_NE(builtLand, nullptr);
    ASSERT_EQ(land->GetVertexCount(), builtLand->GetVertexCount()) << c.level;
    for (uint32_t i = 0; i < land->GetVertexCount(); ++i)
      ASSERT_EQ(land->GetModelData()->GetVertices()[i].z, builtLand->GetModelData()->GetVertices()[i].z) << i;
    EXPECT_EQ(land->GetScale(), float(c.level));
    // World transforms are worked out by Update, so it has to run before the land's transform is
    // read.
    chunk->GetRoot()->Update(0.0f);
    // The world position takes in both the land's scale and the root's translation. For the chunk
    // at cell (4, 0) x must fall between 16384 and 32768; a lost scale alone could go unnoticed
    // here, which is why the scale has its own check above.
    const NiPoint3 corner = land->GetWorldTransform() * land->GetModelData()->GetVertices()[0];
    EXPECT_GE(corner.x, c.x * kCell - 0.5f);
    EXPECT_LE(corner.x, (c.x + c.level) * kCell + 0.5f);
  }
}
