// The navmesh generator object: bounds per cell kind and the working mesh
// it resets and frees.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "QRNShared/Pathfinding/AutoGenerationActive.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

// Checks what building and destroying a NavMeshGenerator does to its bounds, its cell and the
// shared working mesh. Construction takes the bounds from the cell's kind and grid position and
// starts the mesh's ids afresh, and destruction empties the mesh. No generation step is run. The
// mesh is global, so the fixture clears it and its counters after a test.
class NavMeshGeneratorTest : public testing::Test {
 protected:
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
};

TEST_F(NavMeshGeneratorTest, InteriorBoundsAreTheWholeFloatRange) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  NavMeshGenerator generator(&cell);
  EXPECT_TRUE(generator.IsInterior);
  EXPECT_EQ(generator.BoundsMin, NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
  EXPECT_EQ(generator.BoundsMax, NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX));
  EXPECT_EQ(cell.GetLand(), nullptr);
  // Room for the raw geometry and the cutters is reserved up front, while the collision vertices
  // start with no storage.
  EXPECT_GE(generator.RawVertices.GetCapacity(), NavMeshGenerator::kRawVertexReserve);
  EXPECT_GE(generator.RawTriangles.GetCapacity(), NavMeshGenerator::kRawTriangleReserve);
  EXPECT_GE(generator.CuttingTriangles.GetCapacity(), NavMeshGenerator::kCutterReserve);
  EXPECT_EQ(generator.CollisionVertices.GetCapacity(), 0u);
  EXPECT_FALSE(AutoGenerationActive);
}

TEST_F(NavMeshGeneratorTest, ExteriorBoundsFollowTheGridAndAnEmptyLandIsAttached) {
  QRNObjectCELL cell;
  cell.SetInterior(false);
  // A cell is 4096 wide, so grid x = -1 spans -4096 to 0 and grid y = 2 spans 8192 to 12288.
  cell.SetGridCoordinates(-1, 2);
  // Establishes that the cell starts without land, so the land found afterwards must come from the
  // constructor.
  ASSERT_EQ(cell.GetLand(), nullptr);
  NavMeshGenerator generator(&cell);
  EXPECT_FALSE(generator.IsInterior);
  EXPECT_EQ(generator.BoundsMin.x, -4096.0f);
  EXPECT_EQ(generator.BoundsMax.x, 0.0f);
  EXPECT_EQ(generator.BoundsMin.y, 8192.0f);
  EXPECT_EQ(generator.BoundsMax.y, 12288.0f);
  ASSERT_NE(cell.GetLand(), nullptr);
  // Without heights the land's range is empty: the default height stands in.
  EXPECT_LE(generator.LandMinHeight, generator.LandMaxHeight);
  // The height range is the land's own range widened by 40000 both ways.
  EXPECT_EQ(generator.BoundsMin.z, generator.LandMinHeight - 40000.0f);
  EXPECT_EQ(generator.BoundsMax.z, generator.LandMaxHeight + 40000.0f);
}

TEST_F(NavMeshGeneratorTest, DestroyingAfterACancelledRunFreesTheMeshAndIdsStartAgain) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  NavGenMesh& mesh = NavGenMesh::Get();
  {
    // The inner scope ends the generator's life with a triangle still in the mesh, as when a run
    // stops halfway.
    NavMeshGenerator generator(&cell);
    NavGenVertex* a = mesh.FindOrCreateVertex({0, 0, 0}, mesh.nextVertexId, false);
    NavGenVertex* b = mesh.FindOrCreateVertex({10, 0, 0}, mesh.nextVertexId, false);
    NavGenVertex* c = mesh.FindOrCreateVertex({0, 10, 0}, mesh.nextVertexId, false);
    mesh.FindOrCreateTriangle(a, b, c, nullptr, 0);
    // Gives the grid non-zero bucket sizes, so that the reset checked below can be seen.
    mesh.grid.SetBounds({0, 0, 0}, {100, 100, 100}, 2.5f);
    EXPECT_EQ(mesh.triangleCounter, 1u);
  }
  EXPECT_TRUE(mesh.triangles.IsEmpty());
  EXPECT_TRUE(mesh.vertices.IsEmpty());
  // The counters and the grid are checked once a second generator exists, because a new run is
  // what must begin with id 0 and an unset grid.
  NavMeshGenerator next(&cell);
  EXPECT_EQ(mesh.triangleCounter, 0u);
  EXPECT_EQ(mesh.nextVertexId, 0u);
  EXPECT_EQ(mesh.grid.bucketSize, NiPoint3());
  EXPECT_EQ(mesh.FindOrCreateVertex({1, 1, 1}, mesh.nextVertexId, false)->id, 0u);
}

}  // namespace
