// Raw geometry intake: navmeshes into the raw arrays, the raw arrays into
// the working mesh, raw arrays into loose cutters, and a cell's readiness.

#include <gtest/gtest.h>

#include <memory>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Follows raw geometry on its way into the working mesh. AppendNavMeshToRaw copies a navmesh into
// the generator's raw arrays, shifting its indices past what is already there; BuildWorkingMesh
// welds those arrays into the shared NavGenMesh and empties them; AddCuttingTriangles turns
// separate arrays into loose cutters beside that mesh. Indices are positions in the vertex array
// they came with, so each test works out the shifted or welded index it expects. The fixture uses
// an interior cell and a new generator for each test.
NavGenRawTriangle Raw(uint32_t a, uint32_t b, uint32_t c, uint32_t flags = 0, uint8_t keep = 0) {
  NavGenRawTriangle raw;
  raw.indices[0] = a;
  raw.indices[1] = b;
  raw.indices[2] = c;
  raw.flags = flags;
  raw.keep = keep;
  return raw;
}

class NavMeshGeneratorIntakeTest : public testing::Test {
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

  QRNObjectCELL m_cell;
  std::unique_ptr<NavMeshGenerator> m_generator;
};

TEST_F(NavMeshGeneratorIntakeTest, ANavMeshAppendsItsVerticesWeldListsAndDistinctTriangles) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  // Bit 0 of k selects x and bit 1 selects y, so vertices 0 to 3 are (0, 0), (100, 0), (0, 100)
  // and (100, 100).
  for (int k = 0; k < 4; ++k) navMesh->AddVertex(NiPoint3(100.0f * float(k & 1), 100.0f * float(k >> 1), 0.0f));
  const struct {
    uint16_t v[3];
    uint32_t flags;
  } triangles[] = {{{0, 1, 3}, 0x40}, {{0, 0, 3}, 0}, {{0, 3, 2}, 0x80}, {{0, 3, 9}, 0}};
  // Two of the four are bad on purpose: {0, 0, 3} repeats a vertex, and {0, 3, 9} names a tenth
  // vertex where there are four.
  for (const auto& item : triangles) {
    QXNavmeshTriangle triangle;
    for (int k = 0; k < 3; ++k) triangle.vertices[k] = item.v[k];
    triangle.flags = item.flags;
    navMesh->AddTriangle(triangle);
  }
  navMesh->SetVertexP(3);
  navMesh->SetVertexN(0);
  // A vertex already in the array makes the shift visible: navmesh vertex k must become raw index
  // k + 1.
  m_generator->RawVertices.Add(NiPoint3(-5, -5, 0));
  m_generator->AppendNavMeshToRaw(navMesh);
  ASSERT_EQ(m_generator->RawVertices.GetSize(), 5u);
  EXPECT_EQ(m_generator->RawVertices[4], NiPoint3(100, 100, 0));
  // The degenerate triangle and the one past the vertices are left out.
  ASSERT_EQ(m_generator->RawTriangles.GetSize(), 2u);
  // {0, 1, 3} becomes {1, 2, 4}, and {0, 3, 2} becomes {1, 4, 3}. Without the shift the last
  // indices would be 3 and 2.
  EXPECT_EQ(m_generator->RawTriangles[0].indices[2], 4u);
  EXPECT_EQ(m_generator->RawTriangles[0].flags, 0x40u);
  EXPECT_EQ(m_generator->RawTriangles[1].indices[2], 3u);
  EXPECT_EQ(m_generator->RawTriangles[1].flags, 0x80u);
  // Vertex 3 welds wide, vertex 0 never welds.
  ASSERT_EQ(m_generator->WideWeldVertexIndices.GetSize(), 1u);
  // The weld lists hold raw indices too, so vertex 3 is listed as 4 and vertex 0 as 1.
  EXPECT_EQ(m_generator->WideWeldVertexIndices[0], 4u);
  ASSERT_EQ(m_generator->NoWeldVertexIndices.GetSize(), 1u);
  EXPECT_EQ(m_generator->NoWeldVertexIndices[0], 1u);
  // Hidden, empty and missing navmeshes add nothing.
  navMesh->SetHidden(true);
  // The same navmesh appended again while visible would bring the count from 5 to 9, so an
  // unchanged count shows that the hidden flag is respected.
  m_generator->AppendNavMeshToRaw(navMesh);
  m_generator->AppendNavMeshToRaw(QXTSmartPointer<NavMesh>(new NavMesh()));
  m_generator->AppendNavMeshToRaw(QXTSmartPointer<NavMesh>());
  EXPECT_EQ(m_generator->RawVertices.GetSize(), 5u);
  EXPECT_EQ(m_generator->RawTriangles.GetSize(), 2u);
}

TEST_F(NavMeshGeneratorIntakeTest, TheWorkingMeshWeldsTheRawArraysAndTakesTheirMarks) {
  const float weld = NavGenParams::Get().WieldVertexDistance;
  struct Case {
    bool wide;
    float bucket;
  };
  // The grid's buckets grow with the widest weld: with a weld distance of 2.5 they measure 5.1, or
  // 50.1 once a single vertex is marked wide.
  const Case cases[] = {{false, 2.0f * weld + 0.1f}, {true, 20.0f * weld + 0.1f}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.wide);
    m_generator->RawVertices.Clear(true);
    m_generator->RawTriangles.Clear(true);
    for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), NiPoint3(10, 10, 0), NiPoint3(0, 10, 0),
                              NiPoint3(10.0f + weld * 0.25f, 10, 0), NiPoint3(0, 0, 400)}) {
      // Six points go in. Point 4 lies a quarter of the weld distance from point 2, and point 5
      // belongs to no triangle.
      m_generator->RawVertices.Add(p);
    }
    // A lone vertex far above may weld wide (it would capture close ones).
    if (item.wide) m_generator->WideWeldVertexIndices.Add(5);
    // The flags word carries edge data next to the mark bits. A value of 5 in the field of edge 1
    // lets the test follow that data into the working triangle.
    const uint32_t edgeInfo = 5u << QXNavmeshTriangle::kEdgeInfoShift[1];
    m_generator->RawTriangles.Add(Raw(0, 1, 2, 0x40 | edgeInfo));
    m_generator->RawTriangles.Add(Raw(0, 2, 3, 0x80));
    m_generator->RawTriangles.Add(Raw(2, 4, 3, 0, 1));  // 4 welds onto 2
    m_generator->RawTriangles.Add(Raw(0, 3, 1, 0, 1));
    m_generator->BuildWorkingMesh();
    NavGenMesh& mesh = NavGenMesh::Get();
    EXPECT_FLOAT_EQ(mesh.grid.bucketSize.x, item.bucket);
    // Point 4 merges into point 2, which leaves five vertices. The lone point 5 is still counted
    // although no triangle uses it.
    EXPECT_EQ(mesh.vertices.GetCount(), 5u);
    // With 4 welded onto 2, the triangle (2, 4, 3) has two equal corners and is dropped, and its
    // keep mark goes with it.
    ASSERT_EQ(mesh.triangles.GetCount(), 3u);
    uint32_t preferred = 0, locked = 0, kept = 0;
    for (NavGenTriangle* triangle : mesh.triangles) {
      preferred += triangle->preferred;
      locked += triangle->locked;
      kept += (triangle->flags & NavGenTriangle::NGT_KEEP) != 0 ? 1 : 0;
      if (triangle->preferred != 0) {
        // The mark bit 0x40 must not show up in edgeInfo. The mask records that edge 1 has data
        // and that the triangle was preferred from the start.
        EXPECT_EQ(triangle->edgeInfo, edgeInfo);
        EXPECT_EQ(triangle->edgeInfoMask, NavGenTriangle::kPreferredInherited | NavGenTriangle::EdgeCode(1));
      }
    }
    EXPECT_EQ(preferred, 1u);
    EXPECT_EQ(locked, 2u);
    EXPECT_EQ(kept, 1u);
    EXPECT_TRUE(CheckNavGenMesh());
    EXPECT_TRUE(m_generator->RawVertices.IsEmpty());
    EXPECT_TRUE(m_generator->RawTriangles.IsEmpty());
    // The index lists refer to the raw vertices, so they have to be emptied together with them.
    EXPECT_TRUE(m_generator->WideWeldVertexIndices.IsEmpty());
  }
}

TEST_F(NavMeshGeneratorIntakeTest, CuttersWeldAmongThemselvesOnTheWorkingMeshsBox) {
  m_generator->RawVertices.Add(NiPoint3(0, 0, 0));
  m_generator->RawVertices.Add(NiPoint3(100, 0, 0));
  m_generator->RawVertices.Add(NiPoint3(0, 100, 0));
  m_generator->RawTriangles.Add(Raw(0, 1, 2));
  m_generator->BuildWorkingMesh();
  NavGenMesh& mesh = NavGenMesh::Get();
  // Kept to show that taking in cutters leaves the bounds of the working mesh's grid as they were.
  const NiPoint3 box = mesh.grid.maximum;
  QXTArray<NiPoint3> vertices;
  for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0), NiPoint3(50, 50, 0), NiPoint3(50.5f, 50, 0)}) {
    vertices.Add(p);
  }
  QXTArray<NavGenRawTriangle> triangles;
  triangles.Add(Raw(0, 1, 2));
  triangles.Add(Raw(1, 2, 3));  // 3 welds onto 2
  QXTArray<NavGenTriangle*> cutters;
  NavMeshGenerator::AddCuttingTriangles(cutters, vertices, triangles);
  EXPECT_EQ(mesh.grid.maximum, box);
  // Points 2 and 3 are 0.5 apart and weld, so the second triangle collapses and a single cutter
  // remains.
  ASSERT_EQ(cutters.GetSize(), 1u);
  NavGenTriangle* cutter = cutters[0];
  EXPECT_EQ(cutter->flags & NavGenTriangle::NGT_CUTTER, NavGenTriangle::NGT_CUTTER);
  EXPECT_EQ(mesh.triangles.GetCount(), 1u);
  // Its corners are new vertices, even where a working vertex stands.
  NavGenTriangle* working = *mesh.triangles.begin();
  EXPECT_FALSE(working->HasVertex(cutter->vertexA));
  EXPECT_FALSE(working->HasVertex(cutter->vertexB));
  // Three working vertices and three cutter vertices. Welding onto the working mesh would have
  // given 4, since two positions coincide.
  EXPECT_EQ(mesh.vertices.GetCount(), 6u);
  // The mesh does not list the cutter, so the test unlinks it from its vertices before freeing it.
  cutter->Unlink();
  NavGenTriangle::Free(cutter);
}

TEST_F(NavMeshGeneratorIntakeTest, ACellWithoutHeldNavMeshesIsReady) {
  // With no navmeshes to wait for, the cell is ready at once. A null cell is answered with false.
  EXPECT_TRUE(PrepareCellForGeneration(&m_cell));
  EXPECT_FALSE(PrepareCellForGeneration(nullptr));
}

}  // namespace
