// Collision geometry import: which references count, what they import as,
// and boxes into the raw arrays.

#include <gtest/gtest.h>

#include <memory>

#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

TEST(NavMeshGenerationImportTest, ABoxAddsEightCornersAndTwelveOutwardTriangles) {
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  vertices.Add(NiPoint3(9, 9, 9));  // what the arrays held stays first
  const NiPoint3 corners[2] = {NiPoint3(-1, -2, -3), NiPoint3(1, 2, 3)};
  NiTransform transform;
  transform.m_Translate = NiPoint3(100, 200, 300);
  transform.m_fScale = 2.0f;
  EXPECT_EQ(AddBox(vertices, triangles, corners, transform), 12u);
  ASSERT_EQ(vertices.GetSize(), 9u);
  ASSERT_EQ(triangles.GetSize(), 12u);
  const NiPoint3 expected[8] = {{98, 196, 294},  {102, 196, 294}, {102, 204, 294}, {98, 204, 294},
                                {98, 196, 306},  {102, 196, 306}, {102, 204, 306}, {98, 204, 306}};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(vertices[1 + k], expected[k]) << k;
  const uint32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  const NiPoint3 middle(100, 200, 300);
  for (uint32_t q = 0; q < 6; ++q) {
    const uint32_t halves[2][3] = {{quads[q][0], quads[q][1], quads[q][2]}, {quads[q][2], quads[q][3], quads[q][0]}};
    for (uint32_t h = 0; h < 2; ++h) {
      const NavGenRawTriangle& raw = triangles[q * 2 + h];
      for (int c = 0; c < 3; ++c) EXPECT_EQ(raw.indices[c], 1 + halves[h][c]) << q << "/" << h;
      EXPECT_EQ(raw.flags, 0u);
      EXPECT_EQ(raw.keep, 0u);
      const NiPoint3& a = vertices[raw.indices[0]];
      const NiPoint3& b = vertices[raw.indices[1]];
      const NiPoint3& c = vertices[raw.indices[2]];
      const NiPoint3 normal = (b - a).Cross(c - a);
      EXPECT_GT(normal.Dot((a + b + c) / 3.0f - middle), 0.0f) << q << "/" << h;
      if (q == 1) {
        EXPECT_GT(normal.z, 0.0f);
      }
    }
  }
}

}  // namespace

namespace {

TEST(NavMeshGenerationImportTest, GeometryTrianglesComeUnderTheTransformWithoutDegenerateOnes) {
  NiPointer<NiTriShapeData> geometry = new NiTriShapeData();
  const NiPoint3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  geometry->SetData(4, points, nullptr, nullptr, nullptr, 0);
  const uint16_t indices[] = {0, 1, 2, 0, 0, 3, 1, 2, 3, 1, 2, 9};
  geometry->SetTriangles(4, indices);
  NiTransform transform;
  transform.m_Translate = NiPoint3(10, 20, 30);
  transform.m_fScale = 2.0f;
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  vertices.Add(NiPoint3(0, 0, 0));
  EXPECT_EQ(AddGeometryTriangles(vertices, triangles, *geometry, transform), 2u);
  ASSERT_EQ(vertices.GetSize(), 5u);
  EXPECT_EQ(vertices[4], NiPoint3(10, 22, 32));
  ASSERT_EQ(triangles.GetSize(), 2u);
  const uint32_t expected[2][3] = {{1, 2, 3}, {2, 3, 4}};
  for (uint32_t t = 0; t < 2; ++t) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(triangles[t].indices[c], expected[t][c]);
  }
}

TEST(NavMeshGenerationImportTest, MarkersActorsClosedDoorsAndFilteredReferencesAreLeftOut) {
  QRNObjectSTAT rock;
  QRNObjectSTAT marker;
  marker.SetFlags(marker.GetFlags() | 0x800000);
  QRNObjectDOOR door;
  QRNNPC npc;
  QRNFurniture chair;
  struct Case {
    const char* name;
    QRNForm* base;
    uint32_t option;  // the reference's own import option
    bool teleport;
    bool excluded;
    int32_t importOption;
  };
  const Case cases[] = {
      {"static", &rock, 0, false, false, 0},
      {"static in box mode", &rock, 1, false, false, 1},
      {"filtered static", &rock, 2, false, true, 2},
      {"marker", &marker, 0, false, true, 0},
      {"door without teleport", &door, 0, false, true, 0},
      {"door with teleport", &door, 0, true, false, 0},
      {"actor", &npc, 0, false, true, 0},
      {"furniture always as a box", &chair, 0, false, false, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    QRNObjectREFR reference;
    reference.SetBaseObject(item.base);
    reference.SetNavMeshImportOption(item.option);
    if (item.teleport) reference.GetExtraDataList().SetTeleport(std::make_unique<TeleportData>());
    EXPECT_EQ(IsExcludedFromNavMeshGeneration(&reference), item.excluded);
    const HavokImportData data(&reference);
    EXPECT_EQ(data.FormID, reference.GetFormID());
    EXPECT_EQ(data.ImportOption, item.importOption);
    reference.SetBaseObject(nullptr);
  }
  EXPECT_TRUE(IsExcludedFromNavMeshGeneration(nullptr));
}

TEST(NavMeshGenerationImportTest, AnInteriorCollectsItsReferencesLastFirstWithoutTheExcludedOnes) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  QRNObjectSTAT rock;
  QRNNPC npc;
  QRNObjectREFR first, actor, last;
  first.SetBaseObject(&rock);
  actor.SetBaseObject(&npc);
  last.SetBaseObject(&rock);
  ReferenceCollector empty(&cell);
  EXPECT_FALSE(empty.Collect());
  for (QRNObjectREFR* reference : {&first, &actor, &last}) cell.AddReference(reference);
  ReferenceCollector collector(&cell);
  ASSERT_TRUE(collector.Collect());
  ASSERT_EQ(collector.GetReferences().GetSize(), 2u);
  EXPECT_EQ(collector.GetReferences()[0], &last);
  EXPECT_EQ(collector.GetReferences()[1], &first);
  for (QRNObjectREFR* reference : {&first, &actor, &last}) {
    cell.RemoveReference(reference);
    reference->SetBaseObject(nullptr);
  }
}

}  // namespace
