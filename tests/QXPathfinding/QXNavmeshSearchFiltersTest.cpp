/*
 * Checks which crossings a navmesh search may take and at what price. One table drives the main
 * test: each row adjusts a fresh world and request, a single crossing goes through the filter
 * chain with a cost of 100, and the row states whether it passes and what the cost has become. The
 * default crossing leads from triangle 0 to triangle 3 of the first navmesh and comes out at 50,
 * so most other prices read as multiples of that. Two short tests cover the reports on bad flag
 * costs and the weighted centre of hide areas.
 */
#include "QXPathfinding/QXNavmeshSearchFilters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXNavmeshFlagFilters.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

// Navmesh 1: 2 x 2 squares of 512 (its axis edges halve a cost); navmesh 2
// beside it joined by a portal; navmesh 3: 2 x 2 squares of 256.
struct FilterWorld : PathingTestWorld {
  FilterWorld() {
    Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(2, 512.0f); });
    Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 512.0f, 0.0f, 1024.0f); });
    Add(3, [](TestNavmesh& m) { m.BuildQuadGrid(2, 256.0f, 0.0f, 5000.0f); });
    // Triangle 2 is the lower half of the second square. Its edge 1 lies at x = 1024, where
    // navmesh 2 begins.
    meshes[0]->SetPortal(2, 1, 2, 1);
    meshes[1]->SetPortal(1, 2, 1, 2);
  }
  // The crossing of an edge into the triangle across it.
  QXNavmeshEdgeCrossing Crossing(size_t mesh, uint16_t triangle, uint32_t edge) const {
    QXNavmeshEdgeCrossing crossing;
    crossing.navmesh = meshes[mesh].get();
    crossing.triangle = triangle;
    crossing.edge = edge;
    int32_t otherEdge = -1;
    // Finds the far side, be it on the same navmesh or through a portal. The edge must have a
    // neighbour, because nextNavmesh is dereferenced right after.
    crossing.navmesh->GetMatchingEdge(triangle, edge, crossing.nextNavmesh, crossing.nextTriangle, otherEdge);
    crossing.triangleRecord = crossing.navmesh->GetTriangle(triangle);
    crossing.nextTriangleRecord = crossing.nextNavmesh->GetTriangle(crossing.nextTriangle);
    crossing.fromPoint = crossing.navmesh->GetTriangleCenter(triangle);
    crossing.point = crossing.nextNavmesh->GetTriangleCenter(crossing.nextTriangle);
    return crossing;
  }
};

class PricingDoorFilter : public IPathingDoorFilter {
 public:
  uint32_t GetTypeKey() const override { return 0x7E57F118u; }
  bool Save(QXPathingStreamWrite&) const override { return true; }
  bool Load(QXPathingStreamRead&) override { return true; }
  bool MayUse(const QXPathingDoor&) const override { return true; }
  // Adds to the running cost instead of replacing it, which lets the door row show at what stage
  // the door is priced.
  bool MayUseWithCost(const QXPathingDoor&, float& cost) const override {
    cost += 7.0f;
    return true;
  }
  void Describe(char* buffer, size_t size) const override { std::snprintf(buffer, size, "Pricer"); }
};

// A closed door over triangle 3 of navmesh 1.
void CloseDoorOverTriangle3(FilterWorld& world) {
  auto* door = new TestPathingDoor;
  door->m_id = 9;
  // A box 10 wide and 100 high on the centre of the triangle that the default crossing enters.
  const auto box = MakeObstacleBox(world.meshes[0]->GetTriangleCenter(3), {-5, -5, 0}, {5, 5, 100});
  world.meshes[0]->AddClosedDoor(QXTSmartPointer<QXPathingDoor>(door), box.Get());
}

// What a row may change before the filters are built. mesh, triangle and edge choose the crossing:
// the defaults lead into triangle 3, while triangle 2 with the same edge leads through the portal.
struct FilterSetup {
  QXTSmartPointer<QXPathingRequest> request{QXPathingRequest::Create()};
  QXTArray<QXNavmeshInfo*> allowed;
  QXNavmeshSearchFilters::BadEdgeList badEdges;
  size_t mesh = 0;
  uint16_t triangle = 0;
  uint32_t edge = 1;
};

TEST(QXNavmeshSearchFilters, TheChainRefusesAndPricesEachCrossingInTurn) {
  PathingReportCapture capture;
  struct Case {
    const char* name;
    std::function<void(FilterWorld&, FilterSetup&)> setup;
    bool passes;
    float cost;  // from 100
  };
  // The rows capture this by reference, so it must live as long as the table.
  const auto flags = [](FilterWorld& w, uint16_t triangle, uint32_t flag) { w.meshes[0]->GetTriangle(triangle)->flags |= flag; };
  // Compared with the plain 50, flag 0x40 multiplies by 0.01. With kAvoidPreferred it multiplies
  // by 3 within such triangles and by 30 on entering them; flag 0x200 by 4 within and 20 on
  // entering. The last row shows the edge discount shrinking with length: an edge of 512 takes
  // half off the cost, one of 256 a quarter. Refused rows carry a 0 that is not compared.
  const Case cases[] = {
      {"plain", [](FilterWorld&, FilterSetup&) {}, true, 50},
      {"within one navmesh the list is not asked", [](FilterWorld&, FilterSetup& s) { s.allowed.Clear(false); }, true, 50},
      {"into a navmesh not allowed", [](FilterWorld&, FilterSetup& s) { s.triangle = 2; }, false, 0},
      {"into an allowed navmesh",
       [](FilterWorld& w, FilterSetup& s) {
         s.triangle = 2;
         s.allowed.Add(w.infos[1].get());
       },
       true, 50},
      {"preferred run", [&](FilterWorld& w, FilterSetup&) { flags(w, 0, 0x40); flags(w, 3, 0x40); }, true, 0.5f},
      {"into preferred", [&](FilterWorld& w, FilterSetup&) { flags(w, 3, 0x40); }, true, 0.5f},
      {"avoided preferred run",
       [&](FilterWorld& w, FilterSetup& s) {
         flags(w, 0, 0x40);
         flags(w, 3, 0x40);
         s.request->m_pathFlags |= QXPathingRequest::kAvoidPreferred;
       },
       true, 150},
      {"into avoided preferred",
       [&](FilterWorld& w, FilterSetup& s) {
         flags(w, 3, 0x40);
         s.request->m_pathFlags |= QXPathingRequest::kAvoidPreferred;
       },
       true, 1500},
      {"into water", [&](FilterWorld& w, FilterSetup&) { flags(w, 3, 0x200); }, true, 1000},
      {"within water", [&](FilterWorld& w, FilterSetup&) { flags(w, 0, 0x200); flags(w, 3, 0x200); }, true, 200},
      {"water for a walker only",
       [&](FilterWorld& w, FilterSetup& s) {
         flags(w, 3, 0x200);
         s.request->m_searchFlags = QXPathingRequest::kCanWalk;
       },
       false, 0},
      {"large actor", [&](FilterWorld& w, FilterSetup& s) { flags(w, 3, 0x10); s.request->m_actorRadius = 81; }, false, 0},
      {"actor at the large radius", [&](FilterWorld& w, FilterSetup& s) { flags(w, 3, 0x10); s.request->m_actorRadius = 80; },
       true, 50},
      {"beyond the distance limit",
       [](FilterWorld&, FilterSetup& s) {
         // The centre of triangle 3 is about (683, 341), some 763 from the origin: outside 10
         // here, inside the 2000 of the next row.
         s.request->m_searchRadius = 10;
         s.request->m_searchCentre = NiPoint3(0, 0, 0);
       },
       false, 0},
      {"within the distance limit",
       [](FilterWorld&, FilterSetup& s) {
         s.request->m_searchRadius = 2000;
         s.request->m_searchCentre = NiPoint3(0, 0, 0);
       },
       true, 50},
      {"edge of type 1",
       [](FilterWorld& w, FilterSetup& s) {
         s.triangle = 2;
         // The navmesh is allowed so that the edge type, not the list, causes the refusal.
         s.allowed.Add(w.infos[1].get());
         w.meshes[0]->GetEdgeExtraInfo(2, 1)->type = 1;
       },
       false, 0},
      {"edge of type 2",
       [](FilterWorld& w, FilterSetup& s) {
         s.triangle = 2;
         s.allowed.Add(w.infos[1].get());
         w.meshes[0]->GetEdgeExtraInfo(2, 1)->type = 2;
       },
       true, 50},
      {"bad edge listed twice",
       [](FilterWorld& w, FilterSetup& s) {
         QXFastNavmeshEdgeHandle bad;
         bad.navmesh = w.meshes[0].get();
         bad.triangle = 0;
         bad.edge = 1;
         s.badEdges.Add(bad);
         // With the same edge listed twice, 50 becomes 5000, a factor of 100 in all.
         s.badEdges.Add(bad);
       },
       true, 5000},
      {"hide sphere at its radius",
       [](FilterWorld& w, FilterSetup& s) {
         auto* areas = new QXNavmeshHideAreas;
         QXNavmeshHideAreas::Entry entry;
         const NiPoint3 target = w.meshes[0]->GetTriangleCenter(3);
         entry.a = target + NiPoint3(100, 0, 0);
         entry.radius = 100;
         entry.weight = 1;
         areas->m_entries.Add(entry);
         // The entry is reused, so the capsule keeps the radius of 100. Its axis starts at the
         // target itself.
         entry.a = target;
         entry.weight = 3;
         entry.kind = QXNavmeshHideAreas::kCapsule;
         entry.b = target + NiPoint3(0, 500, 0);
         areas->m_entries.Add(entry);
         s.request->m_hideAreas = QXTSmartPointer<QXNavmeshHideAreas>(areas);
       },
       true, 200},
      {"closed-door triangle without a door filter", [](FilterWorld& w, FilterSetup&) { CloseDoorOverTriangle3(w); },
       false, 0},
      {"closed-door triangle under the door filter",
       [](FilterWorld& w, FilterSetup& s) {
         CloseDoorOverTriangle3(w);
         // (100 + 7) / 2 = 53.5: the door's price is added before the edge halves the cost.
         s.request->m_doorFilter = QXTSmartPointer<IPathingDoorFilter>(new PricingDoorFilter);
       },
       true, 53.5f},
      {"closed-door triangles kept out by the search flags",
       [](FilterWorld& w, FilterSetup& s) {
         CloseDoorOverTriangle3(w);
         s.request->m_doorFilter = QXTSmartPointer<IPathingDoorFilter>(new PricingDoorFilter);
         // Replaces the bits under mask 0xC with 0x8. The crossing is then refused although the
         // door filter would admit it.
         s.request->m_searchFlags = (s.request->m_searchFlags & ~0xCu) | 0x8u;
       },
       false, 0},
      {"edge of 256", [](FilterWorld&, FilterSetup& s) { s.mesh = 2; }, true, 75},
  };
  for (const Case& c : cases) {
    FilterWorld world;
    FilterSetup setup;
    // Set before the row's own setup, so a distance limit applies just where a row asks for one.
    setup.request->m_searchRadius = FLT_MAX;
    // Also done first, because one row clears this list again. The row on the third navmesh passes
    // without being listed, since its crossing stays on one navmesh.
    setup.allowed.Add(world.infos[0].get());
    c.setup(world, setup);
    const QXNavmeshSearchFilters filters(*setup.request, &setup.allowed, &setup.badEdges);
    float cost = 100.0f;
    EXPECT_EQ(filters.PassesFilter(world.Crossing(setup.mesh, setup.triangle, setup.edge), cost), c.passes) << c.name;
    if (c.passes) {
      EXPECT_NEAR(cost, c.cost, c.cost * 1e-5f) << c.name;
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshFlagFilters, NonPositiveCostsAreReported) {
  PathingReportCapture capture;
  QXNavmeshFlagFilters filters;
  // Zero already counts as non-positive. It and the -1 draw one report each, while the 1 between
  // them draws none.
  filters.AddFlag(0x40, false, false, 0.0f, 1.0f, -1.0f);
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"Invalid HAS flag cost", "Invalid CHANGE flag cost"}));
}

TEST(QXNavmeshHideAreas, AWeightedCentreWithoutWeightLeavesTheCentre) {
  QXNavmeshHideAreas areas;
  NiPoint3 centre(1, 2, 3);
  EXPECT_EQ(areas.GetWeightedCentre({0, 0, 0}, centre), 0.0f);
  EXPECT_EQ(centre, NiPoint3(1, 2, 3));
  QXNavmeshHideAreas::Entry entry;
  entry.radius = 5;
  areas.m_entries.Add(entry);
  // The entry's radius of 5 comes back although the centre is left as passed in, so a result above
  // zero does not prove that the centre was set.
  EXPECT_EQ(areas.GetWeightedCentre({0, 0, 0}, centre), 5.0f);
  EXPECT_EQ(centre, NiPoint3(1, 2, 3));
}

}  // namespace
