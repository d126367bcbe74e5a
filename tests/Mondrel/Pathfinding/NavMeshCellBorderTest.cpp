// Cell border portals between two exterior cells built in code: the east
// side of (0, 0) is split where the west side of (1, 0) has vertices
// (farthest from the edge's start first, none within 2t of an end), the
// pieces are linked both ways with kind 0 only where both ends match, the
// height tolerance widens while auto-generating, a neighbour that is not
// loaded is skipped, and the auto-generated marks survive. Finalizing a
// worldspace finalizes each of its cells with navmeshes, asking first when
// there are more than a hundred; finalizing a cell drops its stale links into
// far cells and links it with its neighbours.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// The links of kind 0 from navMesh's triangles to other.
uint32_t CountLinks(const NavMesh& navMesh, const NavMesh& other) {
  uint32_t links = 0;
  for (uint32_t t = 0; t < navMesh.GetTriangleCount(); ++t) {
    for (uint32_t e = 0; e < 3; ++e) {
      const QXNavmeshEdgeExtraInfo* info = navMesh.GetEdgeExtraInfo(t, e);
      if (info != nullptr && info->type == 0 && info->navmeshID == other.GetFormID()) ++links;
    }
  }
  return links;
}

// The y of the vertices on x = 4096, in vertex order after the first four.
std::vector<int> AddedBorderYs(const NavMesh& navMesh, uint32_t from) {
  std::vector<int> ys;
  for (uint32_t v = from; v < navMesh.GetVertexCount(); ++v) ys.push_back(int(navMesh.GetVertex(v)->y));
  return ys;
}

}  // namespace

TEST(NavMeshCellBorder, TheSharedSideIsSplitAndLinkedPieceForPiece) {
  struct Case {
    const char* name;
    std::vector<float> neighbourYs;  // the inner vertices of (1, 0)'s west side
    float neighbourHeight;
    bool autoGenerating;
    bool neighbourLoaded;
    std::vector<int> splitsAt;  // where (0, 0)'s side was split, in split order
    uint32_t links;
  } cases[] = {
      {"three points, farthest first", {1000, 2000, 3000}, 0, false, true, {3000, 2000, 1000}, 4},
      {"within 2t of an end: no split, that piece meets one end only", {20, 2000}, 0, false, true, {2000}, 1},
      {"80 units higher: not near", {2000}, 80, false, true, {}, 0},
      {"80 units higher while auto-generating", {2000}, 80, true, true, {2000}, 2},
      {"a neighbour not loaded is skipped", {2000}, 0, false, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNWorldSpace world;
    world.SetFormID(0x5100, false);
    QRNObjectCELL west;
    QRNObjectCELL east;
    west.SetFormID(0x5101, false);
    east.SetFormID(0x5102, false);
    for (QRNObjectCELL* cell : {&west, &east}) {
      cell->SetInterior(false);
      cell->SetWorldSpace(&world);
      cell->SetFlags(cell->GetFlags() | QRNForm::kFlagInitialized);
    }
    west.SetGridCoordinates(0, 0);
    east.SetGridCoordinates(1, 0);
    west.SetLoadState(QRNObjectCELL::kLoadStateActive);
    east.SetLoadState(c.neighbourLoaded ? QRNObjectCELL::kLoadStateActive : 0);
    ASSERT_TRUE(world.AddCell(&west));
    ASSERT_TRUE(world.AddCell(&east));

    // (0, 0): one square, its east side one edge from (4096, 0) to (4096, 4096).
    QXTSmartPointer<NavMesh> own(new NavMesh());
    own->SetFormID(0x5201, false);
    own->SetPathingCellFromCell(&west);
    for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(4096, 0, 0), NiPoint3(4096, 4096, 0), NiPoint3(0, 4096, 0)}) {
      own->AddVertex(p);
    }
    own->AddTriangleOriented(0, 1, 2);
    own->AddTriangleOriented(0, 2, 3);
    own->RebuildAllLinks();
    west.GetNavMeshArray().AddNavMesh(own);
    // (1, 0): a fan from (8192, 2048) over its west side's vertices.
    QXTSmartPointer<NavMesh> other(new NavMesh());
    other->SetFormID(0x5202, false);
    other->SetPathingCellFromCell(&east);
    std::vector<float> ys = {0};
    ys.insert(ys.end(), c.neighbourYs.begin(), c.neighbourYs.end());
    ys.push_back(4096);
    for (float y : ys) other->AddVertex(NiPoint3(4096, y, c.neighbourHeight));
    const uint16_t apex = other->AddVertex(NiPoint3(8192, 2048, c.neighbourHeight));
    for (uint16_t i = 0; size_t(i) + 1 < ys.size(); ++i) other->AddTriangleOriented(i, uint16_t(i + 1), apex);
    other->RebuildAllLinks();
    east.GetNavMeshArray().AddNavMesh(other);
    for (NavMesh* navMesh : {own.Get(), other.Get()}) navMesh->SetFinalized(true);
    const uint32_t otherTriangles = other->GetTriangleCount();

    NavMeshGenerator::AutoGenerationActive = c.autoGenerating;
    LinkCellBorderEdges(&west);
    NavMeshGenerator::AutoGenerationActive = false;

    EXPECT_EQ(AddedBorderYs(*own, 4), c.splitsAt);
    EXPECT_EQ(own->GetTriangleCount(), 2u + c.splitsAt.size());
    // The neighbour's vertices all stand within 2t of an end of its own edges: it is not split.
    EXPECT_EQ(other->GetTriangleCount(), otherTriangles);
    EXPECT_EQ(CountLinks(*own, *other), c.links);
    EXPECT_EQ(CountLinks(*other, *own), c.links);
    EXPECT_TRUE(own->IsFinalized());
    EXPECT_TRUE(other->IsFinalized());

    for (QRNObjectCELL* cell : {&west, &east}) {
      for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshArray().PeekNavMesh(i); ++i) {
        navMesh->SetPathingCellFromCell(nullptr);
      }
      cell->GetNavMeshArray().RemoveAllNavMeshes();
      world.RemoveCell(cell);
      cell->SetWorldSpace(nullptr);
    }
  }
}

namespace {

// A square navmesh over the whole of the cell at grid (gridX, 0): its west
// and east sides one edge each, the east running north, the west south.
QXTSmartPointer<NavMesh> WholeCellNavMesh(QRNObjectCELL& cell, uint32_t formID, float gridX) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->SetFormID(formID, false);
  navMesh->SetPathingCellFromCell(&cell);
  const float x = gridX * 4096.0f;
  for (const NiPoint3& p : {NiPoint3(x, 0, 0), NiPoint3(x + 4096, 0, 0), NiPoint3(x + 4096, 4096, 0), NiPoint3(x, 4096, 0)})
    navMesh->AddVertex(p);
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  navMesh->RebuildAllLinks();
  cell.GetNavMeshArray().AddNavMesh(navMesh);
  return navMesh;
}

}  // namespace

TEST(NavMeshCellBorder, FinalizingAWorldSpaceLinksEachOfItsCellsWithNavMeshesAndAsksFirstWhenThereAreMany) {
  struct Case {
    const char* name;
    uint32_t farCells;  // cells with a navmesh of their own, neighbours of none
    std::deque<int> answers;
    uint32_t finalized;
    size_t boxes;
    uint32_t links;
  } cases[] = {
      {"two neighbours and a cell without navmesh", 0, {}, 2, 0, 1},
      {"a hundred cells with navmeshes: no question", 98, {}, 100, 0, 1},
      {"more than a hundred: the user declines", 99, {IDNO}, 0, 1, 0},
      {"more than a hundred: the user agrees", 99, {IDYES}, 101, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNWorldSpace world;
    world.SetFormID(0x5300, false);
    std::vector<std::unique_ptr<QRNObjectCELL>> cells;
    std::vector<QXTSmartPointer<NavMesh>> navMeshes;
    for (uint32_t i = 0; i < 3 + c.farCells; ++i) {
      cells.push_back(std::make_unique<QRNObjectCELL>());
      QRNObjectCELL& cell = *cells.back();
      cell.SetFormID(0x5301 + i, false);
      cell.SetInterior(false);
      cell.SetWorldSpace(&world);
      cell.SetFlags(cell.GetFlags() | QRNForm::kFlagInitialized);
      // (0, 0) and (1, 0) side by side, (0, 1) without navmesh, the far ones two cells apart on row 3.
      const int32_t gridX = i < 2 ? int32_t(i) : i == 2 ? 0 : int32_t(2 * i);
      cell.SetGridCoordinates(gridX, i == 2 ? 1 : i < 2 ? 0 : 3);
      cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
      ASSERT_TRUE(world.AddCell(&cell));
      if (i != 2) navMeshes.push_back(WholeCellNavMesh(cell, 0x5401 + i, float(gridX)));
    }
    MessageBoxRecorder boxes;
    boxes.m_answers = c.answers;
    EXPECT_EQ(ForceFinalizeWorldSpace(&world), c.finalized);
    EXPECT_EQ(boxes.m_boxes.size(), c.boxes);
    if (!boxes.m_boxes.empty()) {
      EXPECT_EQ(boxes.m_boxes[0].caption, "Finalize WorldSpace");
      EXPECT_EQ(boxes.m_boxes[0].text,
                "WorldSpace 00005300 () has 101 cells with navmeshes. Finalizing and saving the entire worldspace could "
                "take a larger amount of time. Continue?");
    }
    EXPECT_EQ(CountLinks(*navMeshes[0], *navMeshes[1]), c.links);
    EXPECT_EQ(CountLinks(*navMeshes[1], *navMeshes[0]), c.links);
    EXPECT_EQ(ForceFinalizeWorldSpace(nullptr), 0u);

    for (auto& cell : cells) {
      for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshArray().PeekNavMesh(i); ++i) {
        navMesh->SetPathingCellFromCell(nullptr);
      }
      cell->GetNavMeshArray().RemoveAllNavMeshes();
      world.RemoveCell(cell.get());
      cell->SetWorldSpace(nullptr);
    }
  }
}

TEST(NavMeshCellBorder, FinalizingACellDropsItsLinksIntoFarCellsAndLinksItWithItsNeighbours) {
  QRNWorldSpace world;
  world.SetFormID(0x5500, false);
  QRNObjectCELL cells[3];
  const int32_t gridXs[3] = {0, 1, 5};
  std::vector<QXTSmartPointer<NavMesh>> navMeshes;
  for (uint32_t i = 0; i < 3; ++i) {
    QRNObjectCELL& cell = cells[i];
    cell.SetFormID(0x5501 + i, false);
    cell.SetInterior(false);
    cell.SetWorldSpace(&world);
    cell.SetFlags(cell.GetFlags() | QRNForm::kFlagInitialized);
    cell.SetGridCoordinates(gridXs[i], 0);
    cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
    ASSERT_TRUE(world.AddCell(&cell));
    navMeshes.push_back(WholeCellNavMesh(cell, 0x5601 + i, float(gridXs[i])));
  }
  // A stale link from (0, 0)'s west side to (5, 0)'s west side, both ways.
  NavMesh& own = *navMeshes[0];
  NavMesh& far = *navMeshes[2];
  const auto westSide = [](const NavMesh& navMesh, float x, uint16_t& triangle, uint32_t& edge) {
    for (triangle = 0; triangle < navMesh.GetTriangleCount(); ++triangle) {
      for (edge = 0; edge < 3; ++edge) {
        NiPoint3 a, b;
        if (navMesh.GetEdgeVertices(triangle, edge, a, b) && a.x == x && b.x == x) return true;
      }
    }
    return false;
  };
  uint16_t ownTriangle = 0, farTriangle = 0;
  uint32_t ownEdge = 0, farEdge = 0;
  ASSERT_TRUE(westSide(own, 0.0f, ownTriangle, ownEdge));
  ASSERT_TRUE(westSide(far, 5 * 4096.0f, farTriangle, farEdge));
  *own.GetOrCreateEdgeExtraInfo(ownTriangle, ownEdge) = {0, far.GetFormID(), farTriangle};
  *far.GetOrCreateEdgeExtraInfo(farTriangle, farEdge) = {0, own.GetFormID(), ownTriangle};
  for (const QXTSmartPointer<NavMesh>& navMesh : navMeshes) navMesh->EnsureNavMeshInfo();
  ASSERT_EQ(CountLinks(own, far), 1u);

  FinalizeCell(&cells[0]);

  EXPECT_EQ(CountLinks(own, far), 0u);
  EXPECT_EQ(CountLinks(far, own), 0u);
  EXPECT_EQ(CountLinks(own, *navMeshes[1]), 1u);
  EXPECT_EQ(CountLinks(*navMeshes[1], own), 1u);

  for (QRNObjectCELL& cell : cells) {
    for (uint32_t i = 0; NavMesh* navMesh = cell.GetNavMeshArray().PeekNavMesh(i); ++i) {
      navMesh->SetPathingCellFromCell(nullptr);
    }
    cell.GetNavMeshArray().RemoveAllNavMeshes();
    world.RemoveCell(&cell);
    cell.SetWorldSpace(nullptr);
  }
}
