// The close-point and flee searches on a navmesh form of a loaded interior,
// reached through the program's pathing object.

#include <gtest/gtest.h>

#include <cmath>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

// A hall the world manager shows, holding one navmesh form of 6 x 6 squares of 100 units.
struct HallWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNObjectCELL* hall = nullptr;
  QXTSmartPointer<NavMesh> navMesh{new NavMesh()};

  HallWorld() {
    QRN::GetNavMeshInfoMap();
    hall = handler->NewInteriorCell("SearchHall");
    hall->SetLoadState(QRNObjectCELL::kLoadStateActive);
    navMesh->SetFormID(0xB01, false);
    navMesh->SetPathingCellFromCell(hall);
    // Gives 7 x 7 = 49 vertices and 6 x 6 x 2 = 72 triangles, covering 0 to 600 on both axes.
    constexpr uint16_t n = 6;
    for (uint16_t j = 0; j <= n; ++j) {
      for (uint16_t i = 0; i <= n; ++i) navMesh->AddVertex({float(i) * 100.0f, float(j) * 100.0f, 0.0f});
    }
    // Has to match the order in which the loops above add the vertices, with i running fastest:
    // (1, 0) is vertex 1 and (0, 1) is vertex 7.
    const auto vertex = [](uint16_t i, uint16_t j) { return uint16_t(j * (n + 1) + i); };
    for (uint16_t j = 0; j < n; ++j) {
      for (uint16_t i = 0; i < n; ++i) {
        navMesh->AddTriangleOriented(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1));
        navMesh->AddTriangleOriented(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1));
      }
    }
    // Needs the complete set of triangles, because the links join neighbours across shared edges
    // and the searches move from triangle to triangle over them.
    navMesh->RebuildAllLinks();
    navMesh->BuildGrid();
    navMesh->EnsureNavMeshInfo();
    hall->GetNavMeshArray().AddNavMesh(navMesh);
    NavMeshInfoMap::Get()->InitItem();
    QRN::Create();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(hall);
  }
  // Undoes the constructor in reverse. The current cell is reset while the singleton still exists,
  // and the navmesh is released by the hall and by this struct before the info map and the forms
  // go.
  ~HallWorld() {
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(nullptr);
    QRN::Destroy();
    hall->GetNavMeshArray().RemoveAllNavMeshes();
    navMesh.Release();
    QRN::DestroyNavMeshInfoMap();
    handler->ClearData();
  }
  QXPathingLocation At(const NiPoint3& position) const { return Pathing::MakeLocation(position, hall); }
};

TEST(NavMeshFormSearch, AClosePointAndAFleeFindTheirPlacesOnALoadedCellsNavmesh) {
  HallWorld world;
  QXNavmeshMath::SeedRandom(2026);
  for (bool exact : {false, true}) {
    PathingRequestClosePoint request;
    request.m_start.m_location = world.At({50, 30, 0});
    request.m_minDistance = 200.0f;
    request.m_maxDistance = 300.0f;
    request.m_exactPointMode = exact;
    // Starts outside the range of 0 to 600, so a FindClosePoint that returned true without writing
    // the point would fail the check below.
    NiPoint3 point(-1, -1, -1);
    ASSERT_TRUE(Pathing::FindClosePoint(request, point)) << exact;
    EXPECT_TRUE(point.x >= 0 && point.x <= 600 && point.y >= 0 && point.y <= 600) << point.x << "," << point.y;
    EXPECT_EQ(request.m_exactPointFound, exact);
  }

  PathingRequestFlee flee;
  // A flee runs from something and has no destination, so the goal is marked as having no place.
  flee.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
  flee.m_start.m_location = world.At({50, 30, 0});
  QXPathingLocation start = flee.m_start.m_location;
  // The location holds a position in the hall at first; its triangle has to be resolved before it
  // can be handed on as the navmesh and triangle pair that the search starts from.
  ASSERT_TRUE(start.ResolveTriangleDefault());
  QXFastNavmeshTriLocation triangle;
  ASSERT_TRUE(start.GetFastNavmeshTriLocation(triangle));
  EXPECT_EQ(triangle.navmesh, static_cast<QXNavmesh*>(world.navMesh.Get()));
  NavMeshSearchFlee search;
  NavMeshSearchFlee::DataArray nodes;
  NavMeshSearchFlee::LinkArray links;
  ASSERT_TRUE(search.Search(flee, triangle, nodes, links));
  const NiPoint3& end = nodes.GetData()[nodes.GetSize() - 1].point;
  // The flee distance is left at the request's default; the last node has to be at least 128 units
  // from the start at (50, 30), measured without height.
  EXPECT_GE(std::hypot(end.x - 50.0f, end.y - 30.0f), 128.0f);
  EXPECT_TRUE(world.capture.m_reports.empty());
}

TEST(PathBuilderOptimalLocation, StandsOffTheGoalAtTheMiddleOfTheIdealDistances) {
  HallWorld world;
  const struct {
    NiPoint3 goal;
    float idealMin, idealMax;
    bool built;
    NiPoint3 end;
  } cases[] = {
      // 200 from the goal towards the start.
      {{550, 30, 0}, 100, 300, true, {350, 30, 0}},
      // The aim lies off the navmesh (1088 back from the goal).
      {{550, 30, 0}, 128, 2048, false, {}},
  };
  // The aim lies at the mean of the two ideal distances, back from the goal towards the start. For
  // 100 and 300 that is 200, so x = 550 - 200 = 350. For 128 and 2048 it is 1088, so x = -538,
  // outside the navmesh's 0 to 600, and no path is built.
  for (const auto& c : cases) {
    QXTSmartPointer<PathingRequestOptimalLocation> request(new PathingRequestOptimalLocation);
    request.Get()->m_actorRadius = 10.0f;
    request.Get()->m_start.m_location = world.At({50, 30, 0});
    request.Get()->m_goal.m_location = world.At(c.goal);
    request.Get()->m_idealMinDistance = c.idealMin;
    request.Get()->m_idealMaxDistance = c.idealMax;
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    // Wraps the same request in a second smart pointer of the base type, so the reference count
    // has to live in the object itself for both to share it.
    ASSERT_EQ(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution), c.built) << c.idealMax;
    // A row that is not built has no end to compare; its end value is just a filler.
    if (!c.built) continue;
    EXPECT_EQ(solution.Get()->GetFirstPathNode()->m_location.m_position, NiPoint3(50, 30, 0));
    const NiPoint3 end = solution.Get()->GetLastPathNode()->m_location.m_position;
    EXPECT_NEAR(end.x, c.end.x, 0.5f);
    EXPECT_NEAR(end.y, c.end.y, 0.5f);
    EXPECT_FALSE(solution.Get()->m_searchedTriangles.IsEmpty());
  }
  EXPECT_TRUE(world.capture.m_reports.empty());
}

}  // namespace
