// The navmesh check: a broken fixture per check with its warning, problem
// record and repair; the size thresholds; border edges of neighbouring cells.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// Triangle 0 (0, 1, 2) and triangle 1 (0, 2, 3) make a square, linked along
// their shared edge (edge 2 of 0, edge 0 of 1), both facing up.
NavMeshPointer Square() {
  NavMeshPointer mesh(new NavMesh());
  mesh->SetFormID(0x00000990, false);
  for (const NiPoint3& point : {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0), NiPoint3(100, 100, 0), NiPoint3(0, 100, 0)}) {
    mesh->AddVertex(point);
  }
  QXNavmeshTriangle first;
  first.vertices[0] = 0, first.vertices[1] = 1, first.vertices[2] = 2;
  // Edge k runs from vertex k to the next one, so edge 2 here goes from 2 back to 0 and matches
  // edge 0 of the second triangle, from 0 to 2. The link may name triangle 1 before it has been
  // added.
  first.edgeLinks[2] = 1;
  QXNavmeshTriangle second;
  second.vertices[0] = 0, second.vertices[1] = 2, second.vertices[2] = 3;
  second.edgeLinks[0] = 0;
  mesh->AddTriangle(first);
  mesh->AddTriangle(second);
  return mesh;
}

class NavMeshValidationTest : public ::testing::Test {
 protected:
  // The check looks up other navmeshes and their infos, so the map exists for the whole of each
  // test.
  NavMeshValidationTest() { QRN::GetNavMeshInfoMap(); }
  ~NavMeshValidationTest() override { QRN::DestroyNavMeshInfoMap(); }

  ReportCapture m_capture;
};

TEST_F(NavMeshValidationTest, ASquareIsClean) {
  NavMeshPointer mesh = Square();
  EXPECT_TRUE(CheckNavMesh(*mesh, true, nullptr));
  // The message after << is evaluated only when the expectation fails, so the first report is not
  // read from an empty list.
  EXPECT_TRUE(m_capture.m_reports.empty()) << m_capture.m_reports[0].m_text;
}

TEST_F(NavMeshValidationTest, EachBrokenSquareIsReportedRecordedAndRepairedWhereItCanBe) {
  // One way to break the square, with what the check must say and record for it. In a problem,
  // 0xFFFF stands in the place of the second triangle where only one is involved.
  struct Case {
    const char* name;
    std::function<void(NavMesh&)> breakIt;
    // The warning's text after the navmesh ID and cell name, which the loop puts in front.
    std::string text;
    NavMeshProblem problem;
    // True where one repairing pass leaves a navmesh that then passes the check. The others are
    // only reported.
    bool repairable;
  };
  const Case cases[] = {
      {"vertex index", [](NavMesh& m) { m.GetTriangle(1)->vertices[2] = 9; },
       "Triangle 1, vert 2 has bad Vertex index, Removing the triangle", {0x990, 0xFFFF, 1, 1, 1}, true},
      {"triangle index", [](NavMesh& m) { m.GetTriangle(0)->edgeLinks[0] = 7; },
       "Triangle 0, edge 0 has bad Triangle index, Clearing the connection", {0x990, 0xFFFF, 0, 1, 1}, true},
      {"extra info index",
       [](NavMesh& m) {
         // With bit 0 set, the link of edge 0 is read as an index into the extra infos. The square
         // has none, so 5 is out of range.
         m.GetTriangle(0)->flags |= 1;
         m.GetTriangle(0)->edgeLinks[0] = 5;
       },
       "Triangle 0, edge 0 has bad extra info index, Clearing extra info flag", {0x990, 0xFFFF, 0, 1, 2}, true},
      {"portal to nothing",
       [](NavMesh& m) {
         // Makes a valid extra info, so the index check passes and the fault lies only in the
         // navmesh ID, which no navmesh here has.
         QXNavmeshEdgeExtraInfo* portal = m.GetOrCreateEdgeExtraInfo(0, 0);
         portal->type = 3;
         portal->navmeshID = 0xABC;
         portal->triangle = 0;
       },
       "Triangle 0, edge 0 has bad Portal (no matching navmesh), Clearing the portal", {0x990, 0xFFFF, 0, 1, 2}, true},
      {"degenerate (3, 3, 7) once", [](NavMesh& m) {
         // Adds vertices 4 to 7, so that index 7 exists and the repeated 3 is the only thing wrong
         // with the new triangle.
         for (int i = 0; i < 4; ++i) m.AddVertex({float(200 + i), 0, 0});
         QXNavmeshTriangle t;
         t.vertices[0] = 3, t.vertices[1] = 3, t.vertices[2] = 7;
         m.AddTriangle(t);
       },
       "Triangle 2 is degenerate, Vertices 0 and 1 both use vertex index 3", {0x990, 0xFFFF, 2, 4, 0}, false},
      {"double link", [](NavMesh& m) { m.GetTriangle(0)->edgeLinks[1] = 1; },
       "Triangle 0 Edges 1 and 2 both point to the same triangle 1", {0x990, 0xFFFF, 0, 4, 2}, false},
      {"one-sided link", [](NavMesh& m) { m.GetTriangle(1)->edgeLinks[0] = 0xFFFF; },
       "Triangle 0 has a link to Triangle 1, but Triangle 1 doesn't have the matching link", {0x990, 1, 0, 4, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each mode starts from a new square broken in the same way, so the repairing pass does not
    // see a navmesh that was already checked.
    for (bool repair : {false, true}) {
      m_capture.m_reports.clear();
      NavMeshPointer mesh = Square();
      c.breakIt(*mesh);
      // Counted after the break, because the degenerate case adds a third triangle.
      const uint32_t triangles = mesh->GetTriangleCount();
      QXTArray<NavMeshProblem> problems;
      // False means that problems were found, even when the same call repaired them.
      EXPECT_FALSE(CheckNavMesh(*mesh, repair, &problems));
      // The navmesh has no cell, so its name is empty and the comma follows "Cell " directly. Each
      // warning must appear exactly once.
      EXPECT_EQ(m_capture.Count("Navmesh 00000990 Cell " + std::string(", ") + c.text, int(WarningCategory::Pathfinding)), 1);
      bool recorded = false;
      // Searches the whole list, since one break can lead to more than one problem.
      for (const NavMeshProblem& p : problems) {
        recorded = recorded || (p.navmeshID == c.problem.navmeshID && p.triangleA == c.problem.triangleA &&
                                p.triangleB == c.problem.triangleB && p.priority == c.problem.priority &&
                                p.code == c.problem.code);
      }
      EXPECT_TRUE(recorded);
      if (!repair) {
        EXPECT_EQ(mesh->GetTriangleCount(), triangles);
      } else if (c.repairable) {
        EXPECT_TRUE(CheckNavMesh(*mesh, false, nullptr));
      }
    }
  }
}

TEST_F(NavMeshValidationTest, AnUnlinkedSharedEdgeIsReportedFromBothSides) {
  NavMeshPointer mesh = Square();
  // Both sides of the link are cleared, but the triangles still share vertices 0 and 2, which is
  // how the check can tell that they belong together.
  mesh->GetTriangle(0)->edgeLinks[2] = 0xFFFF;
  mesh->GetTriangle(1)->edgeLinks[0] = 0xFFFF;
  QXTArray<NavMeshProblem> problems;
  EXPECT_FALSE(CheckNavMesh(*mesh, true, &problems));
  // Each triangle reports the pair from its own side, giving two warnings and two problems. A
  // repairing pass does not link them.
  EXPECT_EQ(m_capture.Count("should be linked, but they are not."), 2);
  EXPECT_EQ(m_capture.Count("Triangle 0 Edge 2 and Triangle 1 Edge 0 should be linked"), 1);
  ASSERT_EQ(problems.GetSize(), 2u);
  EXPECT_EQ(problems[0].triangleA, 1);
  EXPECT_EQ(problems[0].triangleB, 0);
  EXPECT_EQ(problems[0].priority, NavMeshProblem::kPriorityHigh);
}

TEST_F(NavMeshValidationTest, ADownFacingTriangleIsFlipped) {
  NavMeshPointer mesh(new NavMesh());
  for (const NiPoint3& point : {NiPoint3(0, 0, 0), NiPoint3(0, 100, 0), NiPoint3(100, 0, 0)}) mesh->AddVertex(point);
  // From (0, 0) the corners go to (0, 100) and then (100, 0), clockwise seen from above. The z
  // part of the cross product is 0 * 0 - 100 * 100, which is negative, so the triangle faces down.
  QXNavmeshTriangle t;
  t.vertices[0] = 0, t.vertices[1] = 1, t.vertices[2] = 2;
  mesh->AddTriangle(t);
  QXTArray<NavMeshProblem> problems;
  EXPECT_FALSE(CheckNavMesh(*mesh, true, &problems));
  EXPECT_EQ(m_capture.Count(", Triangle 0, has a downfacing normal, flipping the triangle"), 1);
  ASSERT_EQ(problems.GetSize(), 1u);
  EXPECT_EQ(problems[0].code, 3u);
  EXPECT_GT(mesh->GetTriangleNormal(0).z, 0.0f);
}

// The triangles on a bad vertex go before it; the sets follow the vertex that moves into its index.
TEST_F(NavMeshValidationTest, ABadVertexGoesWithItsTrianglesAndTheSetsFollow) {
  NavMeshPointer mesh = Square();
  mesh->AddVertex({std::numeric_limits<float>::quiet_NaN(), 0, 0});  // vertex 4, used by no triangle
  QXNavmeshTriangle t;
  // This third triangle stands on vertex 4, the one with the NaN coordinate, so it has to be
  // removed before the vertex can be.
  t.vertices[0] = 4, t.vertices[1] = 1, t.vertices[2] = 2;
  mesh->AddTriangle(t);
  mesh->AddVertex({50, 50, 0});  // vertex 5, the last: moves into 4
  mesh->SetVertexP(5);
  // One set holds the vertex that will move and the other the vertex that will go, so both updates
  // are tested.
  mesh->SetVertexN(4);
  EXPECT_FALSE(CheckNavMesh(*mesh, false, nullptr));
  // Without repair the bad vertex is reported but stays, so all six are still there.
  EXPECT_EQ(mesh->GetVertexCount(), 6u);
  m_capture.m_reports.clear();
  EXPECT_FALSE(CheckNavMesh(*mesh, true, nullptr));
  EXPECT_EQ(m_capture.Count(", has bad vertex."), 1);
  // Six vertices less the bad one leave five, and three triangles less the one on it leave the
  // square's two. The former vertex 5 is now 4 and keeps its mark, while the mark on the removed
  // vertex is gone.
  EXPECT_EQ(mesh->GetVertexCount(), 5u);
  EXPECT_EQ(mesh->GetTriangleCount(), 2u);
  EXPECT_TRUE(mesh->IsVertexP(4));
  EXPECT_FALSE(mesh->IsVertexP(5));
  EXPECT_EQ(mesh->GetVertexSetN().GetSize(), 0u);
  EXPECT_TRUE(CheckNavMesh(*mesh, false, nullptr));
}

TEST_F(NavMeshValidationTest, ADoorPortalToAMissingDoorGoesWithItsTrianglesDoorFlag) {
  NavMeshPointer mesh = Square();
  auto* door = new PathingDoor;
  door->m_doorID = 0x0000DEAD;
  mesh->AddDoor({door, 1});
  // The door slot names triangle 1, so that triangle carries the door flag which the repair must
  // clear along with the slot.
  mesh->GetTriangle(1)->flags |= NavMesh::kTriangleFlagDoor;
  EXPECT_FALSE(CheckNavMesh(*mesh, false, nullptr));
  EXPECT_EQ(mesh->GetDoorCount(), 1u);
  EXPECT_FALSE(CheckNavMesh(*mesh, true, nullptr));
  // Two warnings: one from the pass that only checks and one from the pass that repairs.
  EXPECT_EQ(m_capture.Count("NavMesh 00000990 in cell , has an invalid door portal to form 0000dead, removing the portal"), 2);
  EXPECT_EQ(mesh->GetDoorCount(), 0u);
  EXPECT_EQ(mesh->GetTriangle(1)->flags & NavMesh::kTriangleFlagDoor, 0u);
}

TEST_F(NavMeshValidationTest, LargeNavMeshesAreReportedFromTheirCellsThreshold) {
  // Declared outside the loop, so the cell outlives the navmeshes that are set up from it.
  QRNObjectCELL interior;
  interior.SetInterior(true);
  interior.SetFormID(0x00000C01, false);
  struct Case {
    uint32_t triangles;
    bool inInterior;
    int reports;
  };
  // One count just below and one exactly at each threshold: 3500 for a navmesh without an interior
  // cell, 5000 inside an interior.
  for (const Case& c : {Case{3499, false, 0}, Case{3500, false, 1}, Case{4999, true, 0}, Case{5000, true, 1}}) {
    m_capture.m_reports.clear();
    NavMeshPointer mesh(new NavMesh());
    if (c.inInterior) mesh->SetPathingCellFromCell(&interior);
    // Separate triangles (three vertices each), facing up.
    for (uint32_t i = 0; i < c.triangles; ++i) {
      // A hundred triangles to a row, 10 units apart with legs of 5, so none touch. Triangle 250
      // starts at (500, 20).
      const float x = float(i % 100) * 10.0f;
      const float y = float(i / 100) * 10.0f;
      // Vertex indices have 16 bits. The largest case needs 5000 * 3 = 15000 vertices, which fits.
      const uint16_t first = mesh->AddVertex({x, y, 0});
      mesh->AddVertex({x + 5, y, 0});
      mesh->AddVertex({x, y + 5, 0});
      QXNavmeshTriangle t;
      t.vertices[0] = first, t.vertices[1] = uint16_t(first + 1), t.vertices[2] = uint16_t(first + 2);
      mesh->AddTriangle(t);
    }
    CheckNavMesh(*mesh, false, nullptr);
    EXPECT_EQ(m_capture.Count("has a large number of triangles, " + std::to_string(c.triangles) + ", please check and optimize"),
              c.reports)
        << c.triangles;
  }
}

// Navmesh a's border edge along x = 4096 against b's, moved along y by
// offset and up by 50: an offset of 10 meets it, 20 does not.
TEST_F(NavMeshValidationTest, BorderEdgesWithinTheVertexDistancesOfANeighbourAreReported) {
  for (float offset : {10.0f, 20.0f}) {
    m_capture.m_reports.clear();
    NavMeshPointer a(new NavMesh());
    a->AddVertex({4096, 100, 0});
    a->AddVertex({4096, 0, 0});
    a->AddVertex({4000, 50, 0});
    NavMeshPointer b(new NavMesh());
    // b's border edge runs the opposite way to a's, so b's first vertex lies next to a's second.
    // They are offset apart along y and 50 apart in height, and that height alone must not keep
    // the edges from meeting.
    b->AddVertex({4096, offset, 50});
    b->AddVertex({4096, 100 + offset, 50});
    b->AddVertex({4200, 50, 50});
    QXNavmeshTriangle t;
    t.vertices[0] = 0, t.vertices[1] = 1, t.vertices[2] = 2;
    a->AddTriangle(t);
    b->AddTriangle(t);
    // Returns true when the edges do not meet. The 15 below only separates the two offsets of this
    // test; it is not the limit itself.
    const bool apart = CheckBorderEdgePair(*a, *b, true, true, 4096.0f, 0.0f);
    EXPECT_EQ(apart, offset > 15.0f) << offset;
    EXPECT_EQ(m_capture.Count("have at least one edge in common but are not connected. Are the navmeshes Finalized?"),
              offset > 15.0f ? 0 : 1);
  }
}

}  // namespace
