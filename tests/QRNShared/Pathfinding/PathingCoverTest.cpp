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
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

TEST(Pathing, HeightsBecomeCoverUnitsRoundedUpFromAQuarter) {
  const struct {
    float height;
    uint32_t units;
  } cases[] = {{64, 4}, {128, 8}, {35, 2}, {36, 3}, {300, 15}, {0, 0}, {3, 0}, {4, 1}};
  for (const auto& c : cases) EXPECT_EQ(Pathing::GetCoverUnits(c.height), c.units) << c.height;
}

// One exterior cell with a navmesh of three squares of 100 along +x; the
// lower triangle of each covers along its bottom edge (y = 0).
struct CoverWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNWorldSpace* space = new QRNWorldSpace();
  QRNObjectCELL* cell = nullptr;
  QXTSmartPointer<NavMesh> navMesh{new NavMesh()};

  CoverWorld() {
    space->SetFormID(0x3100, false);
    handler->AddForm(space);
    QRN::GetNavMeshInfoMap();
    cell = handler->NewCell(nullptr, 0, 0, space);
    cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
    navMesh->SetFormID(0xB01, false);
    navMesh->SetPathingCellFromCell(cell);
    for (int i = 0; i <= 3; ++i) {
      navMesh->AddVertex({100.0f * float(i), 0, 0});
      navMesh->AddVertex({100.0f * float(i), 100, 0});
    }
    for (uint16_t i = 0; i < 3; ++i) {
      QXNavmeshTriangle lower, upper;
      lower.vertices[0] = uint16_t(2 * i);
      lower.vertices[1] = uint16_t(2 * i + 2);
      lower.vertices[2] = uint16_t(2 * i + 3);
      upper.vertices[0] = uint16_t(2 * i);
      upper.vertices[1] = uint16_t(2 * i + 3);
      upper.vertices[2] = uint16_t(2 * i + 1);
      navMesh->AddTriangle(lower);
      navMesh->AddTriangle(upper);
    }
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = 0xB01;
    info->m_parentCell = Pathing::GetPathingCell(*cell);
    info->m_navmesh = navMesh.Get();
    navMesh->SetNavmeshInfo(info.get());
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
    cell->AddNavMesh(navMesh);
  }
  ~CoverWorld() {
    QRN::DestroyNavMeshInfoMap();
    handler->ClearData();
  }
  void SetCover(uint16_t value, bool left, bool right) {
    for (uint16_t t = 0; t < 6; t += 2) navMesh->GetTriangle(t)->SetEdgeInfo(0, value, left, right);
    navMesh->BuildFlaggedTriangleList();
  }
  PathingRequestCover Request() const {
    PathingRequestCover request;
    request.m_start.m_location.m_position = NiPoint3(150, 50, 0);
    request.m_start.m_location.m_cell = Pathing::GetPathingCell(*cell);
    request.m_threatPosition = NiPoint3(150, -300, 0);
    return request;
  }
};

TEST(Pathing, CoverLocationsStandBehindCoveringEdgesSortedByTheirKey) {
  CoverWorld w;
  struct Case {
    const char* name;
    uint16_t value;
    bool flag;
    int option;  // 0 none, else option number set
    uint32_t maxResults;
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
    PathingRequestCover request = w.Request();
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
    PathingRequestCover request = w.Request();
    request.m_threatPosition = threat;
    QXTArray<PathingCoverLocation> found;
    EXPECT_EQ(Pathing::GetSingleton()->FindCoverLocations(request, found), 0u) << threat.x;
  }
  // A zero third point is the start; another reference reorders the keys.
  PathingRequestCover request = w.Request();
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

}  // namespace
