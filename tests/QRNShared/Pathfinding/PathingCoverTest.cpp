/*
 * Checks the conversion of heights to cover units and the search for cover places over a small
 * navmesh. CoverWorld builds a strip of squares, attaches it to an interior cell and makes that
 * cell the current one. A test then marks the covering edges with SetCover, takes a basic request
 * from Fill, changes the fields it is about and compares the places found, including their order.
 * The world goes through process-wide singletons that its destructor takes down again, so two
 * CoverWorld objects must not be alive at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Searches/PathingCoverLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

TEST(Pathing, HeightsBecomeCoverUnitsRoundedUpFromAQuarter) {
  // One unit is 16 high. A remainder of at least a quarter of a unit rounds up: 35 is 2.19 units
  // and gives 2, while 36 is 2.25 and gives 3. The result stops at 15, so 300, which is 18.75
  // units, gives 15.
  const struct {
    float height;
    uint32_t units;
  } cases[] = {{64, 4}, {128, 8}, {35, 2}, {36, 3}, {300, 15}, {0, 0}, {3, 0}, {4, 1}};
  for (const auto& c : cases) EXPECT_EQ(Pathing::GetCoverUnits(c.height), c.units) << c.height;
}

// One interior cell with a navmesh of squares of 100 along +x (three
// unless the test asks for more); the lower triangle of each covers along
// its bottom edge (y = 0).
struct CoverWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNObjectCELL* cell = nullptr;
  QXTSmartPointer<NavMesh> navMesh{new NavMesh()};
  uint16_t squares;

  explicit CoverWorld(uint16_t squares = 3) : squares(squares) {
    // Called before the mesh is built, because the info map is used further down; the destructor
    // pairs it with DestroyNavMeshInfoMap.
    QRN::GetNavMeshInfoMap();
    cell = handler->NewInteriorCell("CoverHall");
    cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
    navMesh->SetFormID(0xB01, false);
    navMesh->SetPathingCellFromCell(cell);
    // Vertices go in row by row, so the one above vertex i is i + squares + 1. With three squares
    // the bottom row is 0 to 3 and the top row 4 to 7.
    for (uint16_t j = 0; j <= 1; ++j) {
      for (uint16_t i = 0; i <= squares; ++i) navMesh->AddVertex({float(i) * 100.0f, float(j) * 100.0f, 0.0f});
    }
    for (uint16_t i = 0; i < squares; ++i) {
      // For square 0 of three this gives triangles (0, 1, 5) and (0, 5, 4). Lower triangles
      // therefore have even indexes, and SetCover relies on that.
      navMesh->AddTriangleOriented(i, uint16_t(i + 1), uint16_t(i + squares + 2));
      navMesh->AddTriangleOriented(i, uint16_t(i + squares + 2), uint16_t(i + squares + 1));
    }
    // Links, grid and info are derived from the mesh, so these calls come after the last vertex
    // and triangle are in.
    navMesh->RebuildAllLinks();
    navMesh->BuildGrid();
    navMesh->EnsureNavMeshInfo();
    cell->GetNavMeshArray().AddNavMesh(navMesh);
    NavMeshInfoMap::Get()->InitItem();
    QRN::Create();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(cell);
  }
  ~CoverWorld() {
    // Undoes the constructor from the outside in. The current cell is cleared while QRN still
    // exists, and the mesh leaves the cell's array before the info map goes. ClearData comes last
    // because the cell, which belongs to the handler, is still used here.
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(nullptr);
    QRN::Destroy();
    cell->GetNavMeshArray().RemoveAllNavMeshes();
    navMesh.Release();
    QRN::DestroyNavMeshInfoMap();
    handler->ClearData();
  }
  void SetCover(uint16_t value, bool left, bool right) {
    // Steps over the even, lower triangles only. Their edge 0 is the bottom edge from vertex i to
    // i + 1.
    for (uint16_t t = 0; t < 2 * squares; t += 2) navMesh->GetTriangle(t)->SetEdgeInfo(0, value, left, right);
    // The flagged list depends on the edge info just changed, so it is rebuilt on every call.
    navMesh->BuildFlaggedTriangleList();
  }
  void Fill(PathingRequestCover& request) const {
    // The start is the middle of the second square and the threat is 300 below the covering edges,
    // so by default each edge lies between the threat and the triangle it covers.
    request.m_start.m_location = Pathing::MakeLocation(NiPoint3(150, 50, 0), cell);
    request.m_threatPosition = NiPoint3(150, -300, 0);
  }
};

TEST(Pathing, CoverLocationsStandBehindCoveringEdgesSortedByTheirKey) {
  CoverWorld w;
  struct Case {
    const char* name;
    uint16_t value;
    bool flag;
    // Option numbers count from 1, so option 3 is m_options[2].
    int option;  // 0 none, else option number set
    uint32_t maxResults;
    // Places are given by the middle of their edge, but the order fits distances to the triangle
    // centres, at x 66.7, 166.7 and 266.7. From the start at x 150 these are 83.3, 16.7 and 116.7
    // away in x, hence 150, 50, 250 and no tie between the outer two.
    std::vector<float> xs;  // the locations' x, in result order
  } const cases[] = {
      {"full cover, nearest first", 4, false, 0, 50, {150, 50, 250}},
      {"farthest first", 4, false, 3, 50, {250, 50, 150}},
      {"value 3 never passes", 3, false, 0, 50, {}},
      {"value 2 passes below the cover height", 2, false, 0, 50, {150, 50, 250}},
      {"value 2 refused with option 5", 2, true, 5, 50, {}},
      {"the count stops at the maximum", 4, false, 0, 2, {150, 50}},
      {"high cover above the cover height with a side flag", 9, true, 0, 50, {150, 50, 250}},
  };
  for (const Case& c : cases) {
    w.SetCover(c.value, c.flag, false);
    PathingRequestCover request;
    w.Fill(request);
    request.m_maxResults = c.maxResults;
    if (c.option > 0) request.m_options[c.option - 1] = true;
    QXTArray<PathingCoverLocation> found;
    EXPECT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), c.xs.size()) << c.name;
    ASSERT_EQ(found.GetSize(), c.xs.size()) << c.name;
    for (uint32_t i = 0; i < found.GetSize(); ++i) {
      const PathingCoverLocation& location = found.GetAt(i);
      // One actor radius (24) behind the edge's middle, away from the threat.
      EXPECT_NEAR(location.m_position.x, c.xs[i], 0.01f) << c.name << " " << i;
      EXPECT_NEAR(location.m_position.y, 24.0f, 0.01f) << c.name << " " << i;
      // The side points out of the triangle, toward the threat at negative y.
      EXPECT_EQ(location.m_side, NiPoint3(0, -1, 0)) << c.name;
      EXPECT_EQ(location.m_edgeStart.y, 0.0f);
      EXPECT_EQ(location.m_edgeEnd.x - location.m_edgeStart.x, 100.0f);
      EXPECT_EQ(location.m_coverHeight, c.value);
      EXPECT_EQ(location.m_edgeIndex, 0);
    }
  }
  // A threat on the covered side, or off to one side of the edges, sees every place.
  w.SetCover(4, false, false);
  for (const NiPoint3& threat : {NiPoint3(150, 400, 0), NiPoint3(-300, 50, 0)}) {
    PathingRequestCover request;
    w.Fill(request);
    request.m_threatPosition = threat;
    QXTArray<PathingCoverLocation> found;
    EXPECT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 0u) << threat.x;
  }
  // Option 4 measures from the threat: with the threat off to the right the right-hand place comes first.
  for (const bool fromThreat : {false, true}) {
    PathingRequestCover request;
    w.Fill(request);
    request.m_threatPosition = NiPoint3(300, -300, 0);
    request.m_options[3] = fromThreat;
    QXTArray<PathingCoverLocation> found;
    ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 3u) << fromThreat;
    // The row is picked by the bool. From x 300 the centres are 233.3, 133.3 and 33.3 away in x,
    // which turns the order into 250, 150, 50.
    const float expected[2][3] = {{150, 50, 250}, {250, 150, 50}};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(found.GetAt(i).m_position.x, expected[fromThreat][i], 0.01f);
  }
  // A zero third point is the start; another reference reorders the keys.
  PathingRequestCover request;
  w.Fill(request);
  request.m_thirdPoint = NiPoint3(300, 50, 0);
  QXTArray<PathingCoverLocation> found;
  ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 3u);
  EXPECT_NEAR(found.GetAt(0).m_position.x, 250.0f, 0.01f);
  // A direction through the centroid itself keeps its key instead of dividing by 0.
  request.m_thirdPoint = w.navMesh->GetTriangleCenter(2);
  request.m_secondPoint = NiPoint3(1, 0, 0);
  ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 3u);
  EXPECT_NEAR(found.GetAt(0).m_position.x, 150.0f, 0.01f);
  EXPECT_TRUE(w.capture.m_reports.empty());
}

TEST(Pathing, CoverOnTheThreatsOwnLineTiesAndTheResultLimit) {
  {
    // Lives in its own block so that it is destroyed before the world of 51 squares is built; both
    // use the same singletons.
    CoverWorld w;
    w.SetCover(4, false, false);
    // Measured from the threat itself every side product is 0: refused unless option 1 lets any side pass.
    for (const bool anySide : {false, true}) {
      PathingRequestCover request;
      w.Fill(request);
      request.m_thirdPoint = request.m_threatPosition;
      request.m_options[0] = anySide;
      QXTArray<PathingCoverLocation> found;
      ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), anySide ? 3u : 0u);
      const float expected[3] = {150, 50, 250};
      for (uint32_t i = 0; i < found.GetSize(); ++i) EXPECT_NEAR(found.GetAt(i).m_position.x, expected[i], 0.01f);
    }
    // Equal keys keep the order they were found in, nearest or farthest first.
    const NiPoint3 first = w.navMesh->GetTriangleCenter(0), last = w.navMesh->GetTriangleCenter(4);
    const NiPoint3 between((first.x + last.x) * 0.5f, 50.0f, 0.0f);
    // Compared exactly, because the tie below exists only if rounding leaves both distances equal.
    // If that ever changes, the test stops here and not at a confusing order.
    ASSERT_EQ((between - first).SqrLength(), (between - last).SqrLength());
    for (const bool farthest : {false, true}) {
      PathingRequestCover request;
      w.Fill(request);
      request.m_thirdPoint = between;
      request.m_options[2] = farthest;
      QXTArray<PathingCoverLocation> found;
      ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 3u);
      const float expected[2][3] = {{150, 50, 250}, {50, 250, 150}};
      for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(found.GetAt(i).m_position.x, expected[farthest][i], 0.01f) << i;
    }
    EXPECT_TRUE(w.capture.m_reports.empty());
  }
  // Fifty-one covered edges: the default limit keeps fifty, the nearest.
  CoverWorld w(51);
  w.SetCover(4, false, false);
  PathingRequestCover request;
  w.Fill(request);
  // Wide enough for the whole strip, whose last centre is about 4900 from the start, so that only
  // the result limit cuts the list.
  request.m_coverSearchRadius = 10000.0f;
  // At this distance the threat faces every edge almost squarely: the outermost edge middles are
  // 2500 to the side against 1000000 away. A near threat would see the far edges at a slant.
  request.m_threatPosition = NiPoint3(2550, -1000000, 0);
  QXTArray<PathingCoverLocation> found;
  ASSERT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 50u);
  for (uint32_t i = 0; i < found.GetSize(); ++i) EXPECT_LT(found.GetAt(i).m_position.x, 5000.0f) << i;
  request.m_maxResults = 51;
  // The array still holds the fifty places of the first search, yet the count is 51 and not 101.
  EXPECT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 51u);
  EXPECT_TRUE(w.capture.m_reports.empty());
}

}  // namespace
