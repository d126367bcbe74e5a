// Object-based generation on cells built in code: the selected crate cuts a
// hole into the cell's navmesh, the old navmesh is deleted (not left out of
// the cell) and the selection ends as it was; with nothing to work on,
// each entry point leaves the cell as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "NavGenTestReferences.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

using navgen_test::BoxShape;
using navgen_test::PlacedReference;

// Runs generation from start to finish on a cell built in code, with a flat floor navmesh and
// boxes as placed references. A test adds the floor, puts references into the render window's
// selection, lets a generator work in an inner scope and then reads the cell's navmesh array.
// Replaced navmeshes are marked as deleted, so the tests look at the live ones. The fixture ties
// the cell, the QRN singleton and the window together, and they have to be set up and taken down
// in order.
class NavMeshObjectGenerationTest : public ::testing::Test {
 protected:
  // The window looks up its current cell through QRN, so the singleton must exist and know the
  // cell before UpdateCurrentCell is called.
  void SetUp() override {
    m_cell.SetInterior(true);
    QRN::Create();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(&m_cell);
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->UpdateCurrentCell();
  }
  // Undoes the set-up roughly in reverse. The selection is cleared while the window still exists,
  // the navmeshes are detached from the cell before the array lets them go, and the window is
  // released before QRN is destroyed.
  void TearDown() override {
    ReleaseAdvancedNavMeshes();
    m_window->ClearSelection(false);
    NavMeshArray& array = m_cell.GetNavMeshArray();
    for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
    array.RemoveAllNavMeshes();
    m_window.reset();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(nullptr);
    QRN::Destroy();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  // A flat square navmesh of two triangles from -half to half.
  QXTSmartPointer<NavMesh> AddFloor(float half) {
    // Returned as a smart pointer so that a test can still query the navmesh after generation has
    // replaced it.
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->SetPathingCellFromCell(&m_cell);
    navMesh->AddVertex(NiPoint3(-half, -half, 0));
    navMesh->AddVertex(NiPoint3(half, -half, 0));
    navMesh->AddVertex(NiPoint3(half, half, 0));
    navMesh->AddVertex(NiPoint3(-half, half, 0));
    navMesh->AddTriangleOriented(0, 1, 2);
    navMesh->AddTriangleOriented(0, 2, 3);
    // The links between the triangles are built last, when both sides of the shared diagonal 0-2
    // exist.
    navMesh->RebuildAllLinks();
    m_cell.GetNavMeshArray().AddNavMesh(navMesh);
    return navMesh;
  }
  void Select(QRNObjectREFR& reference) {
    // The selection stores handles, not pointers, so the reference must first supply its own.
    QXPointerHandle<QRNObjectREFR> handle;
    reference.GetHandle(handle);
    m_window->GetSelection().Add(handle);
  }
  std::vector<NavMesh*> Live() const {
    std::vector<NavMesh*> live;
    // PeekNavMesh returns null past the end, which stops the loop; deleted entries are still in
    // the array and are skipped.
    for (uint32_t i = 0; NavMesh* navMesh = m_cell.GetNavMeshArray().PeekNavMesh(i); ++i) {
      if (!navMesh->IsDeleted()) live.push_back(navMesh);
    }
    return live;
  }

  QRNObjectCELL m_cell;
  std::unique_ptr<VLTRenderWindow> m_window;
};

}  // namespace

TEST_F(NavMeshObjectGenerationTest, ASelectedCrateCutsAHoleTheOldNavMeshIsDeletedAndTheSelectionStays) {
  const QXTSmartPointer<NavMesh> old = AddFloor(512);
  NiPointer<phxBoxShape> crateShape = BoxShape({64, 64, 48});
  PlacedReference crate(m_cell, crateShape, {0, 0, 40});
  Select(crate.Reference());
  // A copy taken before generation, so a selection that was altered and not put back would differ
  // from it.
  const std::vector<uint32_t> before = m_window->GetSelectionGroup();
  ASSERT_EQ(before.size(), 1u);
  MessageBoxRecorder boxes;
  {
    // The generator is gone before the checks, so what they see is stored in the cell and not in
    // the working mesh.
    NavMeshGenerator generator(&m_cell);
    generator.GenerateSelected(m_window->GetSelection());
  }
  EXPECT_EQ(m_window->GetSelectionGroup(), before);
  EXPECT_TRUE(old->IsDeleted());
  const std::vector<NavMesh*> live = Live();
  ASSERT_EQ(live.size(), 1u);
  NavMesh* made = live[0];
  // The old floor had two triangles, and a square with a hole in its middle cannot be covered by
  // so few.
  EXPECT_GT(made->GetTriangleCount(), 2u);
  for (uint32_t t = 0; t < made->GetTriangleCount(); ++t) {
    const QXNavmeshTriangle* triangle = made->GetTriangle(t);
    const NiPoint3 centroid = (*made->GetVertex(triangle->vertices[0]) + *made->GetVertex(triangle->vertices[1]) +
                               *made->GetVertex(triangle->vertices[2])) /
                              3.0f;
    // The limit of 60 is a little inside the crate's 64, so triangles that merely border the hole
    // do not count as under it.
    EXPECT_FALSE(std::fabs(centroid.x) < 60.0f && std::fabs(centroid.y) < 60.0f) << "a triangle under the crate";
  }
}

TEST_F(NavMeshObjectGenerationTest, WithNothingToWorkOnTheCellStaysAsItWas) {
  enum class Case { kCellWithoutReferences, kEmptySelection, kSelectionOnlyTouchingTheCell };
  for (Case c : {Case::kCellWithoutReferences, Case::kEmptySelection, Case::kSelectionOnlyTouchingTheCell}) {
    SCOPED_TRACE(int(c));
    const QXTSmartPointer<NavMesh> old = AddFloor(256);
    NiPointer<phxBoxShape> shape = BoxShape({8, 8, 8});
    // Declared outside the branch so that the reference outlives generation.
    std::unique_ptr<PlacedReference> touching;
    if (c == Case::kSelectionOnlyTouchingTheCell) {
      // This case needs a cell with sides. At grid (0, 0) the west side is x = 0, and a sphere of
      // radius 10 around x = -10 ends exactly there, so touching must not count as being inside.
      m_cell.SetInterior(false);
      m_cell.SetGridCoordinates(0, 0);
      touching = std::make_unique<PlacedReference>(m_cell, shape, NiPoint3(-10, 2048, 0));
      // Its bound sphere reaches x = 0, the cell's west side, and no further.
      touching->Reference().Get3D()->SetWorldBound(NiBound(NiPoint3(-10, 2048, 0), 10.0f));
      Select(touching->Reference());
    }
    {
      NavMeshGenerator generator(&m_cell);
      if (c == Case::kCellWithoutReferences) {
        generator.GenerateCell();
      } else {
        generator.GenerateSelected(m_window->GetSelection());
      }
    }
    // Compares pointers, so a new navmesh of the same shape would fail as well.
    EXPECT_EQ(Live(), std::vector<NavMesh*>{old.Get()});
    EXPECT_EQ(old->GetTriangleCount(), 2u);
    // The cell is shared by the three rounds and has to be put back by hand: the selection is
    // emptied before its reference is destroyed, the cell becomes an interior again, and the floor
    // is detached before it leaves the array.
    m_window->ClearSelection(false);
    touching.reset();
    m_cell.SetInterior(true);
    old->SetPathingCellFromCell(nullptr);
    m_cell.GetNavMeshArray().RemoveAllNavMeshes();
  }
}
