// The cleanup passes over small meshes in an exterior cell at grid (0, 0).

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

// Checks the generator's cleanup passes one at a time on a few hand-placed triangles, without
// running a whole generation. V and T put vertices and triangles into the one shared NavGenMesh
// that the passes work on, so results are read back as counts of what is left there. TearDown
// destroys the generator before it resets the shared counters and status text.
class NavMeshGeneratorCleanupTest : public testing::Test {
 protected:
  void SetUp() override {
    m_cell.SetInterior(false);
    m_cell.SetGridCoordinates(0, 0);
    m_generator = std::make_unique<NavMeshGenerator>(&m_cell);
  }
  void TearDown() override {
    m_generator.reset();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  static NavGenVertex* V(float x, float y, float z = 0.0f) {
    NavGenMesh& mesh = NavGenMesh::Get();
    return mesh.FindOrCreateVertex({x, y, z}, mesh.nextVertexId, false);
  }
  static NavGenTriangle* T(NiPoint3 a, NiPoint3 b, NiPoint3 c) {
    return NavGenMesh::Get().FindOrCreateTriangle(V(a.x, a.y, a.z), V(b.x, b.y, b.z), V(c.x, c.y, c.z), nullptr, 0);
  }
  // A triangle at (x, y) whose face is the given angle from horizontal.
  static NavGenTriangle* Sloped(float x, float y, float degrees) {
    // The base runs level along x and the third corner climbs over 10 units of y, so 45 degrees
    // gives a rise of 10 and 0 degrees a flat triangle.
    const float rise = 10.0f * std::tan(degrees * 3.14159265f / 180.0f);
    return T({x, y, 0}, {x + 10, y, 0}, {x, y + 10, rise});
  }

  // Declared before m_generator, so it is destroyed after the generator that was given its
  // address.
  QRNObjectCELL m_cell;
  std::unique_ptr<NavMeshGenerator> m_generator;
};

// The codes are bits: 1 for high y, 2 for low y, 4 for low x, 8 for high x. A corner adds two, so
// (4095, 4095) gives 8 + 1 = 9. The margin includes its own limit (4094 counts, 4093.9 does not),
// and a point past the side, such as x = 5000, still counts.
TEST_F(NavMeshGeneratorCleanupTest, BorderCodesUseATwoUnitMargin) {
  struct Case {
    float x, y;
    uint32_t code;
  };
  const Case cases[] = {{4094, 2000, 8}, {4093.9f, 2000, 0}, {2, 2000, 4},   {2000, 4095, 1},
                        {2000, 1, 2},    {4095, 4095, 9},    {1, 4095, 5},   {1, 1, 6},
                        {4095, 1, 10},   {5000, 2000, 8}};
  for (const Case& item : cases) {
    // Starts at a value no case expects, so a call that leaves the code unwritten fails, even
    // where 0 is expected.
    uint32_t code = 99;
    EXPECT_EQ(m_generator->ClassifyBorderVertex(*V(item.x, item.y), code), item.code != 0);
    EXPECT_EQ(code, item.code) << item.x << "," << item.y;
  }
}

TEST_F(NavMeshGeneratorCleanupTest, SmallOutsideTrianglesGoUnlessOnTheBorder) {
  NavGenTriangle* border = T({0.5f, 100, 0}, {1.5f, 100.5f, 0}, {0.5f, 101, 0});
  T({2000, 2000, 0}, {2001, 2000, 0}, {2000, 2001, 0});
  // A strip of two: each has two open edges.
  NavGenVertex* a = V(1000, 1000);
  NavGenVertex* b = V(1002, 1000);
  NavGenVertex* c = V(1000, 1002);
  NavGenMesh::Get().FindOrCreateTriangle(a, b, c, nullptr, 0);
  NavGenMesh::Get().FindOrCreateTriangle(b, V(1002, 1002), c, nullptr, 0);
  EXPECT_TRUE(m_generator->TriangleOnCellBorder(*border));
  EXPECT_TRUE(m_generator->TriangleNearCellBorder(*border));
  m_generator->RemoveSmallOutsideTriangles(10.0f);
  ASSERT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
  EXPECT_EQ(*NavGenMesh::Get().triangles.begin(), border);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // 4 is the count before the removal.
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Removing small outside triangles on 4 triangles", 0), 0u);
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorCleanupTest, SteepAndFlaggedTrianglesAreRemovedUnlessLocked) {
  NavGenTriangle* steep = Sloped(100, 100, 45.5f);
  NavGenTriangle* limit = Sloped(200, 100, 45.0f);
  NavGenTriangle* locked = Sloped(300, 100, 80.0f);
  locked->locked = 1;
  NavGenTriangle* flagged = Sloped(400, 100, 0.0f);
  flagged->flags |= NavGenTriangle::NGT_CUTTER;
  QXTArray<NavGenTriangle*> all;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) all.Add(triangle);
  // The 15 is not a slope from horizontal: the 80 degree triangle, 10 degrees off vertical, is
  // flagged, while the 45.5 degree one is not.
  NavMeshGenerator::MarkSteepTriangles(all, 15.0f);
  EXPECT_NE(locked->flags & NavGenTriangle::NGT_STEEP, 0);
  EXPECT_EQ(steep->flags & NavGenTriangle::NGT_STEEP, 0);
  // The result adds triangles and vertices: the steep and the flagged triangle go, with three
  // unshared corners each. Exactly 45 degrees is still walkable, and the lock outweighs 80
  // degrees.
  EXPECT_EQ(m_generator->RemoveUnwalkableTriangles(45.0f, NavGenTriangle::NGT_CUTTER), 2u + 6u);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 2u);
  EXPECT_TRUE(NavGenMesh::Get().triangles.Contains(limit));
  EXPECT_TRUE(NavGenMesh::Get().triangles.Contains(locked));
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 6u);
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorCleanupTest, SliversOutsideTrianglesAndOrphans) {
  // Only 0.01 high on a base of 10, so its area is about 0.05. That is above the 0.005 given to
  // MarkSlivers, so the limit is not a plain area.
  NavGenTriangle* sliver = T({100, 100, 0}, {110, 100, 0}, {105, 100.01f, 0});
  NavGenTriangle* plain = T({200, 100, 0}, {210, 100, 0}, {200, 110, 0});
  EXPECT_GT(sliver->area, 0.0f);
  EXPECT_EQ(NavMeshGenerator::MarkSlivers(0.005f), 1u);
  EXPECT_NE(sliver->flags & NavGenTriangle::NGT_SLIVER, 0);
  EXPECT_EQ(plain->flags & NavGenTriangle::NGT_SLIVER, 0);
  // One corner at x = 4100 lies past the cell's side at 4096, which is enough for removal. Its
  // three vertices stay behind for RemoveOrphanVertices to count.
  T({4090, 100, 0}, {4100, 100, 0}, {4090, 110, 0});
  // An empty landscape has no heights: testing it keeps every triangle inside.
  EXPECT_EQ(m_generator->RemoveOutsideTriangles(m_generator->BoundsMin, m_generator->BoundsMax, true), 1u);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 2u);
  EXPECT_EQ(NavMeshGenerator::RemoveOrphanVertices(), 3u);
  QXTArray<NavGenTriangle*> doomed;
  doomed.Add(sliver);
  // A null entry is tolerated and adds nothing to the result.
  doomed.Add(nullptr);
  EXPECT_EQ(NavMeshGenerator::DeleteTriangles(doomed), 3u);
  EXPECT_EQ(doomed.GetCapacity(), 0u);
  m_generator->RawVertices.Add(NiPoint3());
  m_generator->FreeRawArrays();
  EXPECT_EQ(m_generator->RawVertices.GetCapacity(), 0u);
  EXPECT_TRUE(CheckNavGenMesh());
}

}  // namespace
