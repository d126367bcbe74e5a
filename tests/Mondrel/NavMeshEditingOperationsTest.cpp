// The navmesh edit module's editing operations over navmeshes built in code:
// snapping and clamping, a z-only move, polygons from selected vertices
// (both quad pairings, equal diagonals), merging with a collapsing triangle,
// edge swaps, flood fills within one cell, the pair walk along a border and
// the triangle flags with their undo steps, navmesh undo steps for the edits
// that make or remove triangles; the Select Triangle dialog and
// the vertex popup, driven by their messages.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRenderTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/SelectTriangleDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Undo/MainWindowUndo.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// While it lives it is the active module, so code that goes through GetActive(), such as the
// warning list hook set in a test below, acts on the fixture's module.
class BareNavMeshModule : public VLTRenderWindowNavMeshEditModule {
 public:
  BareNavMeshModule() { SetActive(this); }
  ~BareNavMeshModule() override { SetActive(nullptr); }
};

using Corners = std::vector<std::array<uint16_t, 3>>;

// A navmesh of the points and triangles (corners as given), linked along shared edges.
QXTSmartPointer<NavMesh> MakeNavMesh(const std::vector<NiPoint3>& points, const Corners& triangles) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  for (const NiPoint3& point : points) navMesh->AddVertex(point);
  for (const auto& corners : triangles) navMesh->AddTriangleOriented(corners[0], corners[1], corners[2]);
  // Relinking waits until all triangles are added, because a neighbour can come later in the list:
  // triangle 0 of the square borders triangle 1.
  for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) navMesh->RelinkTriangle(uint16_t(t));
  return navMesh;
}

// The square (0,0)-(100,100) as two triangles along the diagonal 0-2.
const std::vector<NiPoint3> kSquare = {{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 0.0f},
                                       {0.0f, 100.0f, 0.0f}};
// Both triangles run counterclockwise, so they pass their shared edge in opposite directions: 2 to
// 0 in the first, 0 to 2 in the second.
const Corners kSquareTriangles = {{0, 1, 2}, {0, 2, 3}};

// Starts without a navmesh. A test makes its own and gives it to Add, or builds the edit objects
// itself when it needs them drawn.
class NavMeshEditingOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hadInfoMap = QRN::GetNavMeshInfoMapIfExists() != nullptr;
    m_ownsManager = !NavMeshEditingManager::HasSingleton();
    NavMeshEditingManager::Create();
    EditorNavMesh::Create();
    m_set = EditorNavMesh::GetSingleton();
    // The preferences are program-wide and some tests change the snap settings, so the values
    // found here are put back in TearDown.
    MovementSettings& movement = EditorPreferences::Get().movement;
    m_savedFlags = movement.uFlags.GetUnsigned();
    m_savedSpacing = movement.iSnapGrid.GetInt();
  }
  void TearDown() override {
    // The selection and the undo steps go first, while the edit objects still exist, and the
    // navmeshes go only after the set of edit objects has been shut down.
    m_module.GetSelection().Clear(true);
    m_module.GetUndoStack().Clear();
    EditorNavMesh::Shutdown();
    // Done before the manager may be destroyed, and needed as well when it was there before the
    // fixture, since it then lives on into later tests.
    if (NavMeshEditingManager* manager = NavMeshEditingManager::GetSingletonOrNull()) manager->ForgetPendingInfo(nullptr);
    if (m_ownsManager) NavMeshEditingManager::Destroy();
    m_navMeshes.clear();
    MovementSettings& movement = EditorPreferences::Get().movement;
    movement.uFlags.SetUnsigned(m_savedFlags);
    movement.iSnapGrid.SetInt(m_savedSpacing);
    VLTRenderWindowNavMeshEditModule::ResetSelectableFlags();
    // A map that existed before the test is left alone.
    if (!m_hadInfoMap) QRN::DestroyNavMeshInfoMap();
  }

  // An interior cell (or exterior cell (x, y) of world) of the handler's.
  QRNObjectCELL* AddCell(QRNWorldSpace* world = nullptr, int32_t x = 0, int32_t y = 0) {
    auto* cell = new QRNObjectCELL();
    cell->SetFormID(m_handler->GetNextID(), false);
    // Without a world the cell is an interior and x and y are ignored. An exterior cell gets its
    // world and grid coordinates before the world receives it.
    if (world == nullptr) {
      cell->SetInterior(true);
    } else {
      cell->SetWorldSpace(world);
      cell->SetGridCoordinates(x, y);
      world->AddCell(cell);
    }
    m_handler->AddForm(cell);
    return cell;
  }
  // The navmesh in cell (or in no cell) with its edit objects.
  NavMesh* Add(QXTSmartPointer<NavMesh> navMesh, QRNObjectCELL* cell = nullptr) {
    if (cell != nullptr) {
      // The navmesh learns its cell and the cell's array learns the navmesh; both directions are
      // set before the edit objects are built.
      navMesh->SetPathingCellFromCell(cell);
      cell->GetNavMeshArray().AddNavMesh(navMesh, false);
    }
    // A throwaway array with this one navmesh limits the build to it. Objects from earlier calls
    // stay in the set, which lets a test have several navmeshes at once. The false leaves the
    // objects undrawn, so tests that find an object by its node build with true instead.
    NavMeshArray one;
    one.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(one, false);
    // This reference keeps the returned raw pointer valid until TearDown clears the list.
    m_navMeshes.push_back(navMesh);
    return navMesh.Get();
  }
  NavMeshEditVertex* Vertex(const NavMesh* navMesh, uint32_t i) const {
    // Index lookups have to be repeated after an edit that removes vertices, since another vertex
    // may then have the index.
    return m_set->FindVertexObject(navMesh, uint16_t(i));
  }
  void Select(std::initializer_list<NavMeshEditObject*> objects) {
    // A failed ASSERT in a void helper leaves the helper only: the remaining objects stay
    // unselected, but the test itself runs on.
    for (NavMeshEditObject* object : objects) ASSERT_TRUE(m_module.GetSelection().Add(object));
  }
  // Whether the navmesh has a triangle with these three vertex indices, in any order.
  static bool HasTriangle(const NavMesh& navMesh, uint16_t a, uint16_t b, uint16_t c) {
    // Counts how many of the three indices are corners of the triangle and ignores their order and
    // winding. The three must differ: with (1, 1, 2), any triangle that has 1 and 2 would count
    // three.
    for (uint32_t t = 0; t < navMesh.GetTriangleCount(); ++t) {
      const QXNavmeshTriangle* record = navMesh.GetTriangle(t);
      int found = 0;
      for (uint16_t v : {a, b, c}) {
        found += record->vertices[0] == v || record->vertices[1] == v || record->vertices[2] == v;
      }
      if (found == 3) return true;
    }
    return false;
  }

  // Declared first, so the handler is constructed before the render scope and the module and
  // destroyed after them.
  HandlerTestScope m_handler;
  ScopedNavMeshRender m_render;
  BareNavMeshModule m_module;
  EditorNavMesh* m_set = nullptr;
  std::vector<QXTSmartPointer<NavMesh>> m_navMeshes;
  uint32_t m_savedFlags = 0;
  int32_t m_savedSpacing = 64;
  bool m_ownsManager = false;
  bool m_hadInfoMap = false;
};

}  // namespace

TEST(NavMeshEditingSnapping, SnapsToTheNearestMultipleWithHalvesAwayFromZero) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  // This test has no fixture to put the setting back, so it does that itself at the end.
  const int32_t saved = movement.iSnapGrid.GetInt();
  struct Case {
    int32_t spacing;
    float in, out;
  };
  // Worked at spacing 64: 32 / 64 is 0.5 and goes up to 64, -32 goes to -64, 31.9 falls just short
  // of half and gives 0, 100 / 64 is 1.56 and gives 128, -95 / 64 is -1.48 and gives -64. A zero
  // or negative spacing returns the value unchanged.
  const Case cases[] = {{64, 32.0f, 64.0f}, {64, -32.0f, -64.0f}, {64, 31.9f, 0.0f},  {64, 100.0f, 128.0f},
                        {64, -95.0f, -64.0f}, {0, 31.9f, 31.9f},   {-64, 32.0f, 32.0f}};
  for (const Case& item : cases) {
    SCOPED_TRACE(std::to_string(item.spacing) + " " + std::to_string(item.in));
    movement.iSnapGrid.SetInt(item.spacing);
    // The second argument picks the axes: false snaps x and y and keeps z, true snaps z and keeps
    // x and y. The other coordinates, 5 and 7, are off the 64 grid, so a wrong snap would show.
    const NiPoint3 flat = VLTRenderWindowNavMeshEditModule::SnapPointToGrid(NiPoint3(item.in, item.in, 5.0f), false);
    EXPECT_FLOAT_EQ(flat.x, item.out);
    EXPECT_FLOAT_EQ(flat.y, item.out);
    EXPECT_FLOAT_EQ(flat.z, 5.0f);
    const NiPoint3 up = VLTRenderWindowNavMeshEditModule::SnapPointToGrid(NiPoint3(7.0f, 7.0f, item.in), true);
    EXPECT_FLOAT_EQ(up.x, 7.0f);
    EXPECT_FLOAT_EQ(up.y, 7.0f);
    EXPECT_FLOAT_EQ(up.z, item.out);
  }
  movement.iSnapGrid.SetInt(saved);
}

TEST_F(NavMeshEditingOperationsTest, AZMoveMovesOnlyZAndANewVertexIsClampedOntoItsExteriorCell) {
  EditorPreferences::Get().movement.uFlags.SetUnsigned(m_savedFlags | 0x1);  // snapping on
  EditorPreferences::Get().movement.iSnapGrid.SetInt(64);
  auto* world = new QRNWorldSpace();
  world->SetFormID(m_handler->GetNextID(), false);
  m_handler->AddForm(world);
  QRNObjectCELL* cell = AddCell(world, 1, 0);  // x from 4096 to 8192
  NavMesh* navMesh = Add(MakeNavMesh({{4100.0f, 10.0f, 3.0f}, {4200.0f, 10.0f, 3.0f}, {4150.0f, 90.0f, 3.0f}},
                                     {{0, 1, 2}}),
                         cell);
  // Z held: x and y stay off the grid, z alone snaps.
  m_module.MoveVertexBy(Vertex(navMesh, 0), NiPoint3(0.0f, 0.0f, 40.0f), true);
  // z becomes 3 + 40 = 43, and 43 / 64 is 0.67, so it snaps to 64. Snapped too, x would have
  // become 4096 and y 0.
  const NiPoint3 moved = Vertex(navMesh, 0)->GetPosition();
  EXPECT_FLOAT_EQ(moved.x, 4100.0f);
  EXPECT_FLOAT_EQ(moved.y, 10.0f);
  EXPECT_FLOAT_EQ(moved.z, 64.0f);
  EXPECT_TRUE(navMesh->IsAltered());

  // A vertex added west of the cell lands on its west border; the caller's point follows.
  Select({Vertex(navMesh, 1)});
  // Snapping alone would take x from 3900 to 3904, still west of the cell, so it ends on the
  // border at 4096. y goes from 200 to 192, since 200 / 64 is 3.125. The point is passed by
  // reference and carries the final position back.
  NiPoint3 point(3900.0f, 200.0f, 0.0f);
  ASSERT_TRUE(m_module.AddVertexAt(point));
  EXPECT_FLOAT_EQ(point.x, 4096.0f);
  EXPECT_FLOAT_EQ(point.y, 192.0f);
  auto* made = static_cast<NavMeshEditVertex*>(m_module.GetLastCreatedObject());
  ASSERT_NE(made, nullptr);
  // The new vertex joins the navmesh of the selected vertex, which is why one had to be selected
  // first.
  EXPECT_EQ(made->GetNavMesh(), navMesh);
  EXPECT_FLOAT_EQ(made->GetPosition().x, 4096.0f);
  // The one step is AddVertexAt's. The move by MoveVertexBy above recorded none, so a caller that
  // wants a move undone has to push a step itself.
  EXPECT_EQ(m_module.GetUndoStack().GetStepCount(), 1u);
  // An interior leaves any point where it is.
  QRNObjectCELL* interior = AddCell();
  // Both coordinates lie outside the 4096-unit square of a cell at the origin, so an interior
  // clamped like an exterior cell would change them.
  const NiPoint3 far = VLTRenderWindowNavMeshEditModule::ClampToCell(NiPoint3(-9000.0f, 9000.0f, 1.0f), interior);
  EXPECT_FLOAT_EQ(far.x, -9000.0f);
  EXPECT_FLOAT_EQ(far.y, 9000.0f);
}

TEST_F(NavMeshEditingOperationsTest, ThreeSelectedVerticesMakeATriangleAndLeaveTheEndsOfABorderEdge) {
  // Three loose vertices without a triangle, and so without edges between them.
  NavMesh* navMesh = Add(MakeNavMesh({{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}}, {}));
  Select({Vertex(navMesh, 0), Vertex(navMesh, 1), Vertex(navMesh, 2)});
  m_module.AddPolygon();
  ASSERT_EQ(navMesh->GetTriangleCount(), 1u);
  // A lone triangle has three border edges. The selection shrinks to the two ends of one of them,
  // ready for a further vertex.
  EXPECT_EQ(m_module.GetSelectedVertexCount(), 2u);
  EXPECT_FALSE(m_module.GetSelection().Contains(Vertex(navMesh, 0)));  // 1-2 is the first border edge found
  char text[64];
  // No triangles and no edges are passed, so their empty parts leave the two leading spaces.
  VLTRenderWindowNavMeshEditModule::FormatSelectionStatus(0, 0, m_module.GetSelectedVertexCount(), text, sizeof(text));
  EXPECT_STREQ(text, "  2 verts");
  // The same three again: the triangle exists, the selection goes and nothing is made.
  m_module.GetSelection().Add(Vertex(navMesh, 0));
  // With vertex 0 added back the selection names the existing triangle again, which must not be
  // made a second time.
  m_module.AddPolygon();
  EXPECT_EQ(navMesh->GetTriangleCount(), 1u);
  EXPECT_TRUE(m_module.GetSelection().IsEmpty());
}

TEST_F(NavMeshEditingOperationsTest, QuadsTakeTheOtherPairingAndEqualDiagonalsSplitAlongTheFirstPairsStart) {
  // Two triangles with facing border edges A (0-1, y = 0) and B (3-2, y = 100): between them a square.
  const std::vector<NiPoint3> points = {{0.0f, 0.0f, 0.0f},   {100.0f, 0.0f, 0.0f},   {100.0f, 100.0f, 0.0f},
                                        {0.0f, 100.0f, 0.0f}, {50.0f, -50.0f, 0.0f}, {50.0f, 150.0f, 0.0f}};
  struct Case {
    const char* name;
    std::array<uint32_t, 4> order;  // the selection order of the vertices
    bool firstPairingOnly;
    uint32_t triangles;  // made
  };
  // The first pairing takes the selected vertices as 1st with 2nd and 3rd with 4th. In the order
  // 0, 3, 1, 2 that gives 0-3 and 1-2, which are not edges; pairing 1st with 3rd and 2nd with 4th
  // gives 0-1 and 3-2, which are.
  const Case cases[] = {
      {"first pairing", {0, 1, 3, 2}, false, 2},
      {"other pairing through the hotkey", {0, 3, 1, 2}, false, 2},
      {"other pairing through the double click", {0, 3, 1, 2}, true, 0},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // The fixture cleans up once per test, not per case. Objects, selection and steps of the case
    // before have to go, or the step count below would add up.
    m_set->Clear(false);
    m_module.GetSelection().Clear(false);
    m_module.GetUndoStack().Clear();
    NavMesh* navMesh = Add(MakeNavMesh(points, {{0, 1, 4}, {2, 3, 5}}));
    for (uint32_t index : item.order) m_module.GetSelection().Add(Vertex(navMesh, index));
    // The diagonal starting at A0 (A's first vertex in its triangle's winding).
    NavMeshEditVertex *a0 = nullptr, *a1 = nullptr, *b0 = nullptr, *b1 = nullptr;
    // Read from the edges and not written as fixed indices, because AddTriangleOriented may turn a
    // triangle's winding. It has to happen before the quad is made, while triangle 0 is the sole
    // one on each edge.
    NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 0), Vertex(navMesh, 1))->GetOrderedVertices(0, a0, a1);
    // B is read with its ends exchanged. The two facing edges run opposite ways round the square,
    // so this makes a0-b1 and a1-b0 the diagonals and not the sides.
    NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 2), Vertex(navMesh, 3))->GetOrderedVertices(0, b1, b0);
    m_module.AddQuadFromSelection(item.firstPairingOnly);
    // Holds for the third case too: the selection goes and a step is recorded even though no
    // triangle is made.
    EXPECT_TRUE(m_module.GetSelection().IsEmpty());
    EXPECT_EQ(m_module.GetUndoStack().GetStepCount(), 1u);
    ASSERT_EQ(navMesh->GetTriangleCount(), 2u + item.triangles);
    if (item.triangles == 0) continue;
    // Both diagonals are 141.4 long: the split runs from A0 to B1.
    EXPECT_NE(NavMeshEditVertex::FindCommonEdge(a0, b1), nullptr);
    EXPECT_EQ(NavMeshEditVertex::FindCommonEdge(a1, b0), nullptr);
    // The two given triangles have indices 0 and 1, so the new ones are 2 and 3. A positive z
    // means that they face up, whichever way the edges were passed.
    for (uint32_t t = 2; t < 4; ++t) EXPECT_GT(navMesh->GetTriangleNormal(t).z, 0.0f);
  }
}

TEST_F(NavMeshEditingOperationsTest, MergingDropsTheTriangleThatWouldCollapseAndRemakesTheOthersOnTheTarget) {
  // A strip of two squares: 0 1 2 along y = 0, 3 4 5 along y = 100.
  NavMesh* navMesh = Add(MakeNavMesh({{0.0f, 0.0f, 0.0f},
                                      {100.0f, 0.0f, 0.0f},
                                      {200.0f, 0.0f, 0.0f},
                                      {0.0f, 100.0f, 0.0f},
                                      {100.0f, 100.0f, 0.0f},
                                      {200.0f, 100.0f, 0.0f}},
                                     {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}}));
  // The target is selected first; it is the vertex that stays, and vertex 1 is merged into it.
  NavMeshEditVertex* target = Vertex(navMesh, 0);
  Select({target, Vertex(navMesh, 1)});
  m_module.MergeSelectedVertices();
  // (0, 1, 4) had both and is gone; (1, 2, 5) and (1, 5, 4) are made again on vertex 0.
  EXPECT_EQ(navMesh->GetVertexCount(), 5u);
  // Four triangles less the collapsed one. Triangle (0, 4, 3) does not touch vertex 1 and stays as
  // it is.
  ASSERT_EQ(navMesh->GetTriangleCount(), 3u);
  for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) {
    const QXNavmeshTriangle* record = navMesh->GetTriangle(t);
    // Compared by position and not by index, because removing a vertex can give its index to
    // another one. (100, 0, 0) was the place of vertex 1.
    for (uint16_t v : record->vertices) EXPECT_NE(*navMesh->GetVertex(v), NiPoint3(100.0f, 0.0f, 0.0f));
  }
  EXPECT_EQ(m_module.GetSelectedVertexCount(), 1u);
  EXPECT_TRUE(m_module.GetSelection().Contains(target));
  // The edit objects have to keep step with the records: one for each remaining triangle, with
  // none left over from the removed ones.
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 3u);
}

TEST_F(NavMeshEditingOperationsTest, ASwapTurnsTheDiagonalAndKeepsPreferredOnlyWhenBothWere) {
  struct Case {
    uint32_t first, second;  // preferred bits of the two triangles
    uint32_t expected;
  };
  // 0x40 survives the swap if both triangles have it, since each new triangle covers a part of
  // both old ones. With the bit on just one, both new triangles come out without it.
  const Case cases[] = {{0x40, 0, 0}, {0x40, 0x40, 0x40}, {0, 0, 0}};
  for (const Case& item : cases) {
    // The sum tells the cases apart in a failure message: 64, 128 and 0.
    SCOPED_TRACE(item.first + item.second);
    m_set->Clear(false);
    m_module.GetSelection().Clear(false);
    NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
    navMesh->GetTriangle(0)->flags |= item.first;
    navMesh->GetTriangle(1)->flags |= item.second;
    // 0-2 is the one edge of the square that has a triangle on both sides, as a swap needs.
    NavMeshEditEdge* diagonal = NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 0), Vertex(navMesh, 2));
    ASSERT_NE(diagonal, nullptr);
    Select({diagonal});
    m_module.SwapEdge();
    ASSERT_EQ(navMesh->GetTriangleCount(), 2u);
    // The new triangles share 1-3 and each takes one end of the old diagonal, so the counts stay
    // the same and just the corners change.
    EXPECT_TRUE(HasTriangle(*navMesh, 1, 3, 0));
    EXPECT_TRUE(HasTriangle(*navMesh, 1, 3, 2));
    EXPECT_EQ(NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 0), Vertex(navMesh, 2)), nullptr);
    for (uint32_t t = 0; t < 2; ++t) EXPECT_EQ(navMesh->GetTriangle(t)->flags & 0x40u, item.expected);
    // The new diagonal is left selected, so a further swap has its edge at hand.
    ASSERT_EQ(m_module.GetSelectedEdgeCount(), 1u);
    EXPECT_EQ(m_module.GetSelectedEdge(0), NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 1), Vertex(navMesh, 3)));
    EXPECT_EQ(m_module.GetUndoStack().GetStepCount() > 0, true);
  }
  // A swap needs one edge between two triangles.
  m_module.GetSelection().Clear(false);
  m_module.SwapEdge();
  EXPECT_TRUE(m_module.GetSelection().IsEmpty());
}

TEST_F(NavMeshEditingOperationsTest, FloodFillsStayOnTheirIslandAndTheInverseStaysInTheCell) {
  QRNObjectCELL* cell = AddCell();
  QRNObjectCELL* other = AddCell();
  // Two islands in the first cell's navmesh, one square in the other cell's.
  std::vector<NiPoint3> points = kSquare;
  // The second island is the same square moved by 500 along x. Its vertices 4 to 7 and triangles 2
  // and 3 share nothing with the first, so a fill over neighbours cannot cross.
  for (const NiPoint3& point : kSquare) points.push_back(point + NiPoint3(500.0f, 0.0f, 0.0f));
  NavMesh* twoIslands = Add(MakeNavMesh(points, {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}), cell);
  // Lies at the same coordinates as the first island but in another cell, so a fill that went by
  // position or took every loaded triangle would show.
  NavMesh* elsewhere = Add(MakeNavMesh(kSquare, kSquareTriangles), other);
  NavMeshEditTriangle* start = m_set->FindTriangleObject(twoIslands, 0);
  Select({start});
  m_module.DropVerticesOrFloodFill();  // no vertex selected: a flood fill
  ASSERT_EQ(m_module.GetSelectedTriangleCount(), 2u);
  // Starting at triangle 0, the fill adds its neighbour 1 across the diagonal and ends there.
  for (NavMeshEditTriangle* triangle : m_module.GetSelection().GetTriangles()) {
    EXPECT_EQ(triangle->GetNavMesh(), twoIslands);
    EXPECT_LT(triangle->GetIndex(), 2u);
  }
  m_module.GetSelection().Clear(true);
  Select({start});
  m_module.InverseFloodFill();
  // The inverse takes what the fill from the start triangle does not reach, here triangles 2 and
  // 3. The other cell's two triangles are not reached either, but they are left out, or the count
  // would be 4.
  ASSERT_EQ(m_module.GetSelectedTriangleCount(), 2u);
  for (NavMeshEditTriangle* triangle : m_module.GetSelection().GetTriangles()) {
    EXPECT_EQ(triangle->GetNavMesh(), twoIslands);
    EXPECT_GE(triangle->GetIndex(), 2u);
  }
  // Shows that the other cell's triangles had edit objects and could have been selected, so their
  // absence above means something.
  EXPECT_NE(m_set->FindTriangleObject(elsewhere, 0), nullptr);
}

TEST_F(NavMeshEditingOperationsTest, TabWalksAPairAlongTheBorderAndNeedsTheirEdge) {
  NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
  Select({Vertex(navMesh, 0), Vertex(navMesh, 1)});
  // From the border edge 0-1 the pair goes on to 1-2. The diagonal 0-2 also ends at vertex 0 but
  // is no border edge, so it is not part of the walk.
  m_module.RotateDoubleVertexSelection();
  ASSERT_EQ(m_module.GetSelectedVertexCount(), 2u);
  // The order counts as well: the shared vertex 1 comes first and the newly reached one second.
  EXPECT_EQ(m_module.GetSelection().GetVertices()[0], Vertex(navMesh, 1));
  EXPECT_EQ(m_module.GetSelection().GetVertices()[1], Vertex(navMesh, 2));
  // Two vertices without an edge between them stay.
  m_module.GetSelection().Clear(true);
  std::vector<NiPoint3> apart = kSquare;
  // Vertex 4 belongs to no triangle, so no edge can join it to vertex 0.
  apart.push_back(NiPoint3(900.0f, 900.0f, 0.0f));
  m_set->Clear(false);
  navMesh = Add(MakeNavMesh(apart, kSquareTriangles));
  Select({Vertex(navMesh, 0), Vertex(navMesh, 4)});
  m_module.RotateDoubleVertexSelection();
  EXPECT_TRUE(m_module.GetSelection().Contains(Vertex(navMesh, 4)));
  EXPECT_EQ(m_module.GetSelectedVertexCount(), 2u);
}

TEST_F(NavMeshEditingOperationsTest, TriangleFlagsToggleOnTheSelectionAreSavedAndUndoRestoresThem) {
  struct Case {
    const char* name;
    // A pointer to the member function lets one loop body run all three toggles.
    void (VLTRenderWindowNavMeshEditModule::*toggle)();
    uint32_t bit;
  };
  // With just one triangle selected, the first method is expected to toggle the preferred bit.
  const Case cases[] = {
      {"preferred", &VLTRenderWindowNavMeshEditModule::TogglePreferredOrCreateLedgePortal, 0x40},
      {"water", &VLTRenderWindowNavMeshEditModule::ToggleWater, 0x200},
      {"no large creature", &VLTRenderWindowNavMeshEditModule::ToggleNoLargeCreature, 0x10},
  };
  NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // The case before leaves the navmesh altered, so the mark is cleared to tie the later check to
    // this toggle.
    navMesh->SetAltered(false);
    Select({m_set->FindTriangleObject(navMesh, 1)});
    (m_module.*item.toggle)();
    EXPECT_EQ(navMesh->GetTriangle(1)->flags & item.bit, item.bit);
    // The neighbour was not selected and has to stay as it was.
    EXPECT_EQ(navMesh->GetTriangle(0)->flags & item.bit, 0u);
    EXPECT_TRUE(m_module.GetSelection().IsEmpty());
    EXPECT_TRUE(navMesh->IsAltered());
    // The undo also clears the bit for the loop's next round, and the toggle having emptied the
    // selection lets that round select the triangle again.
    ASSERT_TRUE(m_module.GetUndoStack().Undo());
    EXPECT_EQ(navMesh->GetTriangle(1)->flags & item.bit, 0u);
  }
}

TEST_F(NavMeshEditingOperationsTest, DeletingATriangleTakesTheVertexOnlyItUsedButNotTheSelectedEdges) {
  NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
  // This edge belongs to triangle 1, which is not deleted. It is selected to show that a selected
  // edge does not take its vertices or triangle with it.
  NavMeshEditEdge* border = NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 2), Vertex(navMesh, 3));
  Select({m_set->FindTriangleObject(navMesh, 0), border});
  m_module.DeleteSelection();
  // Vertex 1 served the deleted triangle alone; the last vertex took its index.
  ASSERT_EQ(navMesh->GetTriangleCount(), 1u);
  EXPECT_EQ(navMesh->GetVertexCount(), 3u);
  // Vertex 3 at (0, 100) moved into the free index 1. The surviving triangle, once (0, 2, 3),
  // therefore has the corners 0, 2 and 1.
  EXPECT_EQ(*navMesh->GetVertex(1), kSquare[3]);
  EXPECT_TRUE(HasTriangle(*navMesh, 0, 1, 2));
  // The same edge as the one selected before, under its new indices; the old border pointer is not
  // used again after the deletion.
  EXPECT_NE(NavMeshEditVertex::FindCommonEdge(Vertex(navMesh, 2), Vertex(navMesh, 1)), nullptr);
  EXPECT_TRUE(m_module.GetSelection().IsEmpty());
  EXPECT_FALSE(navMesh->IsFinalized());
  EXPECT_TRUE(navMesh->IsAltered());
}

TEST_F(NavMeshEditingOperationsTest, SelectTriangleGoesToATriangleAndEmptiesTheFieldOfWhatItCannotFind) {
  NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
  navMesh->EnsureNavMeshInfo();
  const uint32_t id = navMesh->GetFormID();
  // The dialog names a navmesh by its form ID, so the test needs a real one.
  ASSERT_NE(id, 0u);
  char hex[16];
  // The dialog shows the ID as eight lowercase hex digits, and the comparisons below are on the
  // exact text.
  std::snprintf(hex, sizeof(hex), "%08x", id);
  // Opened over a selected triangle, the fields name it; a click on a triangle sends it.
  Select({m_set->FindTriangleObject(navMesh, 1)});
  HWND dialog = SelectTriangleDialog::Open();
  ASSERT_NE(dialog, nullptr);
  // Reads a field as text. The buffer starts empty, so a control with no text gives an empty
  // string.
  const auto field = [dialog](int control) {
    char text[32] = "";
    GetDlgItemTextA(dialog, control, text, sizeof(text));
    return std::string(text);
  };
  EXPECT_EQ(field(SelectTriangleDialog::kNavMeshField), hex);
  EXPECT_EQ(field(SelectTriangleDialog::kTriangleField), "1");
  // The message carries the navmesh's form ID in wParam and the triangle index in lParam. The
  // index field goes from 1 to 0, which proves that the message changed it.
  SendMessageA(dialog, SelectTriangleDialog::kShowTriangle, id, 0);
  EXPECT_EQ(field(SelectTriangleDialog::kTriangleField), "0");
  struct Case {
    std::string navMeshText, triangleText;
    bool selected;
    std::string navMeshAfter, triangleAfter;
  };
  // Just the field that could not be resolved is emptied: an unknown navmesh ID clears the first
  // and keeps the triangle, while index 7, in a navmesh of two triangles, clears the second and
  // keeps the ID.
  const Case cases[] = {
      {hex, "1", true, hex, "1"},
      {"deadbeef", "1", false, "", "1"},
      {hex, "7", false, hex, ""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.navMeshText + " " + item.triangleText);
    // Emptied for each case, so the final check tells whether this press selected the triangle.
    m_module.GetSelection().Clear(true);
    SetDlgItemTextA(dialog, SelectTriangleDialog::kNavMeshField, item.navMeshText.c_str());
    SetDlgItemTextA(dialog, SelectTriangleDialog::kTriangleField, item.triangleText.c_str());
    // SendMessage returns after the dialog has handled the button, so the fields can be read
    // straight away.
    SendMessageA(dialog, WM_COMMAND, SelectTriangleDialog::kGoToButton, 0);
    EXPECT_EQ(field(SelectTriangleDialog::kNavMeshField), item.navMeshAfter);
    EXPECT_EQ(field(SelectTriangleDialog::kTriangleField), item.triangleAfter);
    EXPECT_EQ(m_module.GetSelection().Contains(m_set->FindTriangleObject(navMesh, 1)), item.selected);
  }
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(SelectTriangleDialog::GetWindow(), nullptr);
}

TEST_F(NavMeshEditingOperationsTest, TheNextWarningButtonRefusesOnceATriangleWasDeletedByHand) {
  MessageBoxRecorder boxes;
  // The editor's start-up hook: a triangle deletion tells the active module.
  struct HooksBack {
    // Holds a copy of the hooks and puts it back in the destructor, which also runs when an ASSERT
    // leaves the test early.
    NavMeshEditorHooks saved = NavMeshEditorHooks::Get();
    ~HooksBack() { NavMeshEditorHooks::Get() = saved; }
  } hooksBack;
  NavMeshEditorHooks::Get().m_invalidateWarningList = [] {
    // The active module is looked up at each call, so the hook does nothing when there is none.
    if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
      module->InvalidateWarningList();
    }
  };
  NavMesh* navMesh = Add(MakeNavMesh(kSquare, kSquareTriangles));
  navMesh->EnsureNavMeshInfo();
  NavMeshProblem problem;
  problem.navmeshID = navMesh->GetFormID();
  // Names triangle 1, so that deleting triangle 0 below moves the triangle the record means.
  problem.triangleA = 1;
  problem.priority = 5;
  m_module.GetWarnings().Reset();
  m_module.GetWarnings().GetWarnings().Add(problem);
  HWND dialog = SelectTriangleDialog::Open();
  ASSERT_NE(dialog, nullptr);
  // While the list is valid the button goes to the warning's triangle and shows no box.
  SendMessageA(dialog, WM_COMMAND, SelectTriangleDialog::kNextWarningButton, 0);
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_TRUE(m_module.GetSelection().Contains(m_set->FindTriangleObject(navMesh, 1)));
  // R on the other triangle: the records may name moved triangles now.
  m_module.GetSelection().Clear(true);
  Select({m_set->FindTriangleObject(navMesh, 0)});
  // Triangle 1 now has index 0 while the record still says 1. Following it would lead to the wrong
  // triangle or past the end, so the deletion makes the whole list invalid.
  m_module.DeleteSelection();
  EXPECT_FALSE(m_module.AreWarningsValid());
  SendMessageA(dialog, WM_COMMAND, SelectTriangleDialog::kNextWarningButton, 0);
  // The recorder was empty up to here, so the one box belongs to this second press.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "No valid warning data, please run Check NavMeshes First");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Warnings");
  DestroyWindow(dialog);
  m_module.GetWarnings().Reset();
}

TEST_F(NavMeshEditingOperationsTest, TheVertexPopupSetsOrClearsTheLinkFlagsOfTheHoveredVertex) {
  // Builds by hand because the fixture's Add makes undrawn objects, which have no node for the
  // mouse to hit.
  m_navMeshes.push_back(MakeNavMesh(kSquare, kSquareTriangles));
  NavMesh* navMesh = m_navMeshes.back().Get();
  NavMeshArray one;
  one.AddNavMesh(m_navMeshes.back());
  m_set->BuildFromNavMeshArray(one, true);  // drawn: the hover finds the vertex by its node
  // Ties the popup's first two items to the command numbers sent below; if the menu resource
  // changes, this check fails first.
  HMENU menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(414));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 40831u);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 1), 40832u);
  // The menu was never attached to a window, so it has to be destroyed here.
  DestroyMenu(menu);
  struct Case {
    uint32_t before, command, after;
  };
  // The two flags exclude each other. Command 40831 stands for flag 2: from 0 or 1 it gives 2, and
  // from 2 it gives 0. Command 40832 does the same for flag 1.
  const Case cases[] = {{0, 40831, 2}, {2, 40831, 0}, {1, 40831, 2}, {0, 40832, 1}, {1, 40832, 0}, {2, 40832, 1}};
  NavMeshEditVertex* vertex = Vertex(navMesh, 2);
  ASSERT_NE(vertex->GetDrawing(), nullptr);
  for (const Case& item : cases) {
    SCOPED_TRACE(std::to_string(item.before) + " " + std::to_string(item.command));
    m_module.GetSelection().Clear(true);
    // A move over nothing ends the hover of the case before; the next move, over the vertex's
    // node, starts a new one, so each case runs the full path.
    m_module.OnMouseMove(0, 0, 0, 0, NiPoint3(0.0f, 0.0f, 0.0f), nullptr, 0);
    m_module.OnMouseMove(0, 0, 0, 0, NiPoint3(0.0f, 0.0f, 0.0f), vertex->GetDrawing(), 0);
    // Set after the hover, so the command has to read the flags when it runs and not when the
    // mouse reached the vertex.
    vertex->SetFlags(item.before);
    EXPECT_TRUE(m_module.HandleCommand(item.command));
    EXPECT_EQ(vertex->GetFlags(), item.after);
    // The vertex ends up selected although the selection was emptied at the start of the case.
    EXPECT_TRUE(m_module.GetSelection().Contains(vertex));
  }
  // Ends the hover before TearDown removes the vertex.
  m_module.OnMouseMove(0, 0, 0, 0, NiPoint3(0.0f, 0.0f, 0.0f), nullptr, 0);
}

namespace {

// A navmesh's vertices and triangle records, to compare whole.
struct NavMeshContents {
  std::vector<NiPoint3> vertices;
  std::vector<std::array<uint32_t, 4>> triangles;  // three corners and the flag word
  // The comparison is exact and goes by position in the lists: the same vertices or triangles
  // under other indices count as a difference. Links between neighbouring triangles are not
  // compared.
  bool operator==(const NavMeshContents& other) const {
    return vertices == other.vertices && triangles == other.triangles;
  }
};

// Copies all values, so the result stays as it was while the navmesh is edited.
NavMeshContents ContentsOf(const NavMesh& navMesh) {
  NavMeshContents contents;
  for (uint32_t v = 0; v < navMesh.GetVertexCount(); ++v) contents.vertices.push_back(*navMesh.GetVertex(v));
  for (uint32_t t = 0; t < navMesh.GetTriangleCount(); ++t) {
    const QXNavmeshTriangle* record = navMesh.GetTriangle(t);
    contents.triangles.push_back({record->vertices[0], record->vertices[1], record->vertices[2], record->flags});
  }
  return contents;
}

// A strip of two squares around the origin (0 1 2 along y = -50, 3 4 5
// along y = 50; the edge 1-4 runs through the origin) and a free vertex 6.
const std::vector<NiPoint3> kStrip = {{-100.0f, -50.0f, 0.0f}, {0.0f, -50.0f, 0.0f},  {100.0f, -50.0f, 0.0f},
                                      {-100.0f, 50.0f, 0.0f},  {0.0f, 50.0f, 0.0f},   {100.0f, 50.0f, 0.0f},
                                      {200.0f, 0.0f, 0.0f}};
// Triangles 0 and 1 form the left square, 2 and 3 the right one. The edge 1-4 lies between
// triangles 0 and 3.
const Corners kStripTriangles = {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}};

void SelectVertices(VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh,
                    std::initializer_list<uint16_t> vertices) {
  // Selects in the order given, which counts for the edits that pair up the vertices.
  for (uint16_t v : vertices) module.GetSelection().Add(set.FindVertexObject(&navMesh, v));
}

NavMeshEditEdge* EdgeOf(EditorNavMesh& set, NavMesh& navMesh, uint16_t a, uint16_t b) {
  // The edge is found through its two ends, so both need edit objects in the set.
  return NavMeshEditVertex::FindCommonEdge(set.FindVertexObject(&navMesh, a), set.FindVertexObject(&navMesh, b));
}

}  // namespace

TEST_F(NavMeshEditingOperationsTest, UndoAfterAnEditThatMakesOrRemovesTrianglesGivesTheNavMeshBackWhole) {
  using Edit = void (*)(VLTRenderWindowNavMeshEditModule&, EditorNavMesh&, NavMesh&);
  // Two triangles whose border edges 0-1 and 3-2 face each other across a square.
  const std::vector<NiPoint3> facing = {{0.0f, 0.0f, 0.0f},   {100.0f, 0.0f, 0.0f},   {100.0f, 100.0f, 0.0f},
                                        {0.0f, 100.0f, 0.0f}, {50.0f, -50.0f, 0.0f}, {50.0f, 150.0f, 0.0f}};
  struct Case {
    const char* name;
    const std::vector<NiPoint3>* points;
    Corners triangles;
    // The module, the set and the navmesh are passed in, because only a lambda without captures
    // converts to this function pointer.
    Edit edit;
  };
  const Case cases[] = {
      {"delete a triangle and a vertex", &kStrip, kStripTriangles,
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // A triangle and a vertex are deleted together. Vertex 2 is a corner of triangle 2, so
         // the edit touches both squares and must still give one step.
         module.GetSelection().Add(set.FindTriangleObject(&navMesh, 0));
         SelectVertices(module, set, navMesh, {2});
         module.DeleteSelection();
       }},
      {"merge two vertices", &kStrip, kStripTriangles,
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // The edge between these two belongs to triangle 0, which collapses.
         SelectVertices(module, set, navMesh, {0, 1});
         module.MergeSelectedVertices();
       }},
      {"make a triangle", &kStrip, kStripTriangles,
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // 2-5 is the right border of the strip and 6 the free vertex beyond it, so this adds one
         // triangle at the end.
         SelectVertices(module, set, navMesh, {2, 6, 5});
         module.AddPolygon();
       }},
      {"make a quad", &facing, {{0, 1, 4}, {2, 3, 5}},
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // The order gives the pairs 0-1 and 3-2, the two facing border edges, so the square
         // between them is filled with two triangles.
         SelectVertices(module, set, navMesh, {0, 1, 3, 2});
         module.AddPolygon();
       }},
      {"split an edge", &kStrip, kStripTriangles,
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // The stored pick point (0, 0, 0) lies on the edge 1-4.
         module.OnRightButtonDown(0, 0, EdgeOf(set, navMesh, 1, 4)->GetDrawing());
       }},
      {"swap an edge", &kStrip, kStripTriangles,
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh& navMesh) {
         // Swapping turns the diagonal of the four-sided area round triangles 0 and 3 and leaves
         // both counts as they were.
         module.GetSelection().Add(EdgeOf(set, navMesh, 1, 4));
         module.SwapEdge();
       }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    m_set->Clear(false);
    m_module.GetSelection().Clear(false);
    m_module.GetUndoStack().Clear();
    m_navMeshes.push_back(MakeNavMesh(*item.points, item.triangles));
    NavMesh* navMesh = m_navMeshes.back().Get();
    NavMeshArray one;
    one.AddNavMesh(m_navMeshes.back());
    m_set->BuildFromNavMeshArray(one, true);  // drawn: a click finds the edge by its node
    // Has to be taken before the edit; it is what the undo is measured against.
    const NavMeshContents before = ContentsOf(*navMesh);
    item.edit(m_module, *m_set, *navMesh);
    // Without this check an edit that did nothing would pass the undo comparison. The counts alone
    // would miss the swap, which changes just the corners.
    EXPECT_EQ(navMesh->GetTriangleCount() != before.triangles.size() ||
                  navMesh->GetVertexCount() != before.vertices.size() || !(ContentsOf(*navMesh) == before),
              true);
    // One step for each edit, even for those that remove and make several triangles, so a single
    // undo takes all of it back.
    ASSERT_EQ(m_module.GetUndoStack().GetStepCount(), 1u);
    EXPECT_TRUE(m_module.GetUndoStack().IsNewestNavMeshStep());
    ASSERT_TRUE(m_module.GetUndoStack().Undo());
    EXPECT_TRUE(ContentsOf(*navMesh) == before);
    EXPECT_TRUE(m_module.GetSelection().IsEmpty());
  }
}

TEST_F(NavMeshEditingOperationsTest, NavMeshStepsKeepThirtyAndAreUndoneByTheUndoCommandUntilTheCellChanges) {
  QRNObjectCELL* cell = AddCell();
  NavMesh* navMesh = Add(MakeNavMesh(kStrip, kStripTriangles), cell);
  // The strip's own count, 7, from which the expected numbers below are reckoned.
  const uint32_t vertices = navMesh->GetVertexCount();
  Select({Vertex(navMesh, 0)});
  // Runs 31 times, one more than the stack keeps. The selected vertex 0 tells AddVertexAt which
  // navmesh to extend.
  for (uint32_t i = 0; i <= NavMeshUndoStack::kMaxSteps; ++i) {
    NiPoint3 point(-300.0f - float(i), 0.0f, 0.0f);
    ASSERT_TRUE(m_module.AddVertexAt(point));
  }
  EXPECT_EQ(m_module.GetUndoStack().GetStepCount(), NavMeshUndoStack::kMaxSteps);
  // Ctrl+Z reaches the main window as its undo command, which undoes the module's step.
  RouteUndoCommand(40097);
  // 31 vertices were added and one undo took the last away: 7 + 30 = 37.
  EXPECT_EQ(navMesh->GetVertexCount(), vertices + NavMeshUndoStack::kMaxSteps);
  // 29 steps are left, and 37 - 29 = 8 vertices remain. The one above the original 7 is the first
  // vertex added.
  while (m_module.GetUndoStack().Undo()) {
  }
  // The first vertex's step was dropped.
  EXPECT_EQ(navMesh->GetVertexCount(), vertices + 1);

  // After a cell change there is nothing left to undo.
  m_set->BuildFromNavMeshArray(cell->GetNavMeshArray(), false);
  Select({m_set->FindTriangleObject(navMesh, 0)});
  m_module.DeleteSelection();
  // Taken after the deletion, because the deletion has to remain.
  const NavMeshContents edited = ContentsOf(*navMesh);
  m_module.OnCellChanged(AddCell());
  // The cell change emptied the stack, so undo reports failure and the navmesh stays as edited,
  // with nothing of the former cell rolled back.
  EXPECT_FALSE(m_module.GetUndoStack().Undo());
  EXPECT_TRUE(ContentsOf(*navMesh) == edited);
}

TEST_F(NavMeshEditingOperationsTest, UndoingAMoveToANewNavMeshPutsTheTrianglesBackAndDeletesTheNewNavMesh) {
  QRNObjectCELL* cell = AddCell();
  NavMesh* navMesh = Add(MakeNavMesh(kStrip, kStripTriangles), cell);
  const NavMeshContents before = ContentsOf(*navMesh);
  // These two triangles are the right square. Its border 1-4 with the left one is cut when they
  // move to the new navmesh.
  Select({m_set->FindTriangleObject(navMesh, 2), m_set->FindTriangleObject(navMesh, 3)});
  m_module.MoveSelectionToNewNavMesh();
  ASSERT_EQ(cell->GetNavMeshArray().GetCount(), 2u);
  // A reference of the test's own, so the new navmesh can still be examined after the undo has
  // removed it.
  QXTSmartPointer<NavMesh> made = cell->GetNavMeshArray().GetNavMesh(1);
  ASSERT_EQ(made->GetTriangleCount(), 2u);
  EXPECT_EQ(navMesh->GetTriangleCount(), 2u);
  // One undo has to cover both navmeshes: the old one gets its triangles back and the new one is
  // emptied and marked deleted. Doing one without the other would duplicate or lose triangles.
  ASSERT_TRUE(m_module.GetUndoStack().Undo());
  EXPECT_TRUE(ContentsOf(*navMesh) == before);
  EXPECT_TRUE(made->IsDeleted());
  EXPECT_EQ(made->GetTriangleCount(), 0u);
}

TEST_F(NavMeshEditingOperationsTest, UndoingTheDeletionOfAWarnedTriangleGivesItsNavMeshBackWhole) {
  NavMesh* navMesh = Add(MakeNavMesh(kStrip, kStripTriangles));
  navMesh->GetTriangle(3)->flags |= 0x40u;  // the last triangle, which moves into the freed index
  // The contents include the flag word, so the bit on triangle 3 shows whether the undo puts that
  // triangle back at index 3 as well as restoring the deleted one at 0.
  const NavMeshContents before = ContentsOf(*navMesh);
  NavMeshProblem problem;
  problem.navmeshID = navMesh->GetFormID();
  // The triangle to delete comes from this record and not from the selection, which stays empty
  // here.
  problem.triangleA = 0;
  problem.priority = 5;
  m_module.GetWarnings().Reset();
  m_module.GetWarnings().GetWarnings().Add(problem);
  // The one record in the list is the current warning, so this deletes triangle 0.
  m_module.DeleteCurrentWarning();
  ASSERT_EQ(navMesh->GetTriangleCount(), 3u);
  ASSERT_TRUE(m_module.GetUndoStack().Undo());
  EXPECT_TRUE(ContentsOf(*navMesh) == before);
  m_module.GetWarnings().Reset();
}

TEST_F(NavMeshEditingOperationsTest, ANavMeshCheckedOutByAnotherUserRefusesEveryEditWithNoUndoStep) {
  AskCapture capture;  // boxes are shown (and recorded), not skipped as in a batch run
  VersionControlUsers users;
  // The setting is program-wide; the old value is put back at the end.
  const bool versionControlWas = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile master("Others.qdm", "");
  master.SetStateFlags(0x1);
  struct Case {
    const char* name;
    const char* editorID;
    const char* text;
  };
  // The text is a format that takes the navmesh's form ID. For a cell with an empty editor ID the
  // message leaves out the words about the cell.
  const Case cells[] = {
      {"a named cell", "Hall", "NavMesh (%08X) in cell Hall checked out by Ilsa."},
      {"a cell without an editor ID", "", "NavMesh (%08X) checked out by Ilsa."},
  };
  // Each edit a user starts on the navmesh: Ctrl+right-click on a vertex, a right-click splitting an edge, a
  // drag of a selected triangle and a new vertex added to a selected one.
  struct Edit {
    const char* name;
    void (*run)(VLTRenderWindowNavMeshEditModule&, EditorNavMesh&, NavMesh*);
  };
  const Edit edits[] = {
      {"ctrl+right-click on a vertex",
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh* navMesh) {
         // The handler is told of Ctrl through the key state and not through an argument, so the
         // key is put down just for this call and released before the next edit.
         Win32SetKeyDown(VK_CONTROL, true);
         module.OnRightButtonDown(0, 0, set.FindVertexObject(navMesh, 1)->GetDrawing());
         Win32SetKeyDown(VK_CONTROL, false);
       }},
      {"right-click on an edge",
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh* navMesh) {
         // 0-1 is a border edge of triangle 0. If it were missing, a null node would be passed and
         // the expected box would not appear.
         NavMeshEditEdge* edge =
             NavMeshEditVertex::FindCommonEdge(set.FindVertexObject(navMesh, 0), set.FindVertexObject(navMesh, 1));
         module.OnRightButtonDown(0, 0, edge != nullptr ? edge->GetDrawing() : nullptr);
       }},
      {"drag of a selected triangle",
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh* navMesh) {
         NavMeshEditTriangle* triangle = set.FindTriangleObject(navMesh, 0);
         module.GetSelection().Add(triangle);
         EXPECT_FALSE(module.BeginDrag(0, 0, triangle->GetDrawing()));
         // The refused drag does not have to clear the selection, so the edit does it itself for
         // the shared check that follows.
         module.GetSelection().Clear(true);
       }},
      {"a vertex added to a selected one",
       [](VLTRenderWindowNavMeshEditModule& module, EditorNavMesh& set, NavMesh* navMesh) {
         module.GetSelection().Add(set.FindVertexObject(navMesh, 2));
         NiPoint3 point(50.0f, 150.0f, 0.0f);
         // The selected vertex leads to the navmesh, which is where the refusal comes from. The
         // point lies above the square and would otherwise be accepted.
         EXPECT_FALSE(module.AddVertexAt(point));
         module.GetSelection().Clear(true);
       }},
  };
  for (const Case& item : cells) {
    QRNObjectCELL* cell = AddCell();
    cell->SetEditorID(item.editorID);
    QXTSmartPointer<NavMesh> made = MakeNavMesh(kSquare, kSquareTriangles);
    // Given by hand, because the expected message contains it.
    made->SetFormID(m_handler->GetNextID(), false);
    made->SetAltered(false);
    // Loaded from the master and held by user 7.
    made->AddFile(&master);
    // The user number is in the top byte: 0x07000000 shifted right by 24 bits is 7.
    made->SetStamp(0x07000000);
    made->SetPathingCellFromCell(cell);
    cell->GetNavMeshArray().AddNavMesh(made, false);
    NavMeshArray one;
    one.AddNavMesh(made);
    m_set->BuildFromNavMeshArray(one, true);  // drawn: a click finds its object by its node
    m_navMeshes.push_back(made);
    NavMesh* navMesh = made.Get();
    char expected[128];
    std::snprintf(expected, sizeof(expected), item.text, navMesh->GetFormID());
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(item.name) + ", " + edit.name);
      // Boxes add up over all edits, so the check is for exactly one more than before; an edit
      // that refused twice would fail as well.
      const size_t before = capture.Boxes().size();
      edit.run(m_module, *m_set, navMesh);
      ASSERT_EQ(capture.Boxes().size(), before + 1);
      EXPECT_EQ(capture.Boxes().back().m_caption, "Operation failure");
      EXPECT_EQ(capture.Boxes().back().m_text, expected);
      // A refusal must come before any change: both counts, the undo stack and the altered mark
      // have to be as they were, which also lets the next edit start from the same navmesh.
      EXPECT_EQ(navMesh->GetVertexCount(), 4u);
      EXPECT_EQ(navMesh->GetTriangleCount(), 2u);
      EXPECT_TRUE(m_module.GetSelection().IsEmpty());
      EXPECT_EQ(m_module.GetUndoStack().GetStepCount(), 0u);
      EXPECT_FALSE(navMesh->IsAltered());
    }
    // The navmesh lives on in m_navMeshes until TearDown, while master is a local of this test.
    // The file list is cleared so that the navmesh does not keep a pointer to a file that is gone.
    navMesh->SetStamp(0);
    navMesh->ClearFileList();
  }
  QRNLoadSettings::bUseVersionControl.SetBool(versionControlWas);
}
