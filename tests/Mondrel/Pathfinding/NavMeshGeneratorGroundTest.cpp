// The ground mesh over a rectangle and the clipping of an exterior cell's
// mesh to its sides, in an exterior cell at grid (0, 0).

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

using navgen_test::V;

namespace {

// Runs two passes for the exterior cell that spans 0 to 4096 in x and y: laying a ground mesh and
// clipping at the cell's sides. The ground pass writes to the generator's raw arrays, where the
// tests check counts, order and positions, while the clip works on the shared NavGenMesh, measured
// here by its largest corner x and its area. No land lies under the test points, so height queries
// fail in a known way and MessageBoxRecorder catches the boxes they raise.
float MaxCornerX() {
  float most = -FLT_MAX;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    for (const NavGenVertex* corner : {triangle->vertexA, triangle->vertexB, triangle->vertexC}) {
      most = corner->position.x > most ? corner->position.x : most;
    }
  }
  return most;
}

class NavMeshGeneratorGroundTest : public testing::Test {
 protected:
  void SetUp() override {
    m_cell.SetInterior(false);
    m_cell.SetGridCoordinates(0, 0);
    // The cell gets its kind and grid position first, since the generator is built from it.
    m_generator = std::make_unique<NavMeshGenerator>(&m_cell);
  }
  void TearDown() override {
    m_generator.reset();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }

  QRNObjectCELL m_cell;
  // Declared after the cell it points to, so it would be destroyed first even without the reset in
  // TearDown.
  std::unique_ptr<NavMeshGenerator> m_generator;
};

TEST_F(NavMeshGeneratorGroundTest, TheGroundMeshLaysASquareGridOfTwoTrianglesEach) {
  struct Case {
    const char* name;
    float width;
    float spacing;
    uint32_t squares;  // per side
  };
  // The count per side is width / spacing rounded down, but at least 1. A width of 150 gives two
  // squares of 64 and leaves 22 uncovered; a width of 40 gives one square shrunk to 40.
  const Case cases[] = {
      {"narrower than the spacing", 40, 64, 1},
      {"two squares a side", 128, 64, 2},
      {"a part square left over", 150, 64, 2},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // A new recorder for each case lets the box count below start from zero.
    MessageBoxRecorder boxes;
    m_generator->RawVertices.Clear(true);
    m_generator->RawTriangles.Clear(true);
    const uint32_t n = item.squares;
    EXPECT_EQ(m_generator->CreateGroundMesh({100, 200, -50}, {100 + item.width, 200 + item.width, 50}, item.spacing,
                                            true, 0),
              2 * n * n);
    ASSERT_EQ(m_generator->RawVertices.GetSize(), (n + 1) * (n + 1));
    ASSERT_EQ(m_generator->RawTriangles.GetSize(), 2 * n * n);
    const float step = item.width < item.spacing ? item.width : item.spacing;
    // Vertex i * (n + 1) + k at column i, row k.
    const NiPoint3& last = m_generator->RawVertices[(n + 1) * (n + 1) - 1];
    EXPECT_FLOAT_EQ(last.x, 100 + float(n) * step);
    EXPECT_FLOAT_EQ(last.y, 200 + float(n) * step);
    // Rows run fastest: index 1 is one step along y, and index n + 1 is one step along x.
    EXPECT_FLOAT_EQ(m_generator->RawVertices[1].y, 200 + step);
    EXPECT_FLOAT_EQ(m_generator->RawVertices[n + 1].x, 100 + step);
    // Nothing under the points: each one reports and keeps the lowest float.
    EXPECT_EQ(last.z, -FLT_MAX);
    // One box for each vertex: 4 for a single square and 9 for two a side.
    EXPECT_EQ(boxes.m_boxes.size(), size_t((n + 1) * (n + 1)));
    // A flat square is split along h-p: (h, g, p) and (p, q, h).
    const NavGenRawTriangle& first = m_generator->RawTriangles[0];
    const NavGenRawTriangle& second = m_generator->RawTriangles[1];
    // For n = 2 these are 0, 1, 3 and 4: g and h in the first column, p and q beside them in the
    // second. Both triangles run counter-clockwise seen from above.
    const uint32_t g = 0, h = 1, p = n + 1, q = n + 2;
    EXPECT_EQ(first.indices[0], h);
    EXPECT_EQ(first.indices[1], g);
    EXPECT_EQ(first.indices[2], p);
    EXPECT_EQ(second.indices[0], p);
    EXPECT_EQ(second.indices[1], q);
    EXPECT_EQ(second.indices[2], h);
    EXPECT_EQ(first.flags, 0u);
    EXPECT_EQ(first.keep, 0u);
  }
  // The status text is from the last case, where 2 * 2 * 2 gives 8. Finding the prefix at position
  // 0 means the text starts with it.
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Creating 8 ground mesh triangles", 0), 0u);
}

TEST_F(NavMeshGeneratorGroundTest, AGroundTestWithoutGroundShowsItsPointAndZeroCornersWithoutACell) {
  MessageBoxRecorder boxes;
  EXPECT_EQ(m_generator->TestGroundHeight(nullptr, {100, 200, 50}, {100, 200, -50}, 100, true, 0), -FLT_MAX);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Ground height test failed");
  char expected[1024];
  // The first pair of corners is the generator's own cell, 0 to 4096. The pairs after the test
  // point belong to the cell looked up at that point, and stay zero because none is loaded.
  std::snprintf(expected, sizeof(expected),
                "Bad Land Height:\nCell: %s\nCell Min: %f, %f\nCell Max: %f, %f\nTest Point: %f, %f\n"
                "Cell from Test coord: Not loaded\nCell from Test Min: %f, %f\nCell from Test Max: %f, %f\n"
                "Returned Value: %f",
                m_cell.GetFormEditorID(), 0.0, 0.0, 4096.0, 4096.0, 100.0, 200.0, 0.0, 0.0, 0.0, 0.0,
                double(-FLT_MAX));
  EXPECT_EQ(boxes.m_boxes[0].text, expected);
}

TEST_F(NavMeshGeneratorGroundTest, ClippingAtTheCellsSideLeavesNothingBeyondIt) {
  // A strip of two 100-unit squares from x = 4000 to 4200 across the max-x side.
  NavGenMesh& mesh = NavGenMesh::Get();
  navgen_test::Grid(2, 1, 100, 4000, 100);
  m_generator->ClipToCellBounds(false);
  // On an empty mesh MaxCornerX returns -FLT_MAX, which would pass the limit below without proving
  // anything.
  ASSERT_FALSE(mesh.triangles.IsEmpty());
  EXPECT_LE(MaxCornerX(), 4096.0f + 0.01f);
  // Of the 200 units only 4000 to 4096 remain, 96 by 100. This also catches a clip that removes
  // too much on the inner side.
  EXPECT_NEAR(navgen_test::TotalArea(), 96.0f * 100.0f, 1.0f);
  // The walls used for cutting must not end up among the mesh's own triangles.
  for (NavGenTriangle* triangle : mesh.triangles) EXPECT_EQ(triangle->flags & NavGenTriangle::NGT_CUTTER, 0u);
  EXPECT_TRUE(CheckNavGenMesh());
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Clipping Cell boundries on", 0), 0u);
}

TEST_F(NavMeshGeneratorGroundTest, KeptTrianglesCutTooAndAreUnlockedAfterTheClip) {
  NavGenMesh& mesh = NavGenMesh::Get();
  navgen_test::Grid(1, 1, 100, 1000, 1000);
  // The kept triangle hangs 10 units above a square that lies far inside the cell, so the clip has
  // no reason to cut it.
  NavGenTriangle* kept = navgen_test::T(V(1050, 1020, 10), V(1080, 1020, 10), V(1050, 1080, 10),
                                        NavGenTriangle::NGT_KEEP);
  kept->locked = 1;
  m_generator->ClipToCellBounds(true);
  // Pointer and id are looked up together, which shows that the same triangle came through and not
  // a rebuilt one.
  EXPECT_TRUE(mesh.Lists(kept, kept->id));
  EXPECT_EQ(kept->locked, 0u);
  EXPECT_LE(MaxCornerX(), 4096.0f);
}

}  // namespace
