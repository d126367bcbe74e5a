// The raw-array exchange of the working mesh, the Recast polygon fans and the array searches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

using navgen_test::T;
using navgen_test::V;

namespace {

class NavMeshGeneratorArraysTest : public testing::Test {
 protected:
  void SetUp() override {
    m_cell.SetInterior(true);
    m_generator = std::make_unique<NavMeshGenerator>(&m_cell);
  }
  void TearDown() override {
    m_generator.reset();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  // Every raw triangle's corners, as positions.
  static std::vector<NiPoint3> Corners(const QXTArray<NiPoint3>& vertices, const QXTArray<NavGenRawTriangle>& raw) {
    std::vector<NiPoint3> out;
    for (const NavGenRawTriangle& triangle : raw) {
      for (uint32_t index : triangle.indices) out.push_back(vertices[index]);
    }
    return out;
  }

  QRNObjectCELL m_cell;
  std::unique_ptr<NavMeshGenerator> m_generator;
};

TEST_F(NavMeshGeneratorArraysTest, ExportingWritesTheMeshAfterWhatTheArraysHoldAndLeavesDegenerateTrianglesOut) {
  NavGenVertex* a = V(0, 0);
  NavGenVertex* b = V(10, 0);
  NavGenVertex* c = V(10, 10);
  NavGenVertex* d = V(0, 10);
  T(a, b, c);
  T(a, c, d);
  NavGenTriangle* degenerate = T(b, V(20, 0), c);
  d->flags |= NavGenVertex::NGV_WIDE_WELD;
  a->flags |= NavGenVertex::NGV_NO_WELD;
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  vertices.Add(NiPoint3(-1, -1, -1));
  // Two equal corners for the export only.
  NavGenVertex* kept = degenerate->vertexB;
  degenerate->vertexB = degenerate->vertexA;
  ASSERT_TRUE(m_generator->ExportArrays(vertices, triangles));
  degenerate->vertexB = kept;
  EXPECT_EQ(vertices.GetSize(), 6u);
  ASSERT_EQ(triangles.GetSize(), 2u);
  for (const NavGenRawTriangle& raw : triangles) {
    for (uint32_t index : raw.indices) EXPECT_GE(index, 1u);
    EXPECT_EQ(raw.flags, 0u);
    EXPECT_EQ(raw.keep, 0u);
  }
  std::vector<NiPoint3> corners = Corners(vertices, triangles);
  EXPECT_EQ(std::count(corners.begin(), corners.end(), NiPoint3(10, 10, 0)), 2);
  ASSERT_EQ(m_generator->WideWeldVertexIndices.GetSize(), 1u);
  EXPECT_EQ(vertices[m_generator->WideWeldVertexIndices[0]], d->position);
  ASSERT_EQ(m_generator->NoWeldVertexIndices.GetSize(), 1u);
  EXPECT_EQ(vertices[m_generator->NoWeldVertexIndices[0]], a->position);
  // A second export comes after the first batch's vertices.
  degenerate->vertexB = degenerate->vertexA;
  ASSERT_TRUE(m_generator->ExportArrays(vertices, triangles));
  degenerate->vertexB = kept;
  EXPECT_EQ(vertices.GetSize(), 11u);
  ASSERT_EQ(triangles.GetSize(), 4u);
  for (uint32_t i = 2; i < 4; ++i) {
    for (uint32_t index : triangles[i].indices) EXPECT_GE(index, 6u);
  }
  corners = Corners(vertices, triangles);
  EXPECT_EQ(std::count(corners.begin(), corners.end(), NiPoint3(10, 10, 0)), 4);
}

TEST_F(NavMeshGeneratorArraysTest, IndicesPastSixtyFiveThousandStayWhole) {
  constexpr uint32_t kCount = 70000;
  std::vector<NavGenVertex*> points;
  for (uint32_t i = 0; i < kCount; ++i) points.push_back(V(float(i % 1000), float(i / 1000)));
  T(points[0], points[1], points[1001]);
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  ASSERT_TRUE(m_generator->ExportArrays(vertices, triangles));
  ASSERT_EQ(triangles.GetSize(), 1u);
  // The list is newest first, so the first vertices made sit at the top indices.
  EXPECT_GT(triangles[0].indices[0], 65535u);
  EXPECT_EQ(vertices[triangles[0].indices[0]], NiPoint3(0, 0, 0));
  EXPECT_EQ(vertices[triangles[0].indices[1]], NiPoint3(1, 0, 0));
  EXPECT_EQ(vertices[triangles[0].indices[2]], NiPoint3(1, 1, 0));
}

TEST_F(NavMeshGeneratorArraysTest, ImportingWeldsCloseVerticesAndSkipsCollapsedOrDamagedTriangles) {
  const float weld = NavGenParams::Get().WieldVertexDistance;
  QXTArray<NiPoint3> vertices;
  vertices.Add(NiPoint3(0, 0, 0));
  vertices.Add(NiPoint3(100, 0, 0));
  vertices.Add(NiPoint3(100, 100, 0));
  vertices.Add(NiPoint3(100 + weld * 0.5f, 100, 0));  // welds onto vertex 2
  QXTArray<NavGenRawTriangle> triangles;
  const uint32_t cases[][3] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {0, 2, 0xFFFFFFFFu}};
  for (const auto& item : cases) {
    NavGenRawTriangle raw;
    for (int k = 0; k < 3; ++k) raw.indices[k] = item[k];
    triangles.Add(raw);
  }
  NavMeshGenerator::ImportArrays(vertices, triangles);
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 3u);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
  EXPECT_TRUE(CheckNavGenMesh());
  // An empty array adds nothing.
  NavMeshGenerator::ImportArrays(vertices, QXTArray<NavGenRawTriangle>());
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 3u);
}

TEST_F(NavMeshGeneratorArraysTest, TheWorkingMeshCopiesIntoANavMeshWithItsMarksAndWithoutDegenerateTriangles) {
  NavGenVertex* a = V(0, 0);
  NavGenVertex* b = V(10, 0);
  NavGenVertex* c = V(10, 10);
  NavGenVertex* d = V(0, 10);
  NavGenTriangle* marked = T(a, b, c);
  marked->edgeInfoMask = NavGenTriangle::kPreferredInherited;
  marked->preferred = 1;
  marked->edgeInfo = 0x00050000;
  NavGenTriangle* plain = T(a, c, d);
  plain->preferred = 1;  // without a mark or a lock the flags stay 0
  NavGenTriangle* degenerate = T(b, V(20, 0), c);
  NavGenVertex* kept = degenerate->vertexB;
  degenerate->vertexB = degenerate->vertexA;
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  const bool copied = NavMeshGenerator::CopyToNavMesh(navMesh, false);
  degenerate->vertexB = kept;
  ASSERT_TRUE(copied);
  EXPECT_EQ(navMesh->GetVertexCount(), 5u);
  ASSERT_EQ(navMesh->GetTriangleCount(), 2u);
  uint32_t flagged = 0;
  for (uint32_t t = 0; t < 2; ++t) {
    const QXNavmeshTriangle* triangle = navMesh->GetTriangle(t);
    NiPoint3 corners[3];
    navMesh->GetTriangleVertices(t, corners[0], corners[1], corners[2]);
    if (triangle->flags != 0) {
      ++flagged;
      EXPECT_EQ(triangle->flags, 0x40u | 0x00050000u);
      EXPECT_EQ(corners[0], a->position);
      EXPECT_EQ(corners[1], b->position);
      EXPECT_EQ(corners[2], c->position);
    }
  }
  EXPECT_EQ(flagged, 1u);
}

TEST_F(NavMeshGeneratorArraysTest, AMeshOfMoreVerticesThanANavMeshCanNameWritesNothing) {
  for (uint32_t i = 0; i < 65536; ++i) V(float(i % 1000), float(i / 1000));
  T(V(0, 0, 5), V(1, 0, 5), V(1, 1, 5));
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  EXPECT_FALSE(NavMeshGenerator::CopyToNavMesh(navMesh, false));
  EXPECT_EQ(navMesh->GetVertexCount(), 0u);
  EXPECT_EQ(navMesh->GetTriangleCount(), 0u);
}

void CollectRecastTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, void* context) {
  auto* out = static_cast<std::vector<NiPoint3>*>(context);
  out->insert(out->end(), {a, b, c});
}

TEST_F(NavMeshGeneratorArraysTest, RecastPolygonsBecomeFansAroundTheirFirstVertexInTheZUpFrame) {
  // Vertex k at cells (k, 2 k, 3 k); cell size 2, height 0.5, corner (10, 20, 30).
  std::vector<uint16_t> verts;
  for (uint16_t k = 0; k < 6; ++k) verts.insert(verts.end(), {k, uint16_t(2 * k), uint16_t(3 * k)});
  auto at = [](uint16_t k) { return NiPoint3(10 + 2.0f * k, -(30 + 2.0f * 3 * k), 20 + 0.5f * 2 * k); };
  struct Case {
    const char* name;
    int32_t nvp;
    std::vector<uint16_t> polys;
    std::vector<uint16_t> expected;  // vertex numbers, three a triangle
  };
  const uint16_t none = NavGenRecastPolyMesh::kNoIndex;
  const Case cases[] = {
      {"pentagon", 6, {0, 1, 2, 3, 4, none, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"triangle in a slot of four", 4, {5, 1, 2, none, 0, 0, 0, 0}, {5, 1, 2}},
      {"vertex past the array ends it", 4, {0, 1, 2, 9, 0, 0, 0, 0}, {0, 1, 2}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenRecastPolyMesh mesh;
    mesh.verts = verts.data();
    mesh.nverts = 6;
    mesh.polys = item.polys.data();
    mesh.npolys = 1;
    mesh.nvp = item.nvp;
    mesh.bmin[0] = 10;
    mesh.bmin[1] = 20;
    mesh.bmin[2] = 30;
    mesh.cs = 2;
    mesh.ch = 0.5f;
    std::vector<NiPoint3> points;
    RecastPolyMeshToTriangles(mesh, &CollectRecastTriangle, &points);
    ASSERT_EQ(points.size(), item.expected.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], at(item.expected[i])) << i;
  }
}

TEST_F(NavMeshGeneratorArraysTest, TheSearchesFindSortedPlacesAndTrianglesSlotBySlot) {
  QXTArray<NavGenCollapseRecord> records;
  bool found = true;
  EXPECT_EQ(NavMeshGenerator::FindSortedPosition(records, 1.0f, found), 0u);
  EXPECT_FALSE(found);
  for (float cost : {1.0f, 3.0f, 5.0f, 7.0f}) records.Add(NavGenCollapseRecord{cost, nullptr});
  const struct {
    float key;
    uint32_t index;
    bool found;
  } cases[] = {{0.5f, 0, false}, {1.0f, 0, true}, {4.0f, 2, false}, {7.0f, 3, true}, {9.0f, 4, false}};
  for (const auto& item : cases) {
    EXPECT_EQ(NavMeshGenerator::FindSortedPosition(records, item.key, found), item.index) << item.key;
    EXPECT_EQ(found, item.found) << item.key;
  }
  NavGenVertex* a = V(0, 0);
  NavGenVertex* b = V(10, 0);
  NavGenVertex* c = V(0, 10);
  NavGenTriangle* first = T(a, b, c);
  // The same corners turned: a loose triangle, since the mesh would hand back the first.
  NavGenTriangle* turned = NavGenMesh::Get().CreateLooseTriangle(b, c, a, 0, nullptr);
  QXTArray<NavGenTriangle*> list;
  list.Add(turned);
  list.Add(first);
  EXPECT_EQ(NavMeshGenerator::FindSameTriangle(list, first, 0), 1);
  EXPECT_EQ(NavMeshGenerator::FindSameTriangle(list, turned, 1), -1);
  EXPECT_EQ(NavMeshGenerator::FindSameTriangle(list, turned, 0), 0);
  turned->Unlink();
  NavGenTriangle::Free(turned);
}

}  // namespace
